#!/usr/bin/env python3
"""The exercises' pictures, worked out from their statements and nothing
else, as lists of rows without their line feeds; and the sizes each allows.

Run on its own, it checks the definitions against pictures drawn by hand.
"""
import sys


def left_triangle(n):
    return ["*" * i for i in range(1, n + 1)]


def right_triangle(n):
    return [" " * (n - i) + "*" * i for i in range(1, n + 1)]


def inverted_left_triangle(n):
    return ["*" * (n - i + 1) for i in range(1, n + 1)]


def inverted_right_triangle(n):
    return [" " * (i - 1) + "*" * (n - i + 1) for i in range(1, n + 1)]


def pyramid(n):
    return [" " * (n - i) + "*" * (2 * i - 1) for i in range(1, n + 1)]


def inverted_pyramid(n):
    return [" " * (i - 1) + "*" * (2 * (n - i) + 1) for i in range(1, n + 1)]


def diamond_k(n):
    """k for rows 1 to 2n - 1: i, then 2n - i once past the middle row."""
    return [i if i <= n else 2 * n - i for i in range(1, 2 * n)]


def diamond(n):
    return [" " * (n - k) + "*" * (2 * k - 1) for k in diamond_k(n)]


def bow_tie(n):
    return ["*" * k + " " * (2 * (n - k)) + "*" * k for k in diamond_k(n)]


def hollow_triangle(n):
    def middle(i):
        if i == 1:
            return "*"
        if i == n:
            return "*" * (2 * n - 1)
        return "*" + " " * (2 * i - 3) + "*"

    return [" " * (n - i) + middle(i) for i in range(1, n + 1)]


def alternating_rows(n):
    return ["*" * n if i % 2 == 1 else " *" * n for i in range(1, n + 1)]


def checkerboard(n):
    return ["".join("*" if (r + c) % 2 == 0 else " " for c in range(1, n + 1)) for r in range(1, n + 1)]


def nested_squares(n):
    s = 4 * n - 3
    return ["".join("*" if min(r, c, s - 1 - r, s - 1 - c) % 2 == 0 else " " for c in range(s)) for r in range(s)]


def carpet(n):
    def ones(x):
        """The places of x's base-3 digits that are 1, as bits."""
        bits, place = 0, 1
        while x:
            if x % 3 == 1:
                bits |= place
            x, place = x // 3, place * 2
        return bits

    columns = [ones(c) for c in range(n)]
    # A row depends only on the places its own 1s are at.
    row_for = {}
    for r in range(n):
        mine = ones(r)
        if mine not in row_for:
            row_for[mine] = "".join(" " if mine & theirs else "*" for theirs in columns)
    return [row_for[ones(r)] for r in range(n)]


def triangle_of_triangles(n):
    figure = ["  *  ", " * * ", "*****"]
    while len(figure) < n:
        m = len(figure)
        figure = [" " * m + row + " " * m for row in figure] + [row + " " + row for row in figure]
    return figure


def x_shape(n):
    rows = []
    for i in range(2 * n - 1):
        stars = {i, 2 * n - 2 - i}
        rows.append("".join("*" if c in stars else " " for c in range(max(stars) + 1)))
    return rows


# Each exercise's picture and the sizes its statement allows.
UP_TO_100 = range(1, 101)
EXERCISES = {
    "left-triangle": (left_triangle, UP_TO_100),
    "right-triangle": (right_triangle, UP_TO_100),
    "inverted-left-triangle": (inverted_left_triangle, UP_TO_100),
    "inverted-right-triangle": (inverted_right_triangle, UP_TO_100),
    "pyramid": (pyramid, UP_TO_100),
    "inverted-pyramid": (inverted_pyramid, UP_TO_100),
    "diamond": (diamond, UP_TO_100),
    "bow-tie": (bow_tie, UP_TO_100),
    "hollow-triangle": (hollow_triangle, UP_TO_100),
    "alternating-rows": (alternating_rows, UP_TO_100),
    "checkerboard": (checkerboard, UP_TO_100),
    "nested-squares": (nested_squares, UP_TO_100),
    "carpet": (carpet, [3**k for k in range(8)]),
    "triangle-of-triangles": (triangle_of_triangles, [3 * 2**k for k in range(11)]),
    "x-shape": (x_shape, UP_TO_100),
}


def allowed(name):
    return list(EXERCISES[name][1])


def rows(name, n):
    return EXERCISES[name][0](n)


def picture(name, n):
    """The exact bytes the exercise prints at size n."""
    return "".join(row + "\n" for row in rows(name, n)).encode()


# Drawn by hand, not worked out.
BY_HAND = {
    ("diamond", 3): ["  *", " ***", "*****", " ***", "  *"],
    ("bow-tie", 2): ["*  *", "****", "*  *"],
    ("hollow-triangle", 4): ["   *", "  * *", " *   *", "*******"],
    ("alternating-rows", 3): ["***", " * * *", "***"],
    ("checkerboard", 4): ["* * ", " * *", "* * ", " * *"],
    ("nested-squares", 2): ["*****", "*   *", "* * *", "*   *", "*****"],
    ("x-shape", 3): ["*   *", " * *", "  *", " * *", "*   *"],
    ("carpet", 9): [
        "*********",
        "* ** ** *",
        "*********",
        "***   ***",
        "* *   * *",
        "***   ***",
        "*********",
        "* ** ** *",
        "*********",
    ],
    ("triangle-of-triangles", 6): [
        "     *     ",
        "    * *    ",
        "   *****   ",
        "  *     *  ",
        " * *   * * ",
        "***** *****",
    ],
}


def main():
    wrong = [f"{name} at {n}" for (name, n), drawn in BY_HAND.items() if rows(name, n) != drawn]
    for what in wrong:
        print(f"{what}: the definition differs from the picture drawn by hand")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
