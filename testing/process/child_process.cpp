#include "testing/process/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace kelvane_testing::process {

ProcessResult run_process(const std::filesystem::path& program, const ProcessOptions& options) {
    ProcessResult result;
    int err[2];
    if (::pipe(err) != 0)
        return result;
    // Prepared before fork: the child may only make async-signal-safe calls.
    std::vector<std::string> args_storage{program.string()};
    args_storage.insert(args_storage.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv;
    for (auto& a : args_storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(err[0]);
        ::dup2(err[1], 2);
        int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
        }
        for (const auto& name : options.unset)
            ::unsetenv(name.c_str());
        for (const auto& [name, value] : options.environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(err[1]);
    if (pid < 0) {
        ::close(err[0]);
        return result;
    }
    // Standard error is drained on a thread of its own so the child never blocks on a full pipe.
    std::thread reader([&] {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(err[0], buffer, sizeof(buffer))) > 0)
            result.standard_error.append(buffer, static_cast<std::size_t>(n));
    });
    if (options.while_running)
        options.while_running(pid);
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + options.timeout;
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            result.timed_out = true;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    reader.join();
    ::close(err[0]);
    if (WIFEXITED(status))
        result.exit_status = WEXITSTATUS(status);
    return result;
}

}  // namespace kelvane_testing::process
