/* ABC, wrongly: d taken as N / K, too large where K divides N. */
#include <stdio.h>
int main(void) {
    long n, k;
    if (scanf("%ld %ld", &n, &k) != 2 || k <= 0) return 1;
    long d = n / k;
    for (long i = 1; i <= k; ++i) printf(i < k ? "%ld " : "%ld\r\n", i * d);
    return 0;
}
