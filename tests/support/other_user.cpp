#include "support/other_user.h"

#include <filesystem>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace margrove::testing {

namespace {

constexpr uid_t Nobody = 65534;

bool runningAsRoot() {
    return ::geteuid() == 0;
}

} // namespace

int runInChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

bool becomeUnprivileged() {
    return !runningAsRoot() ||
           (::setgroups(0, nullptr) == 0 && ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0);
}

void handToUnprivileged(const std::string& path) {
    if (!runningAsRoot())
        return;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ignored))
        static_cast<void>(::lchown(entry.path().c_str(), Nobody, Nobody));
    static_cast<void>(::lchown(path.c_str(), Nobody, Nobody));
}

} // namespace margrove::testing
