#!/usr/bin/env bash
# Checks the tree without building it: every source file formatted by .clang-format (with
# Debian's clang-format), the layer, cycle, private-header and unit-name rules, and the
# docs' map of the folders.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
if ! git ls-files -z '*.h' '*.cpp' '*.c' | xargs -0 clang-format --dry-run -Werror; then
  echo "check-tree: files above are not formatted (clang-format -i <file>)"
  status=1
fi
python3 scripts/check-layers.py || status=1
python3 scripts/check-layers-test.py || status=1
python3 scripts/check-docs.py || status=1
python3 scripts/check-docs-test.py || status=1
exit $status
