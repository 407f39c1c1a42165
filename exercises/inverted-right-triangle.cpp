// inverted-right-triangle: a triangle of n rows against the right edge,
// standing on its point: row i is i - 1 blanks then n - i + 1 stars, written
// by plain loops.
#include <cstdio>

#include "../common/flush_output.h"
#include "../common/report_failure.h"
#include "../common/wait_for_reader.h"
#include "read_size.h"

// Writes rows 1 to n: the indent grows by one as the run of stars shrinks.
void triangle(int n)
{
    for (int i = 1; i <= n; i++) {
        for (int j = 1; j < i; j++)
            putchar(' ');
        for (int j = i; j <= n; j++)
            putchar('*');
        putchar('\n');
    }
}

int main()
{
    waitForReader();
    int n = readSize();
    if (ferror(stdin))
        return reportFailure("inverted-right-triangle", "read");
    if (n < 1 || n > 100)
        return 0; // no size the exercise allows: nothing to draw
    triangle(n);
    return flushOutput("inverted-right-triangle");
}
