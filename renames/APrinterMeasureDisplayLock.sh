#!/bin/sh
# The lock on the device of the component's printer takes the name the display locks give it.
files=$(git grep -lw ADeviceDisplayLock -- ':!renames')
[ -n "$files" ] || exit 0
sed -i 's/\bADeviceDisplayLock\b/APrinterMeasureDisplayLock/g' $files
clang-format -i $(echo "$files" | grep -E '\.(h|cpp)$')
