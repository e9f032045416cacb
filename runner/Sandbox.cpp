/*
 * Builds the bwrap command line that a run is started with. FindBwrap gives the program to start,
 * and SandboxCommand joins the fixed isolation options, the host's system directories and the
 * paths of this one run. VisibleInSandbox answers from the same directory list that the command
 * binds, so a directory added there changes both the sandbox and the check.
 */
#include "runner/Sandbox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace runner {

namespace {

// The system's directories the sandbox shows read-only; a top-level link
// among them (/bin -> usr/bin on a merged /usr) is shown as the same link.
const char *const SystemDirectories[] = {"/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"};

// The few files of /etc a program's start may read.
const char *const SystemFiles[] = {"/etc/ld.so.cache", "/etc/ld.so.conf"};

// The words that show the system's directories and files, as they are on
// this host (looked at once: they do not change while the contest runs).
std::vector<std::string> SystemWords() {
    std::vector<std::string> words;
    for (const char *dir : SystemDirectories) {
        struct stat info {};
        // lstat looks at the link itself; stat would follow it and a merged /bin would be bound as
        // a directory. A directory this host lacks is skipped, because bwrap refuses to bind a
        // missing source.
        if (lstat(dir, &info) != 0) continue;
        if (S_ISLNK(info.st_mode)) {
            char target[PATH_MAX];
            const ssize_t length = readlink(dir, target, sizeof target - 1);
            if (length <= 0) continue;
            // readlink writes no terminating zero, so the text is built from the returned length.
            words.insert(words.end(), {"--symlink", std::string(target, static_cast<std::size_t>(length)), dir});
        } else if (S_ISDIR(info.st_mode)) {
            words.insert(words.end(), {"--ro-bind", dir, dir});
        }
    }
    for (const char *file : SystemFiles) {
        struct stat info {};
        if (stat(file, &info) == 0 && S_ISREG(info.st_mode)) words.insert(words.end(), {"--ro-bind", file, file});
    }
    return words;
}

}  // namespace

std::string FindBwrap() {
    const char *path = std::getenv("PATH");
    std::string list = path ? path : "/usr/bin:/bin";
    std::size_t from = 0;
    // The bound is inclusive so that the last entry is handled like the others. For
    // "/usr/bin:/bin", 13 characters, from goes 0, 9, 14, and 14 ends the loop.
    while (from <= list.size()) {
        std::size_t colon = list.find(':', from);
        if (colon == std::string::npos) colon = list.size();
        std::string dir = list.substr(from, colon - from);
        from = colon + 1;
        // An empty or relative entry would make the result depend on the current directory.
        if (dir.empty() || dir[0] != '/') continue;
        const std::string candidate = dir + "/bwrap";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

std::string ProgramInside(const std::string &name) { return "/program/" + name; }

std::vector<std::string> SandboxCommand(const std::string &bwrap, const std::string &guard, const std::string &program,
                                        const std::string &programName, const std::string &work) {
    // Looked up on the first call and kept; the language makes this initialisation safe when
    // several threads arrive at once.
    static const std::vector<std::string> system = SystemWords();
    // bwrap takes its options in order: --clearenv has to precede --setenv, or the PATH given here
    // would be wiped as well.
    std::vector<std::string> words = {bwrap,           "--unshare-user", "--uid",           "65534",
                                      "--gid",         "65534",          "--unshare-ipc",   "--unshare-pid",
                                      "--unshare-net", "--unshare-uts",  "--unshare-cgroup-try",
                                      "--cap-drop",    "ALL",            "--die-with-parent", "--new-session",
                                      "--clearenv",    "--setenv",       "PATH",            "/usr/bin:/bin"};
    words.insert(words.end(), system.begin(), system.end());
    // Only the working directory is bound writable from the host. The closing "--" ends bwrap's
    // options, so the words the caller appends are taken as the command to run.
    words.insert(words.end(), {"--proc", "/proc", "--dev", "/dev", "--tmpfs", "/tmp", "--ro-bind", guard, GuardInside,
                               "--ro-bind", program, ProgramInside(programName), "--bind", work, WorkInside,
                               "--chdir", WorkInside, "--"});
    return words;
}

bool VisibleInSandbox(const std::string &path) {
    for (const char *dir : SystemDirectories) {
        // The slash keeps the match to whole names: /usr/bin/env matches "/usr/", /usrlocal/env
        // does not. The comparison is on text alone, hence the need for a resolved path.
        const std::string prefix = std::string(dir) + "/";
        if (path.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

}  // namespace runner
