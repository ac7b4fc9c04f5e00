#!/bin/sh
# The state's user-text key of the page entry shown takes the name the trace prints; the
# room navigation's own alias of it goes.
files=$(git grep -lw -e kUserTextPageEntry -e kFsName -- ':!renames')
[ -n "$files" ] || exit 0
sed -i -e '/constexpr int16_t kFsName = kUserTextPageEntry;/d' \
    -e 's/\bkUserTextPageEntry\b/FSVal/g' -e 's/\bkFsName\b/FSVal/g' $files
clang-format -i $(echo "$files" | grep -E '\.(h|cpp)$')
