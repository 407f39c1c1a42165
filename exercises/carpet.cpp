// carpet: a square carpet of side n, a power of 3, with holes cut in it: the
// middle ninth of the carpet is blank, and so is the middle ninth of each of
// the eight squares around it, and of theirs, down to single cells. Every
// cell is written by a recursion that goes down through those squares.
#include <cstdio>

#include "../common/flush_output.h"
#include "../common/report_failure.h"
#include "../common/wait_for_reader.h"
#include "read_size.h"

// Writes row r, counted from 0, of a square of side size: the row of each of
// the three squares a third as wide that it crosses. The middle one of the
// middle three is a hole, and so is every square inside a hole.
void row(int r, int size, int hole)
{
    if (size == 1) {
        putchar(hole ? ' ' : '*');
        return;
    }
    int third = size / 3;
    for (int j = 0; j < 3; j++)
        row(r % third, third, hole || (r / third == 1 && j == 1));
}

// Whether n is one of the sides allowed: 1, 3, 9, and so on up to 2187.
int isSide(int n)
{
    for (int side = 1; side <= 2187; side *= 3)
        if (n == side)
            return 1;
    return 0;
}

int main()
{
    waitForReader();
    int n = readSize();
    if (ferror(stdin))
        return reportFailure("carpet", "read");
    if (!isSide(n))
        return 0; // no size the exercise allows: nothing to draw

    for (int r = 0; r < n; r++) {
        row(r, n, 0);
        putchar('\n');
    }
    return flushOutput("carpet");
}
