// left-triangle: a triangle of n rows against the left margin, row i being i
// stars, written by two plain loops.
#include <cstdio>

#include "../common/flush_output.h"
#include "../common/report_failure.h"
#include "../common/wait_for_reader.h"
#include "read_size.h"

// Writes rows 1 to n, the shortest first.
void triangle(int n)
{
    for (int i = 1; i <= n; i++) {
        for (int j = 1; j <= i; j++)
            putchar('*');
        putchar('\n');
    }
}

int main()
{
    waitForReader();
    int n = readSize();
    if (ferror(stdin))
        return reportFailure("left-triangle", "read");
    if (n < 1 || n > 100)
        return 0; // no size the exercise allows: nothing to draw
    triangle(n);
    return flushOutput("left-triangle");
}
