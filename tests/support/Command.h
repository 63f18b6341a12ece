// Runs a shell command and collects what it writes to stdout, with its exit
// status (-1 when it did not exit normally or could not be started).
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct CommandRun {
    std::string output;
    int status = -1;
};

inline CommandRun runCommand(const std::string& command) {
    CommandRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
