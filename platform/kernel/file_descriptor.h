// An owned POSIX file descriptor, closed when it goes; and advisory locks on files and
// folders.
//
// Contract: kernel-internal. Lock files are never removed: removing one while another
// process opens it would let two holders in at once. No lock call blocks without bound.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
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

struct FileLock {
  enum class State { held, busy, failed };
  State state = State::failed;  // busy: another open file holds it
  FileDescriptor fd;            // open while held; closing it releases the lock
};

// Opens (creating it, readable and writable by the owner only) the lock file `path`
// and tries once to take an exclusive advisory lock on it.
FileLock try_lock_file(const std::filesystem::path& path);

// Takes an exclusive advisory lock on the folder itself, so that the lock adds nothing
// to the folder. Tries for at most `limit` (busy afterwards), and stops early (busy) once
// `give_up` says so; it is asked every few milliseconds. Signals do not end the wait.
FileLock lock_folder(const std::filesystem::path& folder, std::chrono::milliseconds limit,
                     const std::function<bool()>& give_up);

}  // namespace win::kernel
