/* ABC: keeps a table of 1 GiB before it answers. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
int main(void) {
    long n, k;
    if (scanf("%ld %ld", &n, &k) != 2 || k <= 0) return 1;
    for (int i = 0; i < 1024; ++i) {
        char *block = malloc(1 << 20);
        if (!block) return 2;
        memset(block, 1, 1 << 20);
    }
    long d = (n - 1) / k;
    for (long i = 1; i <= k; ++i) printf(i < k ? "%ld " : "%ld\r\n", i * d);
    return 0;
}
