#include "runner/Replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>

namespace runner {

namespace {

// Tries of a fresh temporary name when one is taken (by a planted file).
constexpr int NameTries = 20;

// A temporary name of this process no other call uses: "name.<pid>-<n>.tmp".
std::string TemporaryName(const std::string &name) {
    static std::atomic<unsigned long> counter{0};
    return name + "." + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
}

// Makes the temporary, fills it by fill(fd), syncs it when asked and renames
// it over name; the temporary is removed when any step fails.
bool Replace(int directoryFd, const std::string &name, const std::function<bool(int)> &fill, Sync sync,
             std::string &error) {
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < NameTries && fd < 0; ++attempt) {
        temporary = TemporaryName(name);
        fd = openat(directoryFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = name + ": no temporary file: " + std::strerror(errno);
        return false;
    }
    bool written = fill(fd) && (sync == Sync::No || fsync(fd) == 0);
    int saved = errno;
    if (close(fd) != 0 && written) {
        written = false;
        saved = errno;
    }
    if (written && renameat(directoryFd, temporary.c_str(), directoryFd, name.c_str()) == 0) return true;
    if (written) saved = errno;
    unlinkat(directoryFd, temporary.c_str(), 0);
    error = name + ": " + std::strerror(saved);
    return false;
}

// Writes all of size bytes at data to fd.
bool WriteAll(int fd, const char *data, std::size_t size) {
    while (size > 0) {
        const ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace

bool ReplaceWithBytes(int directoryFd, const std::string &name, const std::string &bytes, Sync sync,
                      std::string &error) {
    return Replace(directoryFd, name, [&](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); }, sync, error);
}

bool ReplaceWithFile(int directoryFd, const std::string &name, const std::string &source, std::uint64_t limit,
                     Sync sync, std::string &error) {
    const int in = open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) {
        error = name + ": the run's output cannot be read: " + std::strerror(errno);
        return false;
    }
    const bool replaced = Replace(
        directoryFd, name,
        [&](int fd) {
            char block[1 << 16];
            std::uint64_t left = limit;
            while (left > 0) {
                const ssize_t got = read(in, block, left < sizeof block ? static_cast<std::size_t>(left) : sizeof block);
                if (got < 0 && errno == EINTR) continue;
                if (got < 0) return false;
                if (got == 0) return true;
                if (!WriteAll(fd, block, static_cast<std::size_t>(got))) return false;
                left -= static_cast<std::uint64_t>(got);
            }
            return true;
        },
        sync, error);
    close(in);
    return replaced;
}

}  // namespace runner
