// hollow-triangle: the outline of a pyramid of n rows, its two slopes and
// its base, drawn into a static canvas and only then printed.
#include <cstdio>

#include "../common/flush_output.h"
#include "../common/report_failure.h"
#include "../common/wait_for_reader.h"
#include "read_size.h"

// Room for the largest outline: 100 rows of 199 cells.
static char arr[100][199];

// Blanks the n rows of 2n - 1 cells, then draws the slopes down from the
// apex in column n - 1, and the base along the bottom row.
void outline(int n)
{
    for (int i = 0; i < n; i++)
        for (int j = 0; j < 2 * n - 1; j++)
            arr[i][j] = ' ';

    for (int i = 0; i < n; i++) {
        arr[i][n - 1 - i] = '*';
        arr[i][n - 1 + i] = '*';
    }
    for (int j = 0; j < 2 * n - 1; j++)
        arr[n - 1][j] = '*';
}

int main()
{
    waitForReader();
    int n = readSize();
    if (ferror(stdin))
        return reportFailure("hollow-triangle", "read");
    if (n < 1 || n > 100)
        return 0; // no size the exercise allows: nothing to draw

    outline(n);

    // Row i ends at the right slope's star in column n - 1 + i: the blanks
    // to its right are left out.
    for (int i = 0; i < n; i++) {
        for (int j = 0; j <= n - 1 + i; j++)
            putchar(arr[i][j]);
        putchar('\n');
    }
    return flushOutput("hollow-triangle");
}
