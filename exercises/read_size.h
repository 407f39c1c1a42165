// The size an exercise draws its picture at: one decimal integer typed on
// standard input, read as stairprompt reads its count.
#ifndef READ_SIZE_H
#define READ_SIZE_H

#include <cctype>
#include <climits>
#include <cstdio>

// Reads one decimal integer the way scanf("%d") does: white space, an optional
// sign, then digits, leaving the character after them unread. Returns 0 when
// the input holds no number, or one that int cannot hold, so that such input
// is refused as any other size out of range is, rather than overflowing into
// a size that is allowed.
inline int readSize()
{
    int c;
    do
        c = getchar();
    while (isspace(c));

    int sign = c == '-' ? -1 : 1;
    if (c == '-' || c == '+')
        c = getchar();

    // Built up below zero, where int reaches one further than above it.
    int below = 0;
    int fits = 1;
    for (; isdigit(c); c = getchar()) {
        int digit = c - '0';
        if (below < (INT_MIN + digit) / 10)
            fits = 0;
        else
            below = below * 10 - digit;
    }
    ungetc(c, stdin);

    if (!fits || (sign > 0 && below == INT_MIN))
        return 0;
    return sign > 0 ? -below : below;
}

#endif
