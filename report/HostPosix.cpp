// The report's host services on POSIX systems (see Host.h).
#include "report/Host.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string_view>

namespace report::host {

namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

// The words for a file that is not a regular one.
std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a file";
}

// A read that failed so.
FileRead Fault(ReadFault fault, std::string detail = "") {
    FileRead read;
    read.Fault = fault;
    read.Detail = std::move(detail);
    return read;
}

// What a failed open means: a link is ELOOP under O_NOFOLLOW.
FileRead OpenFailure(int error) {
    switch (error) {
        case ENOENT: return Fault(ReadFault::Missing);
        case ELOOP: return Fault(ReadFault::Link);
        case EACCES:
        case EPERM: return Fault(ReadFault::PermissionDenied);
        case ENXIO: {  // a socket, or a device without its hardware
            FileRead read = Fault(ReadFault::NotRegular);
            read.Kind = "a socket or device";
            return read;
        }
        default: return Fault(ReadFault::Failed, std::strerror(error));
    }
}

// Reads an open descriptor whole, after checking on the descriptor itself
// that it is a regular file of at most cap bytes; never more than cap + 1
// bytes are read, whatever the file grows to meanwhile.
FileRead ReadOpenFile(int fd, std::size_t cap) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return Fault(ReadFault::Failed, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) {
        FileRead read = Fault(ReadFault::NotRegular);
        read.Kind = KindOf(info.st_mode);
        return read;
    }
    FileRead read;
    if (static_cast<unsigned long long>(info.st_size) > cap) {
        read.Fault = ReadFault::TooLarge;
        read.Size = static_cast<unsigned long long>(info.st_size);
        return read;
    }
    read.Bytes.resize(cap + 1);
    std::size_t got = 0;
    while (got < read.Bytes.size()) {
        ssize_t n = ::read(fd, read.Bytes.data() + got, read.Bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fault(ReadFault::Failed, std::strerror(errno));
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > cap) {
        read.Fault = ReadFault::TooLarge;
        read.Size = got;
        read.Bytes.clear();
        return read;
    }
    read.Bytes.resize(got);
    return read;
}

// Reading never waits on a FIFO or device, and never makes one the
// controlling terminal.
constexpr int ReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Tells apart the temporary files of one process.
std::atomic<unsigned> TemporaryCounter{0};

// The temporary file being written, for the interrupt: a path in a fixed
// buffer, so that the handler only reads memory and calls unlink.
char PendingTemporary[4096];

void RemovePendingAndEnd(int signal) {
    if (PendingTemporary[0] != '\0') unlink(PendingTemporary);
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
    raise(signal);
}

// Ctrl-C, a hang-up or a termination while a replacement is written removes
// its temporary file, then ends the process by that signal as before. A
// signal the caller ignored stays ignored.
void RemoveTemporaryOnInterrupt(const std::string &temporary) {
    if (temporary.size() >= sizeof PendingTemporary) return;
    std::memcpy(PendingTemporary, temporary.c_str(), temporary.size() + 1);
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = RemovePendingAndEnd;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

void ForgetTemporary() { PendingTemporary[0] = '\0'; }

// Writes every byte, again after a short write or an interrupted one.
bool WriteAll(int fd, std::string_view bytes, std::string &error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "nothing written";
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The directory part of a path, "." for a bare name.
std::string DirectoryOf(const std::string &path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool CommandLineArguments(int argc, char **argv, std::vector<std::string> &arguments, std::string &) {
    arguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
    return true;
}

bool IsPathSeparator(char c) { return c == '/'; }

std::filesystem::path PathOf(const std::string &text) { return text; }

std::string TextOf(const std::filesystem::path &path) { return path.string(); }

// The standard streams' own buffers write through to descriptors 1 and 2
// (the caller turns off their sync with stdio).
std::streambuf &StandardOutput() { return *std::cout.rdbuf(); }

std::streambuf &StandardError() { return *std::cerr.rdbuf(); }

FileRead ReadEntryNoFollow(const std::string &directory, const std::string &name, std::size_t cap) {
    Descriptor dir(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) {
        FileRead read = OpenFailure(errno);
        read.OfDirectory = true;
        return read;
    }
    Descriptor file(openat(dir.Get(), name.c_str(), ReadFlags | O_NOFOLLOW));
    if (file.Get() < 0) return OpenFailure(errno);
    return ReadOpenFile(file.Get(), cap);
}

FileRead ReadUserFile(const std::string &path, std::size_t cap) {
    Descriptor file(open(path.c_str(), ReadFlags));
    if (file.Get() < 0) {
        FileRead read = OpenFailure(errno);
        if (read.Fault == ReadFault::Link) read = Fault(ReadFault::Failed, "too many levels of symbolic links");
        return read;
    }
    return ReadOpenFile(file.Get(), cap);
}

bool ListDirectory(const std::string &directory, std::vector<std::string> &names, std::string &error) {
    names.clear();
    DIR *dir = opendir(directory.c_str());
    if (!dir) {
        error = std::strerror(errno);
        return false;
    }
    errno = 0;
    while (const dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
        errno = 0;
    }
    const int failure = errno;
    closedir(dir);
    if (failure != 0) {
        error = std::strerror(failure);
        return false;
    }
    return true;
}

std::string Identity(const std::string &path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return "";
    return std::to_string(static_cast<unsigned long long>(info.st_dev)) + ":" +
           std::to_string(static_cast<unsigned long long>(info.st_ino));
}

Replacement::Replacement(const std::string &target)
    : target_(target),
      temporary_(target + "." + std::to_string(getpid()) + "-" + std::to_string(TemporaryCounter++) + ".tmp") {
    RemoveTemporaryOnInterrupt(temporary_);
    handle_ = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (handle_ < 0) {
        error_ = std::strerror(errno);
        ForgetTemporary();
    }
}

Replacement::~Replacement() { Discard(); }

void Replacement::Discard() {
    if (handle_ < 0) return;
    close(static_cast<int>(handle_));
    unlink(temporary_.c_str());
    ForgetTemporary();
    handle_ = -1;
}

bool Replacement::Write(const char *bytes, std::size_t size) {
    if (handle_ < 0 || !error_.empty()) return false;
    if (WriteAll(static_cast<int>(handle_), std::string_view(bytes, size), error_)) return true;
    Discard();
    return false;
}

bool Replacement::Commit() {
    if (handle_ < 0 || !error_.empty()) return false;
    const int fd = static_cast<int>(handle_);
    if (fsync(fd) != 0) {
        error_ = std::strerror(errno);
        Discard();
        return false;
    }
    handle_ = -1;
    if (close(fd) != 0) {
        error_ = std::strerror(errno);
        unlink(temporary_.c_str());
        ForgetTemporary();
        return false;
    }
    const bool renamed = rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!renamed) {
        error_ = std::strerror(errno);
        unlink(temporary_.c_str());
    }
    ForgetTemporary();
    if (!renamed) return false;
    // The new name is durable once its directory is.
    Descriptor dir(open(DirectoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) fsync(dir.Get());
    return true;
}

void TreatBrokenPipeAsFailure() { signal(SIGPIPE, SIG_IGN); }

}  // namespace report::host
