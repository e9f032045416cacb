/* The floor's look-then-open on other POSIX hosts: the name looked at with
 * stat, opened, and the open file looked at again with fstat. */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FloorOpen.h"

int OpenLookedAt(const char *name) {
    struct stat info;
    if (stat(name, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    int fd = open(name, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return -1;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}
