/* Starts children without end; each child does the same. */
#include <unistd.h>
int main(void) {
    for (;;) fork();
}
