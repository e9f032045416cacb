/* ABC: the K numbers d, 2d, ..., Kd, where d is the largest with Kd < N. */
#include <stdio.h>
int main(void) {
    long n, k;
    if (scanf("%ld %ld", &n, &k) != 2 || k <= 0) return 1;
    long d = (n - 1) / k;
    for (long i = 1; i <= k; ++i) printf(i < k ? "%ld " : "%ld\r\n", i * d);
    return 0;
}
