// triangle-of-triangles: a triangle of n rows made of triangles of three
// rows, n being 3 times a power of 2, drawn whole into a static canvas by
// recursive subdivision, as gasket draws its own, and only then printed.
#include <cstdio>

#include "../common/flush_output.h"
#include "../common/report_failure.h"
#include "../common/wait_for_reader.h"
#include "read_size.h"

// Room for the largest figure, 3072 rows of 6143 cells, each row followed by
// its line feed so that it is written in one piece.
static char arr[3072][6144];

// Draws a figure of height size with its apex at (row, col): the smallest, of
// height 3, is an outline; a larger one is three of half its height, one
// over the other two.
void triangles(int row, int col, int size)
{
    if (size == 3) {
        arr[row][col] = '*';
        arr[row + 1][col - 1] = '*';
        arr[row + 1][col + 1] = '*';
        for (int j = col - 2; j <= col + 2; j++)
            arr[row + 2][j] = '*';
        return;
    }
    int half = size / 2;
    triangles(row, col, half);
    triangles(row + half, col - half, half);
    triangles(row + half, col + half, half);
}

// Whether n is one of the heights allowed: 3, 6, 12, and so on up to 3072,
// the ones whose halving reaches exactly 3.
int isHeight(int n)
{
    for (int height = 3; height <= 3072; height *= 2)
        if (n == height)
            return 1;
    return 0;
}

int main()
{
    waitForReader();
    int n = readSize();
    if (ferror(stdin))
        return reportFailure("triangle-of-triangles", "read");
    if (!isHeight(n))
        return 0; // no size the exercise allows: nothing to draw

    for (int i = 0; i < n; i++) {
        for (int j = 0; j < 2 * n - 1; j++)
            arr[i][j] = ' ';
        arr[i][2 * n - 1] = '\n';
    }

    triangles(0, n - 1, n);

    // Every row at its full width, the blanks after its last star included.
    for (int i = 0; i < n; i++)
        fwrite(arr[i], 1, size_t(2 * n), stdout);
    return flushOutput("triangle-of-triangles");
}
