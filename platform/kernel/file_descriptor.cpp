#include "platform/kernel/file_descriptor.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace win::kernel {

namespace {

constexpr std::chrono::milliseconds lock_retry_interval{10};

// One non-blocking attempt on an open file.
FileLock::State try_lock(const FileDescriptor& fd) {
  if (!fd) return FileLock::State::failed;
  int result;
  do {
    result = ::flock(fd.get(), LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return FileLock::State::held;
  return errno == EWOULDBLOCK ? FileLock::State::busy : FileLock::State::failed;
}

FileLock held_or_not(FileDescriptor fd, FileLock::State state) {
  FileLock lock;
  lock.state = state;
  if (state == FileLock::State::held) lock.fd = std::move(fd);
  return lock;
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

FileLock try_lock_file(const std::filesystem::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  const FileLock::State state = try_lock(fd);
  return held_or_not(std::move(fd), state);
}

FileLock lock_folder(const std::filesystem::path& folder, std::chrono::milliseconds limit,
                     const std::function<bool()>& give_up) {
  // flock rather than a blocking wait: a holder that never lets go must not hang the
  // program, and a stop request must be seen while it waits.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (;;) {
    const FileLock::State state = try_lock(fd);
    if (state != FileLock::State::busy || std::chrono::steady_clock::now() >= deadline ||
        (give_up && give_up())) {
      return held_or_not(std::move(fd), state);
    }
    sleep_for(lock_retry_interval);
  }
}

}  // namespace win::kernel
