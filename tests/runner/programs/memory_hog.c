/* Takes and touches 4 GiB, 1 MiB at a time. */
#include <stdlib.h>
#include <string.h>
int main(void) {
    for (int i = 0; i < 4096; ++i) {
        char *block = malloc(1 << 20);
        if (!block) return 4;
        memset(block, i, 1 << 20);
    }
    return 0;
}
