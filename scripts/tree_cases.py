"""Runs a tree check on small trees made for its tests: a clean tree must pass, and each
case (files added to it) must fail with a text in the report."""
import os
import subprocess
import sys
import tempfile


def run(check, files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            # A file may come as (text, mode), an executable script as (text, 0o755).
            text, mode = text if isinstance(text, tuple) else (text, 0o644)
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
            os.chmod(full, mode)
        subprocess.run(["git", "init", "-q", root], check=True)
        subprocess.run(["git", "-C", root, "add", "-A"], check=True)
        result = subprocess.run([sys.executable, check, root], capture_output=True, text=True)
        return result.returncode, result.stdout


def run_cases(name, check, clean, cases):
    """Exit status of the tests: 0 when the clean tree passes and every case fails as expected."""
    failures = 0
    code, out = run(check, clean)
    if code != 0:
        print(f"{name}: the clean tree is refused:\n" + out)
        failures += 1
    for case, added, expected in cases:
        code, out = run(check, {**clean, **added})
        if code == 0 or expected not in out:
            print(f"{name}: {case}: expected '{expected}', got (exit {code}):\n{out}")
            failures += 1
    if failures:
        return 1
    print(f"{name}: {len(cases) + 1} cases pass")
    return 0
