/* Leaves a child that runs on in a session of its own, and ends with 0. */
#include <stdio.h>
#include <unistd.h>
int main(void) {
    if (fork() == 0) {
        setsid();
        for (;;) sleep(100);
    }
    fputs("3 1 2\r\n", stdout);
    return 0;
}
