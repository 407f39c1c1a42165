// inverted-left-triangle: a triangle of n rows against the left margin,
// standing on its point: row i is n - i + 1 stars. Each row's run of stars,
// and the rows after it, come from recursion.
#include <cstdio>

#include "../common/flush_output.h"
#include "../common/report_failure.h"
#include "../common/wait_for_reader.h"
#include "read_size.h"

// Writes k stars: the first, then the rest.
void stars(int k)
{
    if (k == 0)
        return;
    putchar('*');
    stars(k - 1);
}

// Writes the rows of k stars down to one star, the longest first.
void rows(int k)
{
    if (k == 0)
        return;
    stars(k);
    putchar('\n');
    rows(k - 1);
}

int main()
{
    waitForReader();
    int n = readSize();
    if (ferror(stdin))
        return reportFailure("inverted-left-triangle", "read");
    if (n < 1 || n > 100)
        return 0; // no size the exercise allows: nothing to draw
    rows(n);
    return flushOutput("inverted-left-triangle");
}
