// bow-tie: two triangles pointing at each other across 2n - 1 rows, drawn
// whole into a static canvas, one column of each wing at a time, and only
// then printed.
#include <cstdio>

#include "../common/flush_output.h"
#include "../common/report_failure.h"
#include "../common/wait_for_reader.h"
#include "read_size.h"

// Room for the largest bow tie: 199 rows of 200 cells.
static char arr[199][200];

// Fills rows 0 to 2n - 2 and columns 0 to 2n - 1 with blanks, then stars
// each wing's column c, and its mirror 2n - 1 - c, from row c down to row
// 2n - 2 - c: the columns shorten towards the knot in the middle.
void bowTie(int n)
{
    for (int i = 0; i <= 2 * n - 2; i++)
        for (int j = 0; j <= 2 * n - 1; j++)
            arr[i][j] = ' ';

    for (int c = 0; c < n; c++)
        for (int i = c; i <= 2 * n - 2 - c; i++) {
            arr[i][c] = '*';
            arr[i][2 * n - 1 - c] = '*';
        }
}

int main()
{
    waitForReader();
    int n = readSize();
    if (ferror(stdin))
        return reportFailure("bow-tie", "read");
    if (n < 1 || n > 100)
        return 0; // no size the exercise allows: nothing to draw

    bowTie(n);

    // Every row ends with a star of the right wing, so it is printed whole.
    for (int i = 0; i <= 2 * n - 2; i++) {
        for (int j = 0; j <= 2 * n - 1; j++)
            putchar(arr[i][j]);
        putchar('\n');
    }
    return flushOutput("bow-tie");
}
