/* Uses no CPU time and never ends by itself. */
#include <unistd.h>
int main(void) {
    for (;;) sleep(100);
}
