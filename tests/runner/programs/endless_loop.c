/* Never ends: uses CPU time until it is ended. */
int main(void) {
    volatile unsigned long spin = 0;
    for (;;) ++spin;
}
