/*
 * Runs copies of a program as child processes and makes them end together. start forks the
 * children one by one, then starts a thread that sleeps in poll until a child ends or the
 * destructor writes to the stop pipe. The child list has no lock: it is complete before the thread
 * starts, and the destructor joins the thread before it touches the list.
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
#include <cstring>

namespace host::monitors {

namespace {

int open_pidfd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

std::string describe(int status) {
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  return "status " + std::to_string(status);
}

}  // namespace

std::unique_ptr<SaverGroup> SaverGroup::start(
    const std::string& program, const std::vector<std::vector<std::string>>& arguments,
    std::string& error) {
  std::unique_ptr<SaverGroup> group(new SaverGroup());
  if (::pipe2(group->stop_pipe_, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return nullptr;
  }
  for (const std::vector<std::string>& list : arguments) {
    if (!group->spawn(program, list, error)) return nullptr;  // the destructor ends the rest
  }
  group->watcher_ = std::thread([raw = group.get()] { raw->watch(); });
  return group;
}

std::string SaverGroup::this_program() {
  char path[4096];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  return std::string(path, static_cast<std::size_t>(length));
}

bool SaverGroup::spawn(const std::string& program, const std::vector<std::string>& arguments,
                       std::string& error) {
  // All memory is allocated before fork, because the child may not call malloc; argv points into
  // words, which must stay unchanged until exec.
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t parent = ::getpid();
  // The kernel ties the death signal set below to the thread that forks, so start must be called
  // on a thread that lives as long as the children should.
  const pid_t pid = ::fork();
  if (pid < 0) {
    error = std::string("cannot start a saver for another monitor: ") + std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec. The child must not outlive this
    // process, even when it dies before the prctl took effect.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(0);
    // A blocked signal stays blocked across fork and exec; the empty mask lets the SIGTERM that
    // ends the child get through.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  Child child;
  child.pid = pid;
  child.pidfd = open_pidfd(pid);
  // Listed before the pidfd is checked, so that on failure the destructor still ends this child. A
  // failed exec is not seen here: it shows up in watch as exit status 127.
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
      // Reaped children drop out, since their pidfd stays readable and poll would return at once
      // for ever.
      if (!child.reaped) fds.push_back({child.pidfd, POLLIN, 0});
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents != 0) return;
    for (Child& child : children_) {
      if (child.reaped) continue;
      // fds skips reaped children, so its positions need not match children_; each child is asked
      // again with a zero timeout.
      pollfd probe{child.pidfd, POLLIN, 0};
      if (::poll(&probe, 1, 0) != 1) continue;
      int status = 0;
      if (::waitpid(child.pid, &status, WNOHANG) != child.pid) continue;
      child.reaped = true;
      // The first end is reported and signalled; when a second child follows, or the destructor
      // has already set ending_, the child is just reaped.
      if (!ending_.exchange(true)) {
        std::fprintf(stderr,
                     "spiegelflug: the saver of another monitor ended (%s); ending all of "
                     "them\n",
                     describe(status).c_str());
        ::kill(::getpid(), SIGTERM);
      }
    }
  }
}

void SaverGroup::end_all() {
  // A reaped pid may already belong to another process, so it gets no signal.
  for (const Child& child : children_) {
    if (!child.reaped) ::kill(child.pid, SIGTERM);
  }
  // One deadline for all: if the first child takes 700 ms, the second has 300 ms left before
  // SIGKILL.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(end_wait_ms);
  for (Child& child : children_) {
    while (!child.reaped) {
      int status = 0;
      const pid_t got = ::waitpid(child.pid, &status, WNOHANG);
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
  // Set before the watcher is woken, so a child that ends from now on does not make it send
  // SIGTERM to this process.
  ending_ = true;
  if (watcher_.joinable()) {
    const char word = 'x';
    if (::write(stop_pipe_[1], &word, 1) != 1) {
      // The watcher blocks in poll on the pipe; without the word it would never end.
      std::perror("spiegelflug: cannot stop the watcher of the other monitors' savers");
    }
    watcher_.join();
  }
  end_all();
  for (const Child& child : children_) {
    if (child.pidfd >= 0) ::close(child.pidfd);
  }
  for (int fd : stop_pipe_) {
    if (fd >= 0) ::close(fd);
  }
}

std::vector<pid_t> SaverGroup::pids() const {
  std::vector<pid_t> out;
  for (const Child& child : children_) out.push_back(child.pid);
  return out;
}

}  // namespace host::monitors
