// pyramid: an upright pyramid of n rows, row i being n - i blanks then
// 2i - 1 stars, drawn by asking a predicate about every cell of a raster
// scan and writing each answer at once.
#include <cstdio>

#include "../common/flush_output.h"
#include "../common/report_failure.h"
#include "../common/wait_for_reader.h"
#include "read_size.h"

// x is the column from the left margin and y the row from the apex, both
// from 0; the axis is the column n - 1, and row y reaches y cells either side.
int isPyramid(int n, int x, int y)
{
    return x >= n - 1 - y && x <= n - 1 + y;
}

int main()
{
    waitForReader();
    int n = readSize();
    if (ferror(stdin))
        return reportFailure("pyramid", "read");
    if (n < 1 || n > 100)
        return 0; // no size the exercise allows: nothing to draw

    // Each row's scan ends at the pyramid's right edge, so that no blank
    // follows its last star.
    for (int y = 0; y < n; y++) {
        for (int x = 0; x <= n - 1 + y; x++)
            putchar(isPyramid(n, x, y) ? '*' : ' ');
        putchar('\n');
    }
    return flushOutput("pyramid");
}
