#pragma once
// Starts a program for a test so that it cannot outlive the test: the child leads a process group
// of its own (what it starts in turn stays in that group, so one signal to the group ends them
// all), and the kernel kills it when the test process dies, also when the test is killed
// without a chance to clean up (a time-out of the test runner).
//
// The kernel sends that parent-death signal when the *thread* that started the child ends, not
// the process: every child is therefore started by one thread that lives as long as the process.

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

struct SpawnRequest {
    std::vector<std::string> argv;  // argv[0] is the program's path (no PATH search)
    std::string workDir;            // empty: ours
    std::vector<std::string> env;   // the child's whole environment, "NAME=value"
    int input = -1;                 // becomes standard input; -1: /dev/null
    int output = -1;                // becomes standard output; -1: ours
    int error = -1;                 // becomes standard error; -1: ours
    std::string outputFile;         // when set, standard output and error append to it
};

// Our environment with the entries of `extra` added; an entry of `extra` replaces ours of the
// same name (of two entries the first would win).
inline std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const auto& x : extra) replaced = replaced || x.compare(0, name.size(), name) == 0;
        if (!replaced) out.push_back(entry);
    }
    for (const auto& e : extra) out.push_back(e);
    return out;
}

namespace detail {

// The one thread that starts every child; it is never stopped, so the parent-death signal fires
// only when the process ends.
class Spawner {
public:
    static Spawner& instance() {
        // Never destroyed: a child may be started while the process is ending.
        static Spawner* spawner = new Spawner();
        return *spawner;
    }

    // Runs the job on the spawning thread and returns its result.
    pid_t run(const std::function<pid_t()>& job) {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !job_; });
        job_ = &job;
        done_ = false;
        ready_.notify_all();
        ready_.wait(lock, [&] { return done_; });
        job_ = nullptr;
        ready_.notify_all();
        return result_;
    }

private:
    Spawner() {
        std::thread([this] {
            std::unique_lock lock(mutex_);
            for (;;) {
                ready_.wait(lock, [&] { return job_ && !done_; });
                result_ = (*job_)();
                done_ = true;
                ready_.notify_all();
            }
        }).detach();
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    const std::function<pid_t()>* job_ = nullptr;
    bool done_ = false;
    pid_t result_ = -1;
};

// In the child, before exec. It shares the parent's memory (vfork): it only makes system calls,
// writes nothing the parent reads, and never returns.
[[noreturn]] inline void becomeChild(pid_t parent, const SpawnRequest& r, char* const* argv,
                                     char* const* envp, int report) {
    auto fail = [report](int err) {
        [[maybe_unused]] ssize_t n = ::write(report, &err, sizeof err);
        ::_exit(127);
    };
    if (::setpgid(0, 0) != 0) fail(errno);
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) fail(errno);
    // The parent may have died before the line above: nobody would kill us then.
    if (::getppid() != parent) ::_exit(127);
    // Nothing blocked or ignored, whatever our threads do with their signals.
    struct sigaction dfl = {};
    dfl.sa_handler = SIG_DFL;
    for (int s = 1; s < NSIG; ++s)
        if (s != SIGKILL && s != SIGSTOP) ::sigaction(s, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    const int in = r.input >= 0 ? r.input : ::open("/dev/null", O_RDONLY);
    if (in < 0 || ::dup2(in, 0) < 0) fail(errno);
    if (!r.outputFile.empty()) {
        const int out = ::open(r.outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (out < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) fail(errno);
    } else {
        if (r.output >= 0 && ::dup2(r.output, 1) < 0) fail(errno);
        if (r.error >= 0 && ::dup2(r.error, 2) < 0) fail(errno);
    }
    if (!r.workDir.empty() && ::chdir(r.workDir.c_str()) != 0) fail(errno);
    // The test's own sockets and pipes must not stay open in the child: a pipe held by a child
    // never reports its end, a listening port held by one stays taken.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execve(argv[0], argv, envp);
    fail(errno);
    ::_exit(127);
}

}  // namespace detail

// Starts the program; returns its id (also its process group's), or -1 with errno set when it
// could not be started.
inline pid_t spawnOwned(const SpawnRequest& r) {
    if (r.argv.empty()) {
        errno = EINVAL;
        return -1;
    }
    // Everything the child needs is built before the vfork: the child may not allocate.
    std::vector<char*> argv;
    for (const auto& a : r.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : r.env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return -1;
    const pid_t parent = ::getpid();
    int forkError = 0;  // errno is the spawning thread's own
    const pid_t pid = detail::Spawner::instance().run([&]() -> pid_t {
        // vfork, not fork: a fork copies the page tables of the whole process (a test with a
        // sanitizer holds hundreds of megabytes), and then every page either side writes until
        // the exec, and tests start a tool several times a second. The child borrows our memory
        // until its exec, and so runs no handler of ours meanwhile: every signal is held until
        // it has set every handler back to the default.
        sigset_t all, before;
        sigfillset(&all);
        ::pthread_sigmask(SIG_SETMASK, &all, &before);
        const pid_t child = ::vfork();
        if (child == 0) detail::becomeChild(parent, r, argv.data(), envp.data(), report[1]);
        forkError = errno;
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return child;
    });
    ::close(report[1]);
    if (pid < 0) {
        ::close(report[0]);
        errno = forkError;
        return -1;
    }
    // Also set here, so that the group exists whatever the child has done so far.
    ::setpgid(pid, pid);
    // The report pipe closes on a successful exec; an error number arrives otherwise.
    int err = 0;
    ssize_t n;
    do {
        n = ::read(report[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    if (n > 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        errno = err;
        return -1;
    }
    return pid;
}

// Ends the whole process group of a child started by spawnOwned. Call it while the child has
// not been reaped yet (it is running, or a zombie): only then is the group's id surely still
// its own and not some later process's.
inline void killGroup(pid_t pid, int sig = SIGKILL) {
    if (pid > 0) ::kill(-pid, sig);
}

}  // namespace testsupport
