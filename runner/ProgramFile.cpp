/*
 * Checks a contestant's program file and makes a copy of it. TakeProgram examines the name in its
 * directory, opens it without following a link, judges its first bytes through StartComplaint and,
 * when there is no complaint, has CopyTo write the copy. The later checks and the copy share one
 * descriptor, so they concern the same file even if the name is replaced meanwhile. CopyTo holds
 * ProgramWriteLock while the copy is open for writing; RunOnce holds it while starting a child.
 */
#include "runner/ProgramFile.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "runner/Sandbox.h"

namespace runner {

namespace {

// The largest program copied (far more than any contestant's).
constexpr off_t MaxProgramBytes = 256 << 20;

// The first bytes of a file, for its kind.
constexpr std::size_t HeadBytes = 256;

// This machine's ELF class and machine, from run-contest's own executable.
bool OwnElfKind(unsigned char &elfClass, std::uint16_t &machine) {
    const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // The 64-bit header serves either class: e_ident and e_machine lie at the same offsets in a
    // 32-bit file, within its first 20 bytes.
    Elf64_Ehdr header {};
    const bool read = pread(fd, &header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
    close(fd);
    if (!read) return false;
    elfClass = header.e_ident[EI_CLASS];
    machine = header.e_machine;
    return true;
}

// Why a file that starts with head cannot start in the sandbox, or "".
std::string StartComplaint(const std::string &head, bool sandboxed) {
    // 20 bytes reach the end of the machine field, 2 bytes at offset 18. The literal is split
    // because E is a hexadecimal digit and would join the escape.
    if (head.size() >= 20 && head.compare(0, 4, "\x7f" "ELF") == 0) {
        unsigned char elfClass = 0, ownClass = 0;
        std::uint16_t machine = 0, ownMachine = 0;
        elfClass = static_cast<unsigned char>(head[EI_CLASS]);
        std::memcpy(&machine, head.data() + 18, sizeof machine);
        if (OwnElfKind(ownClass, ownMachine) && (elfClass != ownClass || machine != ownMachine))
            return "an executable for another kind of machine (ELF machine " + std::to_string(machine) + ")";
        return "";
    }
    if (head.compare(0, 2, "#!") == 0) {
        // For "#! /bin/sh -e", from is 3 and end is 10, which gives /bin/sh. A first word that
        // runs past the bytes in head has no end and is refused.
        std::size_t from = head.find_first_not_of(" \t", 2);
        std::size_t end = from == std::string::npos ? std::string::npos : head.find_first_of(" \t\n", from);
        if (from == std::string::npos || end == std::string::npos) return "a script whose first line names no interpreter";
        const std::string interpreter = head.substr(from, end - from);
        char resolved[PATH_MAX];
        if (interpreter[0] != '/' || !realpath(interpreter.c_str(), resolved) || access(resolved, X_OK) != 0)
            return "a script whose interpreter " + interpreter + " is not there";
        if (sandboxed && !VisibleInSandbox(resolved))
            return "a script whose interpreter " + interpreter + " is not in the sandbox";
        return "";
    }
    return "neither an executable of this machine nor a script";
}

// Copies from fd to a new file at path; false with errno set.
bool CopyTo(int fd, const std::string &path) {
    std::lock_guard<std::mutex> hold(ProgramWriteLock());
    unlink(path.c_str());
    const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (out < 0) return false;
    char block[1 << 16];
    off_t at = 0;
    ssize_t got = 0;
    while ((got = pread(fd, block, sizeof block, at)) > 0) {
        if (write(out, block, static_cast<std::size_t>(got)) != got) break;
        at += got;
    }
    const int saved = errno;
    // got is 0 only when the end of the file was reached: a failed read leaves -1, and a short
    // write leaves the loop with got still positive.
    const bool whole = got == 0 && fchmod(out, 0555) == 0;
    close(out);
    errno = saved;
    return whole;
}

}  // namespace

std::mutex &ProgramWriteLock() {
    static std::mutex lock;
    return lock;
}

ProgramCheck TakeProgram(int directoryFd, const std::string &name, const std::string &copyPath, bool sandboxed) {
    ProgramCheck check;
    struct stat info {};
    if (fstatat(directoryFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return check;
        check.State = ProgramState::Unusable;
        check.Problem = std::string("cannot be examined: ") + std::strerror(errno);
        return check;
    }
    // Set ahead of the checks, so that the early returns below report Unusable; only an empty
    // Problem at the end turns it into Ready.
    check.State = ProgramState::Unusable;
    if (S_ISLNK(info.st_mode)) {
        check.Problem = "a link, not the program itself";
        return check;
    }
    if (S_ISDIR(info.st_mode)) {
        check.Problem = "a directory, not a program";
        return check;
    }
    if (!S_ISREG(info.st_mode)) {
        check.Problem = "not a regular file";
        return check;
    }
    // The name may have changed since fstatat: O_NOFOLLOW refuses a new link, O_NONBLOCK keeps a
    // FIFO from blocking the open, and fstat then judges the opened file itself.
    const int fd = openat(directoryFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat opened {};
    if (fd < 0 || fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        check.Problem = std::string("cannot be read: ") + std::strerror(errno);
        if (fd >= 0) close(fd);
        return check;
    }
    if ((opened.st_mode & 0111) == 0) {
        check.Problem = "not executable (no x permission)";
    } else if (opened.st_size > MaxProgramBytes) {
        check.Problem = "larger than 256 MiB";
    } else {
        char head[HeadBytes];
        const ssize_t got = pread(fd, head, sizeof head, 0);
        // An empty file or a failed read gives an empty head, which StartComplaint refuses as
        // neither kind.
        check.Problem = StartComplaint(std::string(head, got > 0 ? static_cast<std::size_t>(got) : 0), sandboxed);
        if (check.Problem.empty() && !CopyTo(fd, copyPath))
            check.Problem = std::string("cannot be copied: ") + std::strerror(errno);
    }
    close(fd);
    if (check.Problem.empty()) check.State = ProgramState::Ready;
    return check;
}

}  // namespace runner
