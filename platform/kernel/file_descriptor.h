// An owned POSIX file descriptor, closed when it goes; and advisory locks on files and
// folders.
//
// Contract: kernel-internal. A lock file is removed only by the holder of its lock, and
// a taker checks that the file it locked is still the one its path names, so removing
// it never lets two holders in at once. No lock call blocks without bound.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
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

// An exclusive advisory lock on a lock file that only its user can open, so that no
// other user's process can take it and keep this one waiting. The file exists only
// while a lock on it is held: releasing the lock removes it first. A taker therefore
// checks, once it holds the lock, that the path still names the file it locked, and
// starts again when the holder before it removed that file meanwhile.
class FileLock {
 public:
  enum class State { held, busy, failed };

  FileLock() = default;
  FileLock(FileLock&& other) noexcept = default;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() { release(); }

  State state() const { return state_; }
  // failed: the reason, for the user.
  const std::string& error() const { return error_; }
  // Removes the lock file and lets go; nothing when the lock is not held.
  void release();

 private:
  friend FileLock try_lock_file(const std::filesystem::path& path);
  State state_ = State::failed;  // busy: another open file holds it
  std::string error_;
  std::filesystem::path path_;
  FileDescriptor fd_;  // open while held
  // The process that took the lock: a child forked since shares the open file, and must
  // not remove the file from under its parent.
  pid_t taker_ = -1;
};

// Opens (creating it, readable and writable by the owner only, never through a
// symbolic link) the lock file `path` and tries once to take the lock. failed when the
// file cannot be opened, or when it is not a regular file that only its owner, this
// process's user (or root), may open: a file that someone else planted.
FileLock try_lock_file(const std::filesystem::path& path);

// As try_lock_file, and tries again while the lock is busy, for at most `limit` (busy
// afterwards); stops early (busy) once `give_up` says so, which is asked every few
// milliseconds. Signals do not end the wait.
FileLock lock_file(const std::filesystem::path& path, std::chrono::milliseconds limit,
                   const std::function<bool()>& give_up);

}  // namespace win::kernel
