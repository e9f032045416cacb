/* Answers at once, then uses CPU time until it is ended. */
#include <stdio.h>
int main(void) {
    fputs("3 1 2\r\n", stdout);
    fflush(stdout);
    volatile unsigned long spin = 0;
    for (;;) ++spin;
}
