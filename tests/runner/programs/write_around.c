/* Tries to create the files named on its input's lines 2 on (absolute
   paths, ../ paths, ABC.grd in its working directory) and prints, for each,
   "made" or "not made". */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
int main(void) {
    char line[4096];
    if (!fgets(line, sizeof line, stdin)) return 3;
    while (fgets(line, sizeof line, stdin)) {
        line[strcspn(line, "\r\n")] = '\0';
        int fd = open(line, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        printf("%s\n", fd >= 0 && write(fd, "planted", 7) == 7 ? "made" : "not made");
        if (fd >= 0) close(fd);
    }
    return 0;
}
