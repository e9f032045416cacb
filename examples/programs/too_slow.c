/* ABC, right but slow: counts to a few billion before it answers. */
#include <stdio.h>
int main(void) {
    long n, k;
    if (scanf("%ld %ld", &n, &k) != 2 || k <= 0) return 1;
    volatile unsigned long spin = 0;
    for (unsigned long i = 0; i < 20000000000UL; ++i) ++spin;
    long d = (n - 1) / k;
    for (long i = 1; i <= k; ++i) printf(i < k ? "%ld " : "%ld\r\n", i * d);
    return 0;
}
