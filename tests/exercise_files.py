#!/usr/bin/env python3
"""exercise_files.py FOLDER NAME...: FOLDER holds NAME.cpp and NAME.toml for
each exercise NAME and no other exercise, and each definition file NAME.toml
holds what the page needs, and only that:

  way        optional: canvas, raster, recursion or loops, and then the
             statements say so
  [en], [ko] a title and a statement, the Korean in Korean; each statement's
             first paragraph names the smallest and largest sizes allowed,
             it says whether rows are written at their full width or end at
             their last star, and that they end with a line feed, and its
             example picture, after the last line "... N = k ...:", is the
             picture at k, "·" standing for a blank
  [[cases]]  a size allowed, and hidden = true or false (false if left out):
             the smallest size allowed among them, at least two shown, the
             largest allowed hidden, no size twice
"""
import os
import re
import sys
import tomllib

import exercise_pictures

WAYS = {
    "canvas": ("array", "배열"),
    "raster": ("raster", "래스터"),
    "recursion": ("recursion", "재귀"),
    "loops": ("loop", "반복"),
}
# How each language says that rows are written whole, or end at their last
# star, and that they end with a line feed.
FULL_WIDTH = {"en": "full width", "ko": "전체 너비"}
NO_TRAILING = {"en": "no blanks after the last star", "ko": "마지막 별 뒤에는 공백"}
LINE_FEED = {"en": "line feed", "ko": "줄 바꿈"}


def example(statement):
    """The size of the statement's example picture and its rows."""
    lines = statement.rstrip("\n").split("\n")
    at = max((i for i, line in enumerate(lines) if re.search(r"N = \d+.*:$", line)), default=None)
    if at is None or lines[at + 1 : at + 2] != [""]:
        return None, None
    size = int(re.search(r"N = (\d+)", lines[at]).group(1))
    return size, [line.replace("·", " ") for line in lines[at + 2 :]]


def statement_problems(name, lang, statement, way):
    allowed = exercise_pictures.allowed(name)
    problems = []
    first = statement.split("\n\n")[0]
    if not all(re.search(rf"\b{n}\b", first) for n in (allowed[0], allowed[-1])):
        problems.append(f"its first paragraph does not name the sizes {allowed[0]} and {allowed[-1]}")
    full, trimmed = FULL_WIDTH[lang] in statement, NO_TRAILING[lang] in statement
    blank_ended = any(row.endswith(" ") for n in allowed[:5] for row in exercise_pictures.rows(name, n))
    if full == trimmed or (trimmed and blank_ended):
        problems.append("it does not say rightly whether blanks follow the last star of a row")
    if LINE_FEED[lang] not in statement:
        problems.append("it does not say that every row ends with a line feed")
    if way in WAYS and WAYS[way][lang == "ko"] not in statement:
        problems.append(f"it does not ask for the way {way}")
    size, rows = example(statement)
    if size is None:
        problems.append("it shows no example")
    elif size not in allowed or rows != exercise_pictures.rows(name, size):
        problems.append(f"its example is not the picture at {size}")
    return problems


def case_problems(name, cases):
    allowed = exercise_pictures.allowed(name)
    if not isinstance(cases, list) or not cases:
        return ["it has no cases"]
    problems, shown, hidden = [], [], []
    for case in cases:
        size, secret = case.get("size"), case.get("hidden", False)
        if set(case) - {"size", "hidden"} or type(size) is not int or size not in allowed or type(secret) is not bool:
            problems.append(f"case {case} is not an allowed size, maybe hidden, and nothing else")
        (hidden if secret else shown).append(size)
    sizes = shown + hidden
    if len(set(sizes)) != len(sizes):
        problems.append("a size is in two cases")
    if allowed[0] not in sizes:
        problems.append(f"no case of the smallest size allowed, {allowed[0]}")
    if len(shown) < 2:
        problems.append("fewer than two cases shown")
    if allowed[-1] not in hidden:
        problems.append(f"no hidden case of the largest size allowed, {allowed[-1]}")
    return problems


def file_problems(path, name):
    with open(path, "rb") as f:
        definition = tomllib.load(f)
    problems = []
    unknown = set(definition) - {"way", "en", "ko", "cases"}
    if unknown:
        problems.append(f"unknown keys {sorted(unknown)}")
    way = definition.get("way")
    if way is not None and way not in WAYS:
        problems.append(f"no such way: {way!r}")
    for lang in ("en", "ko"):
        text = definition.get(lang)
        text = text if isinstance(text, dict) else {}
        if set(text) != {"title", "statement"} or not all(isinstance(value, str) for value in text.values()):
            problems.append(f"[{lang}] does not hold a title and a statement and nothing else")
            continue
        if lang == "ko" and not all(re.search("[가-힣]", text[key]) for key in text):
            problems.append("[ko] is not in Korean")
        problems += [f"[{lang}] statement: {p}" for p in statement_problems(name, lang, text["statement"], way)]
    return problems + case_problems(name, definition.get("cases"))


def main():
    folder, names = sys.argv[1], sys.argv[2:]
    problems = []
    for ending in (".cpp", ".toml"):
        there = {f.removesuffix(ending) for f in os.listdir(folder) if f.endswith(ending)}
        if there != set(names):
            problems.append(f"{ending} files for {sorted(there)}, expected {sorted(names)}")
    for name in names:
        path = os.path.join(folder, f"{name}.toml")
        if os.path.exists(path):
            problems += [f"{name}.toml: {problem}" for problem in file_problems(path, name)]
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
