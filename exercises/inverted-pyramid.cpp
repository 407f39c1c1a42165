// inverted-pyramid: a pyramid of n rows standing on its point, row i being
// i - 1 blanks then 2(n - i) + 1 stars; its rows and runs come from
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
    run(cell, k - 1);
    putchar(cell);
}

// Writes the rows from one of width stars after indent blanks down to the
// point: each row below is one further in and two stars narrower.
void rows(int indent, int width)
{
    if (width < 1)
        return;
    run(' ', indent);
    run('*', width);
    putchar('\n');
    rows(indent + 1, width - 2);
}

int main()
{
    waitForReader();
    int n = readSize();
    if (ferror(stdin))
        return reportFailure("inverted-pyramid", "read");
    if (n < 1 || n > 100)
        return 0; // no size the exercise allows: nothing to draw
    rows(0, 2 * n - 1);
    return flushOutput("inverted-pyramid");
}
