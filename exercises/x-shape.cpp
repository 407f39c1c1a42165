// x-shape: two diagonals of 2n - 1 rows crossing in the middle row, written
// by plain loops.
#include <cstdio>

#include "../common/flush_output.h"
#include "../common/report_failure.h"
#include "../common/wait_for_reader.h"
#include "read_size.h"

// Writes rows 0 to 2n - 2: row i has its stars in columns i and 2n - 2 - i,
// which are one column in the middle row; nothing follows the second star.
void cross(int n)
{
    for (int i = 0; i <= 2 * n - 2; i++) {
        int left = i < 2 * n - 2 - i ? i : 2 * n - 2 - i;
        int right = 2 * n - 2 - left;
        for (int j = 0; j < left; j++)
            putchar(' ');
        putchar('*');
        if (right > left) {
            for (int j = left + 1; j < right; j++)
                putchar(' ');
            putchar('*');
        }
        putchar('\n');
    }
}

int main()
{
    waitForReader();
    int n = readSize();
    if (ferror(stdin))
        return reportFailure("x-shape", "read");
    if (n < 1 || n > 100)
        return 0; // no size the exercise allows: nothing to draw
    cross(n);
    return flushOutput("x-shape");
}
