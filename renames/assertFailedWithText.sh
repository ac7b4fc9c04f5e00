#!/bin/sh
# The assertion raised with a given text takes its own name.
git grep -lw appThrowAssert -- ':!renames' | xargs -r sed -i 's/\bappThrowAssert\b/assertFailedWithText/g'
