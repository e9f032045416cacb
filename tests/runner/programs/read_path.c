/* Reads a path from its input's second line and prints what the file
   holds, or "not opened". */
#include <stdio.h>
#include <string.h>
int main(void) {
    char line[4096], path[4096];
    if (!fgets(line, sizeof line, stdin) || !fgets(path, sizeof path, stdin)) return 3;
    path[strcspn(path, "\r\n")] = '\0';
    FILE *file = fopen(path, "rb");
    if (!file) {
        puts("not opened");
        return 0;
    }
    size_t got = fread(line, 1, sizeof line, file);
    fwrite(line, 1, got, stdout);
    return 0;
}
