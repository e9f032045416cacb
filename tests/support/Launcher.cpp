#include "support/Launcher.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace {

// WINDOWS_BUILD, WINE_PROGRAM and WINE_PREFIX come from the build: empty
// unless it was configured with a Windows cross build.
void NeedWindowsBuild() {
    if (std::string_view(WINDOWS_BUILD).empty())
        throw std::runtime_error("CHECKER_HOST=windows, but this build was configured without CHECKER_WINDOWS_BUILD");
}

}  // namespace

Host HostUnderTest() {
    const char *host = std::getenv("CHECKER_HOST");
    return host != nullptr && std::string_view(host) == "windows" ? Host::Windows : Host::Posix;
}

std::string ProgramUnderTest() {
    if (HostUnderTest() == Host::Posix) return CHECKER_BINARY;
    return WindowsBuildFile("checker.exe");
}

std::string ReportProgram() {
    if (HostUnderTest() == Host::Posix) return GRADE_REPORT_BINARY;
    return WindowsBuildFile("report/grade-report.exe");
}

std::string WindowsBuildFile(const std::string &name) {
    NeedWindowsBuild();
    return std::string(WINDOWS_BUILD) + "/" + name;
}

std::string BuiltProgram(const std::string &target) {
    const std::filesystem::path checker = ProgramUnderTest();
    return (checker.parent_path() / (target + checker.extension().string())).string();
}

Launch::Launch(const std::string &path, const std::string &argv0, const std::vector<std::string> &arguments) {
    if (HostUnderTest() == Host::Posix) {
        program_ = path;
        arguments_ = {argv0};
    } else {
        NeedWindowsBuild();
        program_ = WINE_PROGRAM;
        arguments_ = {program_, path};
        // A UTF-8 locale, so that Wine takes a path with letters outside ASCII
        // (the Windows locale stays en-US, code page 1252).
        environment_ = {std::string("WINEPREFIX=") + WINE_PREFIX, "WINEDEBUG=-all", "LC_ALL=C.UTF-8"};
        if (const char *home = std::getenv("HOME")) environment_.push_back(std::string("HOME=") + home);
    }
    arguments_.insert(arguments_.end(), arguments.begin(), arguments.end());
    for (std::string &argument : arguments_) argv_.push_back(argument.data());
    argv_.push_back(nullptr);
    for (std::string &setting : environment_) envp_.push_back(setting.data());
    envp_.push_back(nullptr);
}
