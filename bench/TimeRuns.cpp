// Times whole programs against each other: each command is started BATCH
// times in a row (posix_spawn, standard streams on /dev/null) and that batch
// is one sample; every round takes one sample of each command, the first
// command of a round moving by one each round, so the commands alternate.
// Prints, per command, the median time of one run over the rounds.
//
//   time_runs ROUNDS BATCH DIR : NAME PROGRAM ARGS... [: NAME PROGRAM ARGS...]...
//
// Every run happens in DIR. A run that does not exit with status 0 stops the
// timing with status 1, so that a failing program is never timed as a fast one.
// Output: one line per command, "NAME MEDIAN_MICROSECONDS".
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char **environ;

namespace {

struct Command {
    std::string Name;
    std::vector<char *> Argv;  // null-terminated
    std::vector<double> Samples;
};

// Runs the command once; false when it cannot be started or exits otherwise than with 0.
bool RunOnce(const Command &command, const posix_spawn_file_actions_t &actions) {
    pid_t pid;
    if (posix_spawn(&pid, command.Argv[0], &actions, nullptr, command.Argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 6 || strcmp(argv[4], ":") != 0) {
        fprintf(stderr, "usage: %s ROUNDS BATCH DIR : NAME PROGRAM ARGS... [: NAME PROGRAM ARGS...]...\n", argv[0]);
        return 2;
    }
    int rounds = atoi(argv[1]), batch = atoi(argv[2]);
    if (rounds < 1 || batch < 1 || chdir(argv[3]) != 0) {
        fprintf(stderr, "time_runs: bad rounds, batch or directory\n");
        return 2;
    }
    std::vector<Command> commands;
    for (int i = 4; i < argc; ++i) {
        if (strcmp(argv[i], ":") == 0) {
            if (i + 2 >= argc) {
                fprintf(stderr, "time_runs: a command needs a name and a program\n");
                return 2;
            }
            commands.push_back({argv[i + 1], {}, {}});
            ++i;
            continue;
        }
        commands.back().Argv.push_back(argv[i]);
    }
    for (Command &command : commands) command.Argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < commands.size(); ++k) {
            Command &command = commands[(static_cast<size_t>(round) + k) % commands.size()];
            auto start = std::chrono::steady_clock::now();
            for (int run = 0; run < batch; ++run) {
                if (!RunOnce(command, actions)) {
                    fprintf(stderr, "time_runs: %s did not run or did not exit with 0\n", command.Name.c_str());
                    return 1;
                }
            }
            std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
            command.Samples.push_back(spent.count() / batch);
        }
    }
    for (const Command &command : commands) printf("%s %.1f\n", command.Name.c_str(), Median(command.Samples));
    return 0;
}
