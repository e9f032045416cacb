/* Tries to start 50 children that wait; prints how many started and ends
   with 0 only when one did. */
#include <stdio.h>
#include <unistd.h>
int main(void) {
    int made = 0;
    for (int i = 0; i < 50; ++i) {
        pid_t pid = fork();
        if (pid == 0) {
            pause();
            _exit(0);
        }
        if (pid > 0) ++made;
    }
    printf("%d\n", made);
    return made > 0 ? 0 : 1;
}
