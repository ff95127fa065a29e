/*
 * Starts the program as a child with its own arguments and environment, collects both output
 * streams until they close, then takes its exit status. The strings are prepared before the fork,
 * so the child has only to move descriptors, set its limits and exec. One poll loop serves both
 * pipes, since a child blocked on a full pipe would never end; for the same reason the wait comes
 * after the reading.
 */
#include "tests/app/run_program.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include <csignal>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sk::test_support {

namespace {

// Names in `set` are dropped from the inherited variables too, then appended, so a replaced
// variable stands in the list once.
std::vector<std::string> child_environment(const ProgramEnv& env) {
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        const std::string name = var.substr(0, var.find('='));
        bool drop = false;
        for (const auto& u : env.unset)
            drop = drop || u == name;
        for (const auto& s : env.set)
            drop = drop || s.first == name;
        if (!drop)
            vars.push_back(var);
    }
    for (const auto& s : env.set)
        vars.push_back(s.first + "=" + s.second);
    return vars;
}

} // namespace

ProgramRun run_program(const std::vector<std::string>& args, const ProgramEnv& env, unsigned limit_seconds) {
    std::vector<std::string> argv_strings{SK_PROGRAM};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<std::string> env_strings = child_environment(env);
    std::vector<char*> argv, envp;
    // These pointers lead into the strings themselves, so both string vectors must stay unchanged
    // until the exec.
    for (auto& a : argv_strings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env_strings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        close(out_pipe[0]);
        close(out_pipe[1]);
        close(err_pipe[0]);
        close(err_pipe[1]);
        if (env.file_size_limit != 0) {
            const rlimit limit{env.file_size_limit, env.file_size_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_IGN); // kept across exec
        }
        alarm(limit_seconds); // survives exec: the program itself is stopped when it runs on
        execve(argv[0], argv.data(), envp.data());
        // Reached when execve fails; 127 is what a shell gives for a command not found. _exit
        // skips the exit handlers and stdio buffers copied from the parent.
        _exit(127);
    }
    // While the parent holds a write end, read never reports end of file and the loop below would
    // not finish.
    close(out_pipe[1]);
    close(err_pipe[1]);
    ProgramRun run;
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open_fds = 2;
    while (open_fds > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                // poll passes over a negative descriptor, so the other stream can go on alone.
                fds[i].fd = -1;
                --open_fds;
            }
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.exited = WIFEXITED(status);
    run.exit_code = run.exited ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return run;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

} // namespace sk::test_support
