/*
 * Runs one child process per argument list and ties their lives to this process through pidfds and
 * pipes. start() forks them in spawn(), may hold in wait_started() until each has written its
 * byte, and only then starts the thread that runs watch(). From there the watcher alone changes
 * children_, until the destructor has joined it and end_all() takes over; nothing locks the list,
 * so that order has to hold. take_started_report() and then report_started() are the child's side
 * of the same pipe.
 */
#include "host/monitors/saver_group.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/live/stop_signal.h"

extern char** environ;

namespace host::monitors {

namespace {

int open_pidfd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// A child killed by SIGKILL reads "signal 9"; one whose execve failed in spawn() reads "exit
// status 127".
std::string describe(int status) {
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  return "status " + std::to_string(status);
}

}  // namespace

std::unique_ptr<SaverGroup> SaverGroup::start(
    const std::string& program, const std::vector<std::vector<std::string>>& arguments,
    std::string& error, std::optional<std::chrono::milliseconds> start_wait) {
  std::unique_ptr<SaverGroup> group(new SaverGroup());
  if (::pipe2(group->stop_pipe_, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return nullptr;
  }
  for (const std::vector<std::string>& list : arguments) {
    if (!group->spawn(program, list, error)) return nullptr;  // the destructor ends the rest
  }
  // This has to come before the watcher exists: a child that dies here becomes an error for the
  // caller, while the watcher would answer the same death by requesting the end of the run and
  // signalling this process.
  if (start_wait && !group->wait_started(*start_wait, error)) return nullptr;
  group->watcher_ = std::thread([raw = group.get()] { raw->watch(); });
  return group;
}

int SaverGroup::take_started_report() {
  const char* named = std::getenv(started_variable);
  if (named == nullptr) return -1;
  char* end = nullptr;
  const long number = std::strtol(named, &end, 10);
  // Takes only a whole decimal number from 3 to 65535 that is an open descriptor here: "7" passes
  // if 7 is open, "7x" fails at the x, and "2" would be stderr.
  const bool valid = end != named && *end == '\0' && number > 2 && number < 65536 &&
                     ::fcntl(static_cast<int>(number), F_GETFD) >= 0;
  ::unsetenv(started_variable);
  if (!valid) return -1;
  const int descriptor = static_cast<int>(number);
  // A program this one starts anew (the embedded mode at a new size) must not inherit it.
  ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);
  return descriptor;
}

void SaverGroup::report_started(int& descriptor) {
  if (descriptor < 0) return;
  const char word = 's';
  // A group that no longer listens is no reason to stop drawing.
  while (::write(descriptor, &word, 1) < 0 && errno == EINTR) {
  }
  ::close(descriptor);
  // A second call then returns at the top instead of writing to a number that may since have been
  // reused.
  descriptor = -1;
}

bool SaverGroup::wait_started(std::chrono::milliseconds limit, std::string& error) {
  // One deadline serves all children and is not extended by reports or interrupted polls: with a
  // limit of 5000 ms and a first report after 3000, the rest have 2000 left.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::vector<pollfd> fds;
  for (;;) {
    fds.clear();
    for (const Child& child : children_) {
      if (child.started >= 0) fds.push_back({child.started, POLLIN, 0});
    }
    if (fds.empty()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    // Besides ending the wait, this keeps a negative number from poll, which would take it as no
    // limit.
    if (left <= 0) {
      error = "a saver for another monitor did not show its first picture within " +
              std::to_string(limit.count()) + " ms";
      return false;
    }
    if (::poll(fds.data(), fds.size(), static_cast<int>(left)) < 0 && errno != EINTR) {
      error = std::string("cannot wait for the savers of the other monitors: ") +
              std::strerror(errno);
      return false;
    }
    for (Child& child : children_) {
      if (child.started < 0) continue;
      // Asking each descriptor again with a zero timeout saves matching fds to children by index,
      // and the read below cannot block.
      pollfd probe{child.started, POLLIN, 0};
      if (::poll(&probe, 1, 0) != 1) continue;
      char word = 0;
      const ssize_t got = ::read(child.started, &word, 1);
      if (got < 0 && errno == EINTR) continue;
      ::close(child.started);
      child.started = -1;
      if (got != 1) {
        // The writing end closed without a word: the child ended (or could not start).
        error = "a saver for another monitor ended before it showed its first picture";
        return false;
      }
    }
  }
}

std::string SaverGroup::this_program() {
  char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  return std::string(path, static_cast<std::size_t>(length));
}

bool SaverGroup::spawn(const std::string& program, const std::vector<std::string>& arguments,
                       std::string& error) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into words, so they are taken only once that vector has its final size.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int started[2] = {-1, -1};
  if (::pipe2(started, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  // The environment is made before the fork: the child may only make async-signal-safe
  // calls until it execs.
  const std::string prefix = std::string(started_variable) + "=";
  std::vector<std::string> variables;
  // An inherited entry of the same name is dropped, so that the child finds only its own
  // descriptor: with SPIEGELFLUG_STARTED_FD=5 here and a new writing end of 9, it sees just 9.
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0) variables.emplace_back(*entry);
  }
  variables.push_back(prefix + std::to_string(started[1]));
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    error = std::string("cannot start a saver for another monitor: ") + std::strerror(errno);
    ::close(started[0]);
    ::close(started[1]);
    return false;
  }
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec. The child must not outlive this
    // process, even when it dies before the prctl took effect.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(0);
    // A signal mask survives exec, so stop signals blocked in this process would otherwise stay
    // blocked in the child, and the SIGTERM from end_all() would not be delivered.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Only the child's own end of its start report goes across the exec.
    ::fcntl(started[1], F_SETFD, 0);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(started[1]);
  // With this process's copy of the writing end closed, the child's death gives wait_started() an
  // end of file.
  Child child;
  child.pid = pid;
  child.started = started[0];
  child.pidfd = open_pidfd(pid);
  // Listed before the pidfd is checked, so that on failure the destructor still ends and reaps
  // this child.
  children_.push_back(child);
  if (child.pidfd < 0) {
    error = std::string("cannot watch a saver for another monitor: ") + std::strerror(errno);
    return false;
  }
  return true;
}

