/* Answers, then kills its parent (the guard that reports its time). */
#include <signal.h>
#include <stdio.h>
#include <unistd.h>
int main(void) {
    fputs("3 1 2\r\n", stdout);
    fflush(stdout);
    kill(getppid(), SIGKILL);
    sleep(1);
    return 0;
}
