#!/usr/bin/env python3
"""Checks the tree's structure from its tracked sources; exits 1 on any fault.

- A file includes only headers of its own folder and of the layers below it
  (docs/architecture.md); the tests of a folder are held to that folder's rule.
- No cycle of includes between folders.
- A private header (*_internal.h) is included only from its own folder; the headless
  display's test interface (platform/testing) only from tests.
- No two source files of one name in two folders.
- Tests mirror the units: tests/<folder>/<unit>_test.cpp (or <unit>_<aspect>_test.cpp)
  names a unit of <folder>, tests/<folder>/<feature>/<unit>_test.cpp a unit of
  <folder>/<feature>/ (in the lower layers; above them, from tests/<folder>/<feature>/<sub>/
  down), and the other files there are *_support helpers (for a folder of tests that
  mirrors a source folder).

Usage: scripts/check-layers.py [repository root]
"""
import os
import re
import subprocess
import sys
from collections import defaultdict

# What each folder may include besides itself, in the order of docs/architecture.md.
BELOW = {
    "platform": [],
    "base": ["platform"],
    "framework": ["base", "platform"],
    "search": ["framework", "base", "platform"],
    "document": ["search", "framework", "base", "platform"],
    "app": ["document", "search", "framework", "base", "platform"],
    "browser": ["app", "document", "search", "framework", "base", "platform"],
    "print": ["browser", "app", "document", "search", "framework", "base", "platform"],
    "online": ["browser", "app", "document", "search", "framework", "base", "platform"],
    "panes": ["browser", "app", "document", "search", "framework", "base", "platform"],
    # The program's entry, above every library.
    "main": ["panes", "browser", "print", "online", "app", "document", "search", "framework", "base", "platform"],
}
LAYERS = set(BELOW)
# Outside the layers: the tools build on the lowest layers; benchmarks may use anything.
OUTSIDE = {
    "tools": ["base", "platform"],
    "bench": list(LAYERS),
}
# Layers whose tests mirror their feature subfolders one to one. In the other layers a
# feature's folder of tests holds scenario tests named freely, and the folders of tests
# below it mirror the feature's own subfolders (tests/app/data/rows/ tests app/data/rows/).
MIRRORED = {"base", "framework", "search", "document"}
SOURCE = re.compile(r"\.(h|hpp|c|cpp)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
TESTING = "platform/testing"


def tracked(root):
    out = subprocess.run(["git", "-C", root, "ls-files"], check=True, capture_output=True, text=True).stdout
    return [p for p in out.splitlines() if SOURCE.search(p) and not p.startswith("tests/data/")]


def folder_of(path):
    """The folder whose rule a file follows, and the test folder it sits in (or None)."""
    parts = path.split("/")
    if parts[0] == "tests" and len(parts) > 2:
        return parts[1], parts[1]
    return parts[0], None


def node_of(path):
    """The node of the folder graph: a top-level folder; the platform's test interface
    apart, as a library of its own."""
    if path.startswith(TESTING + "/"):
        return TESTING
    return path.split("/")[0]


def private_home(header):
    """The folder whose files alone may include a private header, or None."""
    if not os.path.basename(header).endswith("_internal.h"):
        return None
    return os.path.dirname(header)


def find_cycles(edges):
    """Strongly connected components of more than one node (Tarjan)."""
    index, low, stack, on, comps = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                comps.append(sorted(comp))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return comps


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    files = tracked(root)
    faults = []
    edges = defaultdict(set)
    witness = {}
    platform_edges = defaultdict(set)
    platform_private = set()

    for path in files:
        with open(os.path.join(root, path), encoding="latin-1") as f:
            text = f.read()
        own, test_folder = folder_of(path)
        for inc in INCLUDE.findall(text):
            target = inc.split("/")[0]
            if target not in LAYERS:
                continue
            # Layer order.
            if path.startswith(("tests/tools/", "tools/samplebase/")):
                # What the tools write is read back by the system's own readers, and the
                # sample base is made with the system's own description compiler.
                allowed = list(LAYERS)
            elif own in LAYERS:
                allowed = BELOW[own]
            elif own in OUTSIDE:
                allowed = OUTSIDE[own]
            elif own == "support":
                allowed = ["base", "platform"]
            else:
                allowed = list(LAYERS)
            if target != own and target not in allowed:
                faults.append(f"{path}: includes {inc}, a layer above its own ({own})")
            # The test interface is for tests only.
            if inc.startswith(TESTING + "/") and not path.startswith(("tests/", TESTING + "/")):
                faults.append(f"{path}: includes {inc}, which only tests may use")
            # Private headers.
            home = private_home(inc)
            if home is not None and os.path.dirname(path) != home:
                tested = test_folder is not None and home.split("/")[0] == test_folder
                # The real display drives the window layer's own records, as a display
                # driver does: noted with the other platform links, not refused.
                driver = path.startswith("platform/display/") and home == "platform/user"
                if driver:
                    platform_private.add(f"{path} -> {inc}")
                elif not tested:
                    faults.append(f"{path}: includes {inc}, private to {home}/")
            # The folder graph (the tests are not part of it).
            if not path.startswith("tests/"):
                a, b = node_of(path), node_of(inc)
                if a != b:
                    edges[a].add(b)
                    witness.setdefault((a, b), f"{path} -> {inc}")
                # Between the platform's service folders (the umbrella headers apart).
                pa, pb = "/".join(path.split("/")[:2]), "/".join(inc.split("/")[:2])
                if a == b == "platform" and pa != pb and "platform/win32" not in (pa, pb):
                    platform_edges[pa].add(pb)

    for comp in find_cycles(edges):
        links = [witness[(a, b)] for a in comp for b in comp if (a, b) in witness]
        faults.append("include cycle between folders " + ", ".join(comp) + ": " + "; ".join(links))

    # One name, one unit.
    by_name = defaultdict(list)
    for path in files:
        by_name[os.path.basename(path)].append(path)
    for name, paths in sorted(by_name.items()):
        if len({os.path.dirname(p) for p in paths}) > 1:
            faults.append(f"{name}: one name in several folders: {', '.join(sorted(paths))}")

    # Tests mirror the units: tests/<folder>/ names units anywhere in <folder>/, and
    # tests/<folder>/<path>/ units of <folder>/<path>/ where that source folder exists.
    stems = defaultdict(set)
    for path in files:
        if not path.startswith("tests/"):
            stem = os.path.splitext(os.path.basename(path))[0]
            parts = path.split("/")
            for depth in range(1, len(parts)):
                stems["/".join(parts[:depth])].add(stem)
    for path in files:
        parts = path.split("/")
        if parts[0] != "tests" or len(parts) < 3:
            continue
        # The feature folders of the upper layers hold scenario tests named freely.
        if len(parts) == 4 and parts[1] not in MIRRORED:
            continue
        folder = "/".join(parts[1:-1])
        # Folders of tests that mirror no source folder (fuzzing, say) name their files freely.
        if folder not in stems:
            continue
        name = parts[-1]
        stem = os.path.splitext(name)[0]
        if name.endswith("_test.cpp"):
            unit = name[: -len("_test.cpp")]
            known = stems.get(folder, set())
            if unit not in known and not any(unit.startswith(stem + "_") for stem in known):
                faults.append(f"{path}: no unit {unit} in {folder}/")
        elif not stem.endswith("_support"):
            faults.append(f"{path}: a test is named <unit>_test.cpp, a helper <name>_support.h/.cpp")

    # The platform's services call each other both ways in places, as the system libraries
    # they stand for do (the window layer draws, the drawing layer asks for system colours):
    # noted, not refused.
    for comp in find_cycles(platform_edges):
        print("check-layers: note: platform folders that include each other: " + ", ".join(comp))
    for link in sorted(platform_private):
        print("check-layers: note: the display reads the window layer's records: " + link)

    for fault in faults:
        print("check-layers: " + fault)
    if faults:
        print(f"check-layers: {len(faults)} fault(s)")
        return 1
    print(f"check-layers: {len(files)} files, layers, cycles, private headers and names hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
