/* Leaves the process group and the session it was started in, then never
   ends. */
#include <unistd.h>
int main(void) {
    setpgid(0, 0);
    setsid();
    volatile unsigned long spin = 0;
    for (;;) ++spin;
}
