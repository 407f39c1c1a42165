// checkerboard: n rows of n cells, stars and blanks in turn along every row
// and column, drawn by asking a predicate about every cell of a raster scan.
#include <cstdio>

#include "../common/flush_output.h"
#include "../common/report_failure.h"
#include "../common/wait_for_reader.h"
#include "read_size.h"

// Row r and column c count from 1, so the top left cell is a star.
int isStar(int r, int c)
{
    return (r + c) % 2 == 0;
}

int main()
{
    waitForReader();
    int n = readSize();
    if (ferror(stdin))
        return reportFailure("checkerboard", "read");
    if (n < 1 || n > 100)
        return 0; // no size the exercise allows: nothing to draw

    // Every row is scanned to its full width, a last blank included.
    for (int r = 1; r <= n; r++) {
        for (int c = 1; c <= n; c++)
            putchar(isStar(r, c) ? '*' : ' ');
        putchar('\n');
    }
    return flushOutput("checkerboard");
}
