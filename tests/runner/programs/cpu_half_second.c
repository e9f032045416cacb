/* Uses 0.5 s of CPU time (its own clock), then answers. */
#include <stdio.h>
#include <time.h>
int main(void) {
    struct timespec now;
    volatile unsigned long spin = 0;
    do {
        for (int i = 0; i < 10000; ++i) ++spin;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    } while (now.tv_sec * 1000000000L + now.tv_nsec < 500000000L);
    fputs("3 1 2\r\n", stdout);
    return 0;
}
