#!/usr/bin/env python3
"""Tests of check-docs.py: a small tree whose docs map it passes, and each fault put into
it is reported. Exits 1 when a case fails."""
import os
import sys

import tree_cases

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-docs.py")

ARCHITECTURE = """# Architecture
| folder | what |
|---|---|
| `base/` | the base library |
| `base/strings/` | strings |
| `app/` | the application; `app/data/` its data |
| `app/data/rows/` | rows, the unit `app/data/rows/rowsource` |
"""
README = """# Reader
## What lives where
| folder | what it holds |
|---|---|
| `base/` | `strings/` |
| `app/` | `data/` (its `data/rows/`) |
| `docs/` | the docs |
| `scripts/` | the commands |

## Next

    bash scripts/helper.sh
    scripts/run.sh --build-only

`scripts/helper.sh` is sourced by `SEED=1 scripts/run.sh`.
"""
CLEAN = {
    "base/strings/bstring.h": "",
    "app/data/rows/rowsource.cpp": "",
    "docs/architecture.md": ARCHITECTURE,
    "README.md": README,
    "scripts/run.sh": ("#!/usr/bin/env bash\n", 0o755),
    "scripts/helper.sh": "#!/usr/bin/env bash\n",
}

CASES = [
    ("a folder the architecture does not name", {"base/files/bstream.cpp": ""},
     "docs/architecture.md does not name the folder `base/files/`"),
    ("a folder the architecture names and the tree lacks",
     {"docs/architecture.md": ARCHITECTURE + "| `search/engine/` | gone |\n"},
     "docs/architecture.md names `search/engine/`, which the tree does not hold"),
    ("a unit the architecture names and the tree lacks",
     {"docs/architecture.md": ARCHITECTURE + "the hook `app/data/rows/rowhook`\n"},
     "docs/architecture.md names `app/data/rows/rowhook`, which the tree does not hold"),
    ("a subfolder the README's row lacks",
     {"app/frame/frame1.cpp": "", "docs/architecture.md": ARCHITECTURE + "| `app/frame/` | frame |\n"},
     "README.md's row `app/` does not name `frame/`"),
    ("a top folder without a row", {"tools/vqrc/vqrc.cpp": ""}, "README.md's table has no row for `tools/`"),
    ("a row naming a missing subfolder", {"README.md": README.replace("`strings/`", "`strings/`, `text/`")},
     "README.md's row `base/` names `text/`, which the tree does not hold"),
    ("a folder past forty files", {f"base/strings/s{i}.cpp": "" for i in range(41)},
     "base/strings/ holds 42 source files, more than 40"),
    ("a doc's command running a script that cannot be run so",
     {"docs/guide.md": "Longer:\n\n    WALK_VERBS='search back' scripts/helper.sh 11 4\n"},
     "docs/guide.md gives `WALK_VERBS='search back' scripts/helper.sh 11 4`, but scripts/helper.sh is not executable"),
    ("a command in the text running a script that cannot be run so",
     {"docs/guide.md": "The whole: `scripts/helper.sh writes` takes hours.\n"},
     "docs/guide.md gives `scripts/helper.sh writes`, but scripts/helper.sh is not executable"),
    ("a command naming a script the tree lacks", {"docs/guide.md": "    scripts/gone.sh 3\n"},
     "docs/guide.md gives `scripts/gone.sh 3`, but the tree holds no scripts/gone.sh"),
]



def main():
    return tree_cases.run_cases("check-docs-test", CHECK, CLEAN, CASES)


if __name__ == "__main__":
    sys.exit(main())
