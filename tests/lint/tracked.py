#!/usr/bin/env python3
"""tracked.py KIND... -- COMMAND...

Runs COMMAND from the repository's top with every file of the KINDs in the
repository appended, and exits with its status: javascript (.js, .mjs, and
scripts whose first line names node), css, python (.py, and scripts whose
first line names python) and c++ (.cpp, .h, .c). The repository's files are
those git tracks, and those it would but for their not being added yet, so
that a checker sees a new file as soon as it is there.
"""
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Each kind: the endings of its files' names, and the program its scripts
# without one name on their first line.
KINDS = {
    "javascript": ((".js", ".mjs"), "node"),
    "css": ((".css",), None),
    "python": ((".py",), "python"),
    "c++": ((".cpp", ".h", ".c"), None),
}


def interpreter(path):
    """The program the first line of the script at PATH names, if any."""
    try:
        with open(os.path.join(ROOT, path), "rb") as f:
            first = f.readline().decode("utf-8", "replace")
    except OSError:
        return None
    found = re.match(r"#!.*\b(node|python)", first)
    return found.group(1) if found else None


def tracked(kinds):
    """The repository's files of KINDS, by their paths from its top."""
    files = subprocess.run(
        ["git", "-C", ROOT, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
        stdout=subprocess.PIPE,
        check=True,
    ).stdout.decode()
    chosen = []
    for path in sorted(set(filter(None, files.split("\0")))):
        if not os.path.isfile(os.path.join(ROOT, path)):
            continue  # deleted, and not yet committed
        name = os.path.basename(path)
        for kind in kinds:
            endings, program = KINDS[kind]
            if name.endswith(endings) or (program and "." not in name and interpreter(path) == program):
                chosen.append(path)
                break
    return chosen


def main():
    if "--" not in sys.argv:
        sys.exit(__doc__.strip().split("\n")[0])
    at = sys.argv.index("--")
    kinds, command = sys.argv[1:at], sys.argv[at + 1 :]
    unknown = [kind for kind in kinds if kind not in KINDS]
    if unknown or not command:
        sys.exit(f"tracked.py: no such kind of file: {', '.join(unknown)}" if unknown else __doc__.strip())
    files = tracked(kinds)
    if not files:
        sys.exit(f"tracked.py: git tracks no {' or '.join(kinds)} file")
    sys.exit(subprocess.run([*command, *files], cwd=ROOT).returncode)


if __name__ == "__main__":
    main()
