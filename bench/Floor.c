/* The floor of a whole checker run: the least a program can do that reads
 * the same files. It opens each file named after the output, reads it to the
 * end in 128 KiB blocks and closes it, then writes a few bytes to the output.
 * With --durable it writes them as the checker writes its grade file: under
 * a temporary name, synced, renamed over the output, and the directory
 * synced, so that the cost of making a result durable can be told apart.
 * With --stat it also looks at each file before it is opened for reading, as
 * a checker must, so that a device or FIFO put in a file's place is never
 * opened: on Linux as the checker's host layer does it (the name opened as a
 * path only, looked at with fstat, then opened through /proc/self/fd, so a
 * file swapped in meanwhile is never the one opened); elsewhere the name
 * with stat and the open file with fstat. Together with --durable that is
 * the least a checker's own run can cost. bench/run.sh times the checker
 * and the stock programs against all of them.
 *
 *   bench_floor [--durable] [--stat] OUTPUT FILE...
 *
 * Exit status 0, or 1 when a file cannot be opened, read or written. */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FloorOpen.h"

static unsigned char Block[128 * 1024];

/* Whether each file is looked at before it is opened (--stat). */
static int LookAtFiles;

/* Opens a file for reading; with --stat only a regular file, seen as one
 * before it is opened, as the checker's host layer opens it (FloorOpen.h). */
static int OpenToRead(const char *name) { return LookAtFiles ? OpenLookedAt(name) : open(name, O_RDONLY); }

static int ReadToEnd(const char *name) {
    int fd = OpenToRead(name);
    if (fd < 0) return 1;
    ssize_t got;
    while ((got = read(fd, Block, sizeof Block)) > 0) {
    }
    return close(fd) != 0 || got < 0;
}

static int WriteLine(int fd) {
    static const char line[] = "floor\r\n";
    return write(fd, line, sizeof line - 1) != (ssize_t)(sizeof line - 1);
}

static int WritePlain(const char *output) {
    int fd = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return 1;
    int failed = WriteLine(fd);
    return close(fd) != 0 || failed;
}

/* The output is a name in the current directory, as the grade file is. */
static int WriteDurable(const char *output) {
    char temporary[4096];
    if (snprintf(temporary, sizeof temporary, "%s.%ld.tmp", output, (long)getpid()) >= (int)sizeof temporary) return 1;
    int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return 1;
    int failed = WriteLine(fd) || fsync(fd) != 0;
    failed = close(fd) != 0 || failed;
    if (failed || rename(temporary, output) != 0) return 1;
    int directory = open(".", O_RDONLY | O_DIRECTORY);
    if (directory < 0) return 1;
    failed = fsync(directory) != 0;
    return close(directory) != 0 || failed;
}

int main(int argc, char **argv) {
    int durable = 0, first = 1;
    for (; first < argc && strncmp(argv[first], "--", 2) == 0; ++first) {
        if (strcmp(argv[first], "--durable") == 0)
            durable = 1;
        else if (strcmp(argv[first], "--stat") == 0)
            LookAtFiles = 1;
        else
            return 1;
    }
    if (first >= argc) return 1;
    const char *output = argv[first];
    for (int i = first + 1; i < argc; ++i)
        if (ReadToEnd(argv[i]) != 0) return 1;
    return durable ? WriteDurable(output) : WritePlain(output);
}
