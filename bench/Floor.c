/* The floor of a whole checker run: the least a program can do that reads
 * the same files. It opens each file named after the first argument, reads
 * it to the end in 128 KiB blocks and closes it, then writes a few bytes to
 * the file named by the first argument. bench/run.sh times the checker
 * against it.
 *
 *   bench_floor OUTPUT FILE...
 *
 * Exit status 0, or 1 when a file cannot be opened, read or written. */
#include <fcntl.h>
#include <unistd.h>

static unsigned char Block[128 * 1024];

static int ReadToEnd(const char *name) {
    int fd = open(name, O_RDONLY);
    if (fd < 0) return 1;
    ssize_t got;
    while ((got = read(fd, Block, sizeof Block)) > 0) {
    }
    return close(fd) != 0 || got < 0;
}

int main(int argc, char **argv) {
    if (argc < 2) return 1;
    for (int i = 2; i < argc; ++i)
        if (ReadToEnd(argv[i]) != 0) return 1;
    static const char line[] = "floor\r\n";
    int fd = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return 1;
    int failed = write(fd, line, sizeof line - 1) != (ssize_t)(sizeof line - 1);
    return close(fd) != 0 || failed;
}
