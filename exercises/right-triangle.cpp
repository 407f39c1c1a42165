// right-triangle: a triangle of n rows against the right edge, row i being
// n - i blanks then i stars; its rows and the runs in them come from
// recursion.
#include <cstdio>

#include "../common/flush_output.h"
#include "../common/report_failure.h"
#include "../common/wait_for_reader.h"
#include "read_size.h"

// Writes k copies of cell.
void run(char cell, int k)
{
    if (k == 0)
        return;
    putchar(cell);
    run(cell, k - 1);
}

// Writes rows i to n, each with its own indent.
void rows(int i, int n)
{
    if (i > n)
        return;
    run(' ', n - i);
    run('*', i);
    putchar('\n');
    rows(i + 1, n);
}

int main()
{
    waitForReader();
    int n = readSize();
    if (ferror(stdin))
        return reportFailure("right-triangle", "read");
    if (n < 1 || n > 100)
        return 0; // no size the exercise allows: nothing to draw
    rows(1, n);
    return flushOutput("right-triangle");
}
