// diamond: a diamond of 2n - 1 rows, a pyramid of n rows over one of n - 1
// standing on its point, drawn by asking a predicate about every cell of a
// raster scan around the diamond's centre.
#include <cstdio>
#include <cstdlib>

#include "../common/flush_output.h"
#include "../common/report_failure.h"
#include "../common/wait_for_reader.h"
#include "read_size.h"

// x and y count the columns and rows from the centre, x to the right and y
// downwards; a cell is inside when it is fewer than n steps from the centre,
// going across and then up or down.
int isDiamond(int n, int x, int y)
{
    return abs(x) + abs(y) < n;
}

int main()
{
    waitForReader();
    int n = readSize();
    if (ferror(stdin))
        return reportFailure("diamond", "read");
    if (n < 1 || n > 100)
        return 0; // no size the exercise allows: nothing to draw

    // The left margin is x = -(n - 1); each row's scan ends at the diamond's
    // right edge, so that no blank follows its last star.
    for (int y = -(n - 1); y <= n - 1; y++) {
        for (int x = -(n - 1); x <= n - 1 - abs(y); x++)
            putchar(isDiamond(n, x, y) ? '*' : ' ');
        putchar('\n');
    }
    return flushOutput("diamond");
}
