/* Writes 10 GiB to standard output. */
#include <stdio.h>
#include <string.h>
int main(void) {
    static char block[1 << 20];
    memset(block, 'x', sizeof block);
    /* 10240 blocks of 1 MiB make the 10 GiB; a short write exits with 5. */
    for (int i = 0; i < 10240; ++i)
        if (fwrite(block, 1, sizeof block, stdout) != sizeof block) return 5;
    return 0;
}
