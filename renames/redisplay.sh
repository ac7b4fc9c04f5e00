#!/bin/sh
# The panes' after-save hook takes the name the lists give it.
git grep -lw stateSaved -- ':!renames' | xargs -r sed -i 's/\bstateSaved\b/redisplay/g'
