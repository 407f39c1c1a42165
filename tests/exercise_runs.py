#!/usr/bin/env python3
"""exercise_runs.py PROGRAM DEFINITION sizes|inputs|failures [--cases-only] [--valgrind]

Runs the program of an exercise, whose definition file DEFINITION is
exercises/NAME.toml, with a size typed as "N\\n" unless said otherwise:
  sizes     every size its cases type, and the smallest and largest few it
            allows: the output must be the picture exercise_pictures.py
            works out, byte for byte, with status 0 and nothing on standard
            error; --cases-only keeps to the cases' sizes, --valgrind runs
            each under valgrind's memcheck
  inputs    input that holds no allowed size prints nothing, and a size
            after white space or a sign, or before other text, is read as
            the size; status 0 and nothing on standard error either way
  failures  input that cannot be read, or output that cannot be written,
            ends the program with status 1 and one line on standard error,
            "NAME: read error: REASON" or "NAME: write error: REASON"
"""
import argparse
import os
import subprocess
import sys
import tomllib

import exercise_pictures
from emulator import command
from run_program import VALGRIND, check_bytes, check_write_error


def check_sizes(name, program, cases, cases_only, valgrind):
    allowed = exercise_pictures.allowed(name)
    sizes = set(cases) if cases_only else set(cases) | set(allowed[:3]) | set(allowed[-2:])
    how = VALGRIND if valgrind else []
    problems = []
    for n in sorted(sizes):
        expected = exercise_pictures.picture(name, n)
        problems += [f"size {n}: {problem}" for problem in check_bytes(how + program, expected, f"{n}\n".encode())]
    return problems


def check_inputs(name, program):
    allowed = exercise_pictures.allowed(name)
    near = {0, -1, allowed[0] - 1, allowed[-1] + 1, *range(1, 10)}
    # 4294967299 is 2**32 + 3: a reader that wrapped around would see 3.
    refused = [f"{n}\n" for n in sorted(near) if n not in allowed]
    refused += ["", "\n \t\n", "size\n", "- 3\n", "99999999999\n", "4294967299\n"]
    s = allowed[1]
    read_as_s = [f" \t\n{s}\n", f"+{s}\n", f"0{s}", f"{s} {s + 1}\n", f"{s}abc\n"]
    problems = []
    for typed, expected in [(t, b"") for t in refused] + [(t, exercise_pictures.picture(name, s)) for t in read_as_s]:
        problems += [f"input {typed!r}: {problem}" for problem in check_bytes(program, expected, typed.encode())]
    return problems


def check_failures(name, program, size):
    problems = check_write_error(program, name, f"{size}\n".encode())
    root = os.open("/", os.O_RDONLY)
    for how, stdin, setup, reason in (
        ("a directory as standard input", root, None, "Is a directory"),
        ("standard input closed", None, lambda: os.close(0), "Bad file descriptor"),
    ):
        done = subprocess.run(program, stdin=stdin, capture_output=True, preexec_fn=setup, timeout=120)
        want = f"{name}: read error: {reason}\n".encode()
        if (done.returncode, done.stdout, done.stderr) != (1, b"", want):
            problems.append(f"{how}: status {done.returncode}, {len(done.stdout)} bytes out, {done.stderr!r}")
    os.close(root)
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("definition")
    parser.add_argument("what", choices=["sizes", "inputs", "failures"])
    parser.add_argument("--cases-only", action="store_true")
    parser.add_argument("--valgrind", action="store_true")
    args = parser.parse_args()
    name = os.path.basename(args.definition).removesuffix(".toml")
    with open(args.definition, "rb") as f:
        cases = tomllib.load(f)["cases"]
    program = command(args.program)
    if args.what == "sizes":
        problems = check_sizes(name, program, [case["size"] for case in cases], args.cases_only, args.valgrind)
    elif args.what == "inputs":
        problems = check_inputs(name, program)
    else:
        shown = max(case["size"] for case in cases if not case.get("hidden"))
        problems = check_failures(name, program, shown)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
