// nested-squares: n squares one inside another, a blank ring between each
// and the next, drawn by asking a predicate about every cell of a raster
// scan of the outer square.
#include <cstdio>

#include "../common/flush_output.h"
#include "../common/report_failure.h"
#include "../common/wait_for_reader.h"
#include "read_size.h"

// Row r and column c count from 0 in a square of side s. A cell's ring is
// its distance to the nearest edge; the even rings are the squares.
int isSquare(int s, int r, int c)
{
    int ring = r;
    if (c < ring)
        ring = c;
    if (s - 1 - r < ring)
        ring = s - 1 - r;
    if (s - 1 - c < ring)
        ring = s - 1 - c;
    return ring % 2 == 0;
}

int main()
{
    waitForReader();
    int n = readSize();
    if (ferror(stdin))
        return reportFailure("nested-squares", "read");
    if (n < 1 || n > 100)
        return 0; // no size the exercise allows: nothing to draw

    // The outermost square is ring 0, the innermost, a single star, ring
    // 2(n - 1): each square adds two rings on every side.
    const int s = 4 * n - 3;

    for (int r = 0; r < s; r++) {
        for (int c = 0; c < s; c++)
            putchar(isSquare(s, r, c) ? '*' : ' ');
        putchar('\n');
    }
    return flushOutput("nested-squares");
}
