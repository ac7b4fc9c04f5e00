#!/usr/bin/env python3
"""The tour's table of steps (tests/tour/steps.tsv) and what is made from it.

  tour_table.py groups   the groups, one a line (one reader process each)
  tour_table.py write    writes docs/tour.md and the README's list of what works
  tour_table.py check    fails when docs/tour.md or the README's list differ from the table
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
TABLE = os.path.join(HERE, "steps.tsv")
VERBS = os.path.join(HERE, "verbs.sh")
DOC = os.path.join(ROOT, "docs", "tour.md")
README = os.path.join(ROOT, "README.md")
COLUMNS = ["id", "group", "area", "does", "checks", "script", "state"]
ISSUES = {"90": "the way in", "91": "the article", "92": "searches and lists",
          "93": "rooms, atlas and media", "94": "online", "96": "faults",
          "128": "faults on a person's paths"}
README_START = "## What works on the sample (from the tour)"
README_END = "<!-- end of the tour's list -->"


def steps():
    rows = []
    with open(TABLE, encoding="utf-8") as f:
        header = f.readline().rstrip("\n").split("\t")
        if header != COLUMNS:
            sys.exit(f"{TABLE}: the header must be {' '.join(COLUMNS)}")
        for n, line in enumerate(f, start=2):
            line = line.rstrip("\n")
            if not line:
                continue
            cells = line.split("\t")
            if len(cells) != len(COLUMNS):
                sys.exit(f"{TABLE}:{n}: {len(cells)} cells, not {len(COLUMNS)}")
            row = dict(zip(COLUMNS, cells))
            state = row["state"].split()
            if not (state == ["pass"] or (len(state) == 2 and state[0] == "xfail" and state[1] in ISSUES)):
                sys.exit(f"{TABLE}:{n}: state '{row['state']}' is neither 'pass' nor 'xfail <issue>' "
                         f"with an issue of {', '.join(ISSUES)}")
            rows.append(row)
    ids = [r["id"] for r in rows]
    doubles = {i for i in ids if ids.count(i) > 1}
    if doubles:
        sys.exit(f"{TABLE}: ids given twice: {' '.join(sorted(doubles))}")
    return rows


def verbs_defined_twice():
    # Verbs are shell functions sourced into one shell: a second definition silently
    # replaces the first for every step that used it.
    names = re.findall(r"^([A-Za-z_][A-Za-z_0-9]*)\(\) *\{", open(VERBS, encoding="utf-8").read(), re.M)
    return sorted({n for n in names if names.count(n) > 1})


def groups(rows):
    seen = []
    for r in rows:
        if r["group"] not in seen:
            seen.append(r["group"])
    return seen


def state_text(state):
    return "passes" if state == "pass" else f"expected to fail, issue {state.split()[1]}"


def doc(rows):
    passing = sum(r["state"] == "pass" for r in rows)
    out = [
        "# The tour",
        "",
        "<!-- Made by `python3 tests/tour/tour_table.py write` from tests/tour/steps.tsv;",
        "     the test tour.table fails when it differs. -->",
        "",
        "The tour starts the built reader as a person does (`build/test/vastoria`, no argument,",
        "on the bundled sample), on an Xvfb display of its own at 1024x768, with HOME and the",
        "XDG folders in a scratch folder (the private folder, `XDG_STATE_HOME`, under a domain",
        "user's name, `jean@corp`, which the reader's temporary folder must survive), and drives",
        "it by pointer and keyboard alone",
        "(xdotool). Each step checks what the screen shows (regions of a screenshot compared",
        "with the screen before the input, or holding a colour; window titles; the clipboard",
        "after a copy) or the files the reader writes. The steps are run in groups, one reader",
        "process per group and one ctest entry per group (`ctest -R '^tour\\.'`). A step marked",
        "as expected to fail is still run: if it passes, the tour fails and asks to mark it",
        "\"pass\". After a failed step the reader is started again, so the next step starts on",
        "the home screen. A reader that a signal ended (a sanitizer's report aborts it) leaves",
        "the end of its error output in the group's log, and the whole of it as",
        "`stderr.ended-in-<step>` beside the group's notes.",
        "",
        "The screen of each area as its last step left it is kept in `build/test/tour/<area>.png`",
        "(the groups' notes of steps in `build/test/tour/<group>/`, with the screen of each failed",
        "step as `failed-<step>.png`): the CI artefact folder is `build/test/tour/`.",
        "",
        "Each line of `tests/tour/steps.tsv` is a step: its id, its group, its area, what the",
        "person does, what is checked, its script (a line of the verbs of `tests/tour/verbs.sh`:",
        "clicks, keys, wheel, drags; then checks such as `changed` for a region that differs from",
        "the screen marked before, `holds` for a colour, `titled` for a window, `clip` for the",
        "clipboard, `saved`, `written`, `pdf` and `rtf_reads` for files) and its state. A script",
        "may name a verb the tour lacks because the reader has nothing to do it with yet: the step",
        "fails saying so, and the issue that brings the feature writes the verb.",
        "",
        "To change a step's state, edit the last cell of its line in `tests/tour/steps.tsv`",
        "(`xfail 91` becomes `pass`), then run `python3 tests/tour/tour_table.py write`.",
        "",
        f"{passing} of {len(rows)} steps pass today.",
        "",
        "| step | area | what the person does | what is checked | state |",
        "|---|---|---|---|---|",
    ]
    for r in rows:
        out.append(f"| `{r['id']}` | {r['area']} | {r['does']} | {r['checks']} | {state_text(r['state'])} |")
    out.append("")
    return "\n".join(out)


# What follows this line in docs/tour.md is written by hand (the random walk's account):
# writing the table keeps it.
HAND_WRITTEN = "<!-- Written by hand from here on: tour_table.py write keeps it. -->"


def hand_written(text):
    at = text.find(HAND_WRITTEN)
    return "" if at < 0 else "\n" + text[at:]


def readme_list(rows):
    out = [README_START, "",
           "Each line is a step of the tour (`docs/tour.md`) that passes on the real display:", ""]
    for r in rows:
        if r["state"] == "pass":
            out.append(f"- {r['does']} ({r['area']}): {r['checks']}")
    out += ["", README_END]
    return "\n".join(out)


def readme_with(text, rows):
    start = text.find(README_START)
    end = text.find(README_END)
    if start < 0 or end < 0:
        sys.exit(f"{README}: no section from '{README_START}' to '{README_END}'")
    return text[:start] + readme_list(rows) + text[end + len(README_END):]


def main():
    command = sys.argv[1] if len(sys.argv) > 1 else "check"
    rows = steps()
    if command == "groups":
        print("\n".join(groups(rows)))
        return 0
    with open(README, encoding="utf-8") as f:
        readme = f.read()
    try:
        with open(DOC, encoding="utf-8") as f:
            current = f.read()
    except OSError:
        current = None
    if command == "write":
        with open(DOC, "w", encoding="utf-8") as f:
            f.write(doc(rows) + hand_written(current or ""))
        with open(README, "w", encoding="utf-8") as f:
            f.write(readme_with(readme, rows))
        return 0
    if command == "check":
        bad = []
        if current is None or current != doc(rows) + hand_written(current):
            bad.append("docs/tour.md")
        if readme != readme_with(readme, rows):
            bad.append("the README's list of what works")
        twice = verbs_defined_twice()
        if twice:
            print(f"tour table: tests/tour/verbs.sh defines {' '.join(twice)} twice")
            return 1
        if bad:
            print(f"tour table: {' and '.join(bad)} differ from tests/tour/steps.tsv: "
                  "run python3 tests/tour/tour_table.py write")
            return 1
        print(f"tour table: {len(rows)} steps, docs/tour.md and the README agree")
        return 0
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
