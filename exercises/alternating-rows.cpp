// alternating-rows: n rows that take turns, an odd row n stars together and
// an even row n stars each after a blank, written by plain loops.
#include <cstdio>

#include "../common/flush_output.h"
#include "../common/report_failure.h"
#include "../common/wait_for_reader.h"
#include "read_size.h"

// Writes rows 1 to n.
void rows(int n)
{
    for (int i = 1; i <= n; i++) {
        for (int j = 1; j <= n; j++) {
            if (i % 2 == 0)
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
        return reportFailure("alternating-rows", "read");
    if (n < 1 || n > 100)
        return 0; // no size the exercise allows: nothing to draw
    rows(n);
    return flushOutput("alternating-rows");
}
