#!/usr/bin/env python3
"""Checks that the map of the tree says what the tree holds; exits 1 on any fault.

- docs/architecture.md names every folder of the program's sources (`app/data/rows/`),
  and every folder or unit it names in backticks is there.
- The README's table "What lives where" has a row for every top folder, names in each
  layer's row every folder just below it, and each folder it names is there.
- No folder of the sources holds more than MOST source files of its own: a larger one is
  split into subfolders by concern.
- Every command the README and docs/ give that runs a script of scripts/ directly (a line
  of a code block, or a span in backticks with arguments or settings before it), not
  through bash or python3, names a script that is there and executable, as a newcomer
  types it.

Usage: scripts/check-docs.py [repository root]
"""
import os
import re
import subprocess
import sys

LAYERS = ["platform", "base", "framework", "search", "document", "app", "browser", "print", "online", "panes", "main"]
MOST = 40
SOURCE = re.compile(r"\.(h|hpp|c|cpp)$")
TICKED = re.compile(r"`([^`\s]+)`")
SPAN = re.compile(r"`([^`]+)`")
# Settings (VAR=value, quoted or not) and a taskset before the script itself.
COMMAND = re.compile(r"""^((?:[A-Z_]+=(?:'[^']*'|"[^"]*"|\S+)\s+)*(?:taskset\s+-c\s+\S+\s+)?)(scripts/[\w.-]+)(\s.*)?$""")


def tracked(root):
    out = subprocess.run(["git", "-C", root, "ls-files"], check=True, capture_output=True, text=True).stdout
    return [p for p in out.splitlines() if os.path.exists(os.path.join(root, p))]


def source_folders(files):
    """Every folder of the layers that holds sources, at any depth, with the count of its own."""
    counts = {}
    for path in files:
        parts = path.split("/")
        if parts[0] in LAYERS and SOURCE.search(path):
            folder = os.path.dirname(path)
            counts[folder] = counts.get(folder, 0) + 1
            # The folders above a subfolder are folders of the sources too.
            for depth in range(1, len(parts) - 1):
                counts.setdefault("/".join(parts[:depth]), 0)
    return counts


def is_folder_name(token):
    return token.split("/")[0] in LAYERS or token.split("/")[0] in TOPS


def exists(root, files, token):
    """A folder (with or without its slash), a file, or a unit (a path without its ending)."""
    path = token.rstrip("/")
    if os.path.isdir(os.path.join(root, path)) or os.path.isfile(os.path.join(root, path)):
        return True
    if token.endswith("/"):
        return False
    return any(os.path.splitext(f)[0] == path for f in files)


def modes(root):
    """The mode git keeps for each tracked file ("100755" for an executable one)."""
    out = subprocess.run(["git", "-C", root, "ls-files", "-s"], check=True, capture_output=True, text=True).stdout
    found = {}
    for line in out.splitlines():
        info, path = line.split("\t", 1)
        found[path] = info.split()[0]
    return found


def direct_commands(text):
    """The scripts that the text's commands run directly, with the command as written."""
    commands = []
    for line in text.splitlines():
        if line.startswith("    "):
            commands.append((line.strip(), True))
        for span in SPAN.findall(line):
            commands.append((span.strip(), False))
    for command, in_block in commands:
        match = COMMAND.match(command)
        # A bare name in the text is the script's name, not a command.
        if match and (in_block or match.group(1) or match.group(3)):
            yield match.group(2), command


def readme_table(text):
    """The rows of the README's table "What lives where": (folder, the rest of the row)."""
    section = text.split("## What lives where", 1)
    if len(section) < 2:
        return None
    rows = []
    for line in section[1].split("\n## ", 1)[0].splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) >= 2 and cells[0].startswith("`"):
            rows.append((cells[0].strip("`").rstrip("/"), " | ".join(cells[1:])))
    return rows


def main():
    global TOPS
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    files = tracked(root)
    TOPS = {p.split("/")[0] for p in files if "/" in p and not p.startswith(".")}
    folders = source_folders(files)
    faults = []

    for folder, count in sorted(folders.items()):
        if count > MOST:
            faults.append(f"{folder}/ holds {count} source files, more than {MOST}: split it by concern")

    with open(os.path.join(root, "docs/architecture.md"), encoding="utf-8") as f:
        architecture = f.read()
    named = set()
    for token in TICKED.findall(architecture):
        token = token.rstrip(".,;:)")
        if "*" in token or "<" in token or not is_folder_name(token):
            continue
        named.add(token.rstrip("/"))
        if not exists(root, files, token):
            faults.append(f"docs/architecture.md names `{token}`, which the tree does not hold")
    for folder in sorted(folders):
        if folder not in named:
            faults.append(f"docs/architecture.md does not name the folder `{folder}/`")

    with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
        rows = readme_table(f.read())
    if rows is None:
        faults.append("README.md has no section \"What lives where\"")
        rows = []
    in_rows = {}
    for folder, rest in rows:
        if not os.path.isdir(os.path.join(root, folder)):
            faults.append(f"README.md's table has a row for `{folder}/`, which the tree does not hold")
        mentioned = set()
        for token in TICKED.findall(rest):
            token = token.rstrip(".,;:)")
            if not token.endswith("/") or "*" in token:
                continue
            # A row names its folder's subfolders by their own names.
            path = token if is_folder_name(token) and token.startswith(folder + "/") else f"{folder}/{token}"
            mentioned.add(path.rstrip("/"))
            if not os.path.isdir(os.path.join(root, path)):
                faults.append(f"README.md's row `{folder}/` names `{token}`, which the tree does not hold")
        in_rows[folder] = mentioned
    for top in sorted(TOPS):
        if top not in in_rows:
            faults.append(f"README.md's table has no row for `{top}/`")
    for folder in sorted(folders):
        parts = folder.split("/")
        if len(parts) == 2 and parts[0] in in_rows and folder not in in_rows[parts[0]]:
            faults.append(f"README.md's row `{parts[0]}/` does not name `{parts[1]}/`")

    kept = modes(root)
    docs = ["README.md"] + sorted(
        os.path.join("docs", f) for f in os.listdir(os.path.join(root, "docs")) if f.endswith(".md")
    )
    for doc in docs:
        with open(os.path.join(root, doc), encoding="utf-8") as f:
            text = f.read()
        for script, command in sorted(set(direct_commands(text))):
            if script not in kept:
                faults.append(f"{doc} gives `{command}`, but the tree holds no {script}")
            elif kept[script] != "100755":
                faults.append(f"{doc} gives `{command}`, but {script} is not executable: run it with bash, or chmod +x it")

    for fault in faults:
        print("check-docs: " + fault)
    if faults:
        print(f"check-docs: {len(faults)} fault(s)")
        return 1
    print(f"check-docs: {len(folders)} folders of the sources, each named where the docs map the tree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
