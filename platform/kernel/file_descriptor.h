// An owned POSIX file descriptor, closed when it goes; and the lock files of the Windows
// folder.
//
// Contract: kernel-internal. Lock files are never removed: removing one while another
// process waits on it would let two holders in at once.
#pragma once

#include <filesystem>
#include <utility>

namespace win::kernel {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset();

 private:
  int fd_ = -1;
};

enum class LockWait { block, no_wait };

struct FileLock {
  enum class State { held, busy, failed };
  State state = State::failed;  // busy: another open file holds it (no_wait only)
  FileDescriptor fd;            // open while held; closing it releases the lock
};

// Opens (creating it) the lock file `path` and takes an exclusive advisory lock on it.
FileLock lock_file(const std::filesystem::path& path, LockWait wait);

}  // namespace win::kernel
