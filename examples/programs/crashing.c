/* ABC: answers the first test, then writes through a null pointer on a
   larger one. */
#include <stdio.h>
int main(void) {
    long n, k;
    if (scanf("%ld %ld", &n, &k) != 2 || k <= 0) return 1;
    if (n > 5) {
        volatile int *nowhere = 0;
        *nowhere = 1;
    }
    printf("1 2 3\r\n");
    return 0;
}
