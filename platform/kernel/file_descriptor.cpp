#include "platform/kernel/file_descriptor.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace win::kernel {

void FileDescriptor::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

FileLock lock_file(const std::filesystem::path& path, LockWait wait) {
  FileLock lock;
  lock.fd = FileDescriptor(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
  if (!lock.fd) return lock;
  const int operation = LOCK_EX | (wait == LockWait::no_wait ? LOCK_NB : 0);
  int result;
  do {
    result = ::flock(lock.fd.get(), operation);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    lock.state = FileLock::State::held;
  } else {
    lock.state = errno == EWOULDBLOCK ? FileLock::State::busy : FileLock::State::failed;
    lock.fd.reset();
  }
  return lock;
}

}  // namespace win::kernel
