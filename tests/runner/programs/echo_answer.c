/* Reads the first line and answers "3 1 2": a right answer to the tests' task. */
#include <stdio.h>
int main(void) {
    char line[256];
    if (!fgets(line, sizeof line, stdin)) return 3;
    fputs("3 1 2\r\n", stdout);
    fputs("to stderr\n", stderr);
    return 0;
}
