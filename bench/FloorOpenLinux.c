/* The floor's look-then-open on Linux: the name opened as a path only, the
 * file looked at, then a regular file opened through /proc/self/fd, so that
 * what was looked at is what is opened. */
#define _GNU_SOURCE /* O_PATH */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FloorOpen.h"

/* /proc/self/fd as a path only, opened at the first look; -1 without it. */
static int DescriptorDirectory = -2;

int OpenLookedAt(const char *name) {
    if (DescriptorDirectory == -2) DescriptorDirectory = open("/proc/self/fd", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (DescriptorDirectory < 0) return -1;
    int path = open(name, O_PATH | O_CLOEXEC);
    if (path < 0) return -1;
    struct stat info;
    int fd = -1;
    if (fstat(path, &info) == 0 && S_ISREG(info.st_mode)) {
        char entry[16];
        snprintf(entry, sizeof entry, "%d", path);
        fd = openat(DescriptorDirectory, entry, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    close(path);
    return fd;
}
