#include "platform/kernel/file_descriptor.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

namespace win::kernel {

namespace {

constexpr std::chrono::milliseconds lock_retry_interval{10};
// A holder that removes the file between this taker's open and its lock sends the taker
// round again; more rounds than this in a row are a file that something keeps replacing.
constexpr int max_lock_rounds = 100;

// One non-blocking attempt on an open file.
FileLock::State try_lock(const FileDescriptor& fd) {
  int result;
  do {
    result = ::flock(fd.get(), LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return FileLock::State::held;
  return errno == EWOULDBLOCK ? FileLock::State::busy : FileLock::State::failed;
}

// Only its owner may open the file, and the owner is this process's user (or this
// process is root, which may open any file anyway).
bool is_private_file(const struct stat& info) {
  return S_ISREG(info.st_mode) && (info.st_mode & 077) == 0 &&
         (info.st_uid == ::geteuid() || ::geteuid() == 0);
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void sleep_for(std::chrono::milliseconds interval) {
  // An interrupted sleep merely ends early: the caller looks at the clock and asks again.
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(interval);
  const timespec pause{0, static_cast<long>(nanoseconds.count())};
  ::nanosleep(&pause, nullptr);
}

}  // namespace

void FileDescriptor::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    state_ = std::exchange(other.state_, State::failed);
    error_ = std::move(other.error_);
    path_ = std::move(other.path_);
    fd_ = std::move(other.fd_);
    taker_ = other.taker_;
  }
  return *this;
}

void FileLock::release() {
  if (state_ != State::held || !fd_) return;
  // Only while the lock is held, and only the file that this lock holds: a taker that
  // opened it meanwhile finds its path gone and starts again.
  struct stat held {}, named {};
  if (taker_ == ::getpid() && ::fstat(fd_.get(), &held) == 0 &&
      ::lstat(path_.c_str(), &named) == 0 && same_file(held, named)) {
    ::unlink(path_.c_str());
  }
  fd_.reset();
  state_ = State::failed;
}

FileLock try_lock_file(const std::filesystem::path& path) {
  FileLock lock;
  lock.path_ = path;
  const auto fail = [&lock, &path](const std::string& why) {
    lock.state_ = FileLock::State::failed;
    lock.error_ = path.string() + ": " + why;
    return std::move(lock);
  };
  for (int round = 0; round < max_lock_rounds; ++round) {
    FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd) return fail(std::strerror(errno));
    struct stat opened {};
    if (::fstat(fd.get(), &opened) != 0) return fail(std::strerror(errno));
    if (!is_private_file(opened)) {
      return fail("not a file that only this user may open (someone else may hold it)");
    }
    const FileLock::State state = try_lock(fd);
    if (state == FileLock::State::failed) return fail(std::strerror(errno));
    if (state == FileLock::State::busy) {
      lock.state_ = FileLock::State::busy;
      return lock;
    }
    struct stat named {};
    if (::lstat(path.c_str(), &named) == 0 && same_file(opened, named)) {
      lock.state_ = FileLock::State::held;
      lock.fd_ = std::move(fd);
      lock.taker_ = ::getpid();
      return lock;
    }
    // The holder before removed the file after this open: its lock guards nothing.
  }
  return fail("the lock file keeps being replaced");
}

FileLock lock_file(const std::filesystem::path& path, std::chrono::milliseconds limit,
                   const std::function<bool()>& give_up) {
  // Not a blocking flock: a holder that never lets go must not hang the program, and a
  // stop request must be seen while it waits.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    FileLock lock = try_lock_file(path);
    if (lock.state() != FileLock::State::busy || std::chrono::steady_clock::now() >= deadline ||
        (give_up && give_up())) {
      return lock;
    }
    sleep_for(lock_retry_interval);
  }
}

}  // namespace win::kernel