void SaverGroup::watch() {
  std::vector<pollfd> fds;
  for (;;) {
    fds.clear();
    fds.push_back({stop_pipe_[0], POLLIN, 0});
    for (const Child& child : children_) {
      // The pidfd of an ended process stays readable, so a reaped child left in the list would
      // make poll return at once for ever.
      if (!child.reaped) fds.push_back({child.pidfd, POLLIN, 0});
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents != 0) return;
    for (Child& child : children_) {
      if (child.reaped) continue;
      pollfd probe{child.pidfd, POLLIN, 0};
      if (::poll(&probe, 1, 0) != 1) continue;
      int status = 0;
      if (::waitpid(child.pid, &status, WNOHANG) != child.pid) continue;
      child.reaped = true;
      // The exchange lets one death through: if two children die, the first is reported and ends
      // the run, the second is only reaped. The destructor sets the flag too, which keeps deaths
      // during its own shutdown quiet.
      if (!ending_.exchange(true)) {
        std::fprintf(stderr,
                     "spiegelflug: the saver of another monitor ended (%s); ending all of "
                     "them\n",
                     describe(status).c_str());
        // The run ends without a wake-up; the signal only wakes the owner's wait.
        request_end(exit_group_ended);
        ::kill(::getpid(), SIGTERM);
      }
    }
  }
}

void SaverGroup::end_all() {
  for (const Child& child : children_) {
    // A reaped child's pid may already belong to another process, so it must not be signalled.
    if (!child.reaped) ::kill(child.pid, SIGTERM);
  }
  // All children are signalled first and share this deadline, so three that ignore SIGTERM cost
  // about one second together, not three.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(end_wait_ms);
  for (Child& child : children_) {
    while (!child.reaped) {
      int status = 0;
      const pid_t got = ::waitpid(child.pid, &status, WNOHANG);
      // ECHILD means there is nothing left to wait for, which counts as ended.
      if (got == child.pid || (got < 0 && errno == ECHILD)) {
        child.reaped = true;
        break;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
      if (left <= 0) {
        ::kill(child.pid, SIGKILL);
        ::waitpid(child.pid, &status, 0);
        child.reaped = true;
        break;
      }
      if (child.pidfd >= 0) {
        pollfd probe{child.pidfd, POLLIN, 0};
        ::poll(&probe, 1, static_cast<int>(left));
      } else {
        ::usleep(10000);
      }
    }
  }
}

SaverGroup::~SaverGroup() {
  ending_ = true;
  if (watcher_.joinable()) {
    const char word = 'x';
    if (::write(stop_pipe_[1], &word, 1) != 1) {
      // The watcher blocks in poll on the pipe; without the word it would never end.
      std::perror("spiegelflug: cannot stop the watcher of the other monitors' savers");
    }
    watcher_.join();
  }
  // Runs after the join, and before the pidfds are closed, because it waits on them.
  end_all();
  for (const Child& child : children_) {
    if (child.pidfd >= 0) ::close(child.pidfd);
    if (child.started >= 0) ::close(child.started);
  }
  for (int fd : stop_pipe_) {
    if (fd >= 0) ::close(fd);
  }
}

std::vector<pid_t> SaverGroup::pids() const {
  // Reaped children are included, so an id here need not name a running process.
  std::vector<pid_t> out;
  for (const Child& child : children_) out.push_back(child.pid);
  return out;
}

}  // namespace host::monitors
