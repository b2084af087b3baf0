#include "platform/kernel/profile_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "platform/kernel/ansi.h"
#include "platform/kernel/file_descriptor.h"
#include "platform/platform.h"

namespace win::kernel {

namespace fs = std::filesystem;

namespace {

// A holder that never lets go must not stop the program: the write then fails, as a
// write to a file that another program holds fails in Windows.
constexpr std::chrono::milliseconds write_lock_limit{2000};
// The writers' lock file in the Windows folder, there only while a write runs.
constexpr std::string_view write_lock_name = ".profiles.lock";

bool is_bare_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string_view::npos;
}

enum class ReadStatus { ok, missing, failed };

struct FileContents {
  ReadStatus status = ReadStatus::failed;
  int error = 0;  // failed: the errno that says why
  std::string bytes;
  // What a replacement keeps; a new file gets the mode and this process's owner.
  mode_t mode = 0644;
  std::optional<uid_t> owner;
  std::optional<gid_t> group;
};

FileContents read_file(const fs::path& path) {
  FileContents contents;
  // O_NONBLOCK so that a FIFO in place of the file cannot hang the open.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) {
    // ENOTDIR: the Windows folder is a file, so no profile file can be in it.
    const bool missing = errno == ENOENT || errno == ENOTDIR;
    contents.status = missing ? ReadStatus::missing : ReadStatus::failed;
    contents.error = errno;
    return contents;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    contents.error = errno;
    return contents;
  }
  if (!S_ISREG(info.st_mode)) {
    contents.error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return contents;
  }
  contents.mode = info.st_mode & 07777;
  contents.owner = info.st_uid;
  contents.group = info.st_gid;
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      contents.error = errno;
      return contents;
    }
    if (got == 0) break;
    contents.bytes.append(chunk, static_cast<std::size_t>(got));
  }
  contents.status = ReadStatus::ok;
  return contents;
}

// A file with no write permission bit is read-only, also for root, as in Windows.
bool is_read_only(const FileContents& contents) {
  return contents.status == ReadStatus::ok && (contents.mode & 0222) == 0;
}

// The file that a write replaces: the named one, or the file its symbolic links lead to,
// so that a link stays a link. nullopt for a loop of links.
std::optional<fs::path> follow_links(fs::path path) {
  constexpr int max_links = 40;  // as many as the kernel follows in a path
  for (int hop = 0; hop < max_links; ++hop) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
    const fs::path target = fs::read_symlink(path, error);
    if (error) return std::nullopt;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return std::nullopt;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

// Temporary files are ".<name>.XXXXXX" beside the file, XXXXXX six letters or digits.
constexpr std::size_t temporary_suffix_length = 6;

std::string temporary_prefix(const fs::path& target) {
  return "." + target.filename().string() + ".";
}

bool is_temporary_of(std::string_view candidate, std::string_view prefix) {
  if (candidate.size() != prefix.size() + temporary_suffix_length ||
      !candidate.starts_with(prefix)) {
    return false;
  }
  for (const char c : candidate.substr(prefix.size())) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Temporary files that writers killed on their way left behind. Only a writer that
// holds the lock makes one, so under the lock every one found is stale.
void remove_stale_temporaries(const fs::path& target) {
  const std::string prefix = temporary_prefix(target);
  std::error_code error;
  for (fs::directory_iterator it(target.parent_path(), error), end; !error && it != end;
       it.increment(error)) {
    std::error_code ignored;
    if (is_temporary_of(it->path().filename().string(), prefix) &&
        fs::is_regular_file(it->symlink_status(ignored))) {
      ::unlink(it->path().c_str());
    }
  }
}

// Removes the temporary file unless the rename took it over.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  const std::string& path() const { return path_; }
  void keep() { path_.clear(); }

 private:
  std::string path_;
};

// Gives the new file the old one's owner and mode, and writes it to the disk. A file
// that this process cannot give back to its owner is not replaced.
bool fill(const FileDescriptor& fd, std::string_view bytes, const FileContents& old) {
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return false;
  const uid_t owner = old.owner.value_or(info.st_uid);
  const gid_t group = old.group.value_or(info.st_gid);
  // Owner first: a change of owner clears the set-id bits, which fchmod then restores.
  if ((owner != info.st_uid || group != info.st_gid) && ::fchown(fd.get(), owner, group) != 0) {
    return false;
  }
  return ::fchmod(fd.get(), old.mode) == 0 && write_all(fd.get(), bytes) &&
         ::fsync(fd.get()) == 0;
}

std::string random_suffix() {
  static constexpr std::string_view letters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  std::string suffix;
  for (std::size_t i = 0; i < temporary_suffix_length; ++i) {
    suffix.push_back(letters[random() % letters.size()]);
  }
  return suffix;
}

enum class Outcome { written, failed, unsupported };

// The new text in a file that has no name while it is written, so that a process killed
// meanwhile leaves nothing behind; it gets its temporary name just before the rename.
// unsupported where the file system has no unnamed files or /proc is missing.
Outcome write_unnamed(const fs::path& target, std::string_view bytes, const FileContents& old,
                      std::optional<TemporaryFile>& temporary) {
  const fs::path folder = target.parent_path();
  FileDescriptor fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  if (!fd) {
    const bool unsupported = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
    return unsupported ? Outcome::unsupported : Outcome::failed;
  }
  if (!fill(fd, bytes, old)) return Outcome::failed;
  const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = (folder / (temporary_prefix(target) + random_suffix())).string();
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary.emplace(std::move(name));
      return Outcome::written;
    }
    if (errno != EEXIST) return errno == ENOENT ? Outcome::unsupported : Outcome::failed;
  }
  return Outcome::failed;
}

Outcome write_named(const fs::path& target, std::string_view bytes, const FileContents& old,
                    std::optional<TemporaryFile>& temporary) {
  std::string pattern = (target.parent_path() / (temporary_prefix(target) + "XXXXXX")).string();
  FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
  if (!fd) return Outcome::failed;
  temporary.emplace(std::move(pattern));
  return fill(fd, bytes, old) ? Outcome::written : Outcome::failed;
}

bool replace_file(const fs::path& target, std::string_view bytes, const FileContents& old) {
  remove_stale_temporaries(target);
  std::optional<TemporaryFile> temporary;
  Outcome outcome = write_unnamed(target, bytes, old, temporary);
  if (outcome == Outcome::unsupported) outcome = write_named(target, bytes, old, temporary);
  if (outcome != Outcome::written) return false;
  if (::rename(temporary->path().c_str(), target.c_str()) != 0) return false;
  temporary->keep();
  // The rename itself reaches the disk with the folder; a failure here leaves a file that
  // is complete either way, so it does not fail the write.
  FileDescriptor folder(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder) ::fsync(folder.get());
  return true;
}

}  // namespace

ProfileStore::ProfileStore(Backend& backend, Faults& faults, fs::path windows_dir)
    : backend_(backend), faults_(faults), windows_dir_(std::move(windows_dir)) {}

fs::path ProfileStore::resolve(std::string_view file_name) const {
  // The name as given when it exists or nothing matches; otherwise the first match
  // without case in name order, so that the choice does not depend on the folder order.
  std::string best;
  std::error_code error;
  for (fs::directory_iterator it(windows_dir_, error), end; !error && it != end;
       it.increment(error)) {
    const std::string candidate = it->path().filename().string();
    if (candidate == file_name) return windows_dir_ / candidate;
    if (ansi::equal_folded(candidate, file_name) && (best.empty() || candidate < best)) {
      best = candidate;
    }
  }
  return windows_dir_ / (best.empty() ? std::string(file_name) : best);
}

namespace {

std::string folded_name(std::string_view file_name) {
  std::string folded(file_name);
  for (char& c : folded) c = ansi::to_lower(c);
  return folded;
}

std::string read_failure(std::string_view file_name, int error) {
  return std::string(file_name) + " cannot be read (" + std::strerror(error) + ")";
}

}  // namespace

std::optional<std::optional<ProfileText>> ProfileStore::read_and_keep(
    std::string_view file_name, std::string& error) {
  FileContents contents = read_file(resolve(file_name));
  std::optional<ProfileText> text;
  switch (contents.status) {
    case ReadStatus::ok:
      text.emplace(std::move(contents.bytes));
      break;
    case ReadStatus::missing:
      break;
    case ReadStatus::failed:
      error = read_failure(file_name, contents.error);
      return std::nullopt;
  }
  return last_read_.insert_or_assign(folded_name(file_name), std::move(text)).first->second;
}

ProfileStore::FileState ProfileStore::check(std::string_view file_name, std::string& error) {
  if (!is_bare_name(file_name)) return FileState::missing;
  const std::optional<std::optional<ProfileText>> read = read_and_keep(file_name, error);
  if (!read) return FileState::unreadable;
  return *read ? FileState::found : FileState::missing;
}

std::optional<ProfileText> ProfileStore::read(std::string_view file_name) {
  if (!is_bare_name(file_name)) return std::nullopt;
  std::string failure;
  if (std::optional<std::optional<ProfileText>> read = read_and_keep(file_name, failure)) {
    return std::move(*read);
  }
  // Defaults in place of a file that is there would switch off what the file switches
  // on (password protection): the settings stay as they were last read.
  const std::string key = folded_name(file_name);
  const auto known = last_read_.find(key);
  if (known == last_read_.end()) {
    throw RunInterrupted{RunResult::Ending::failed,
                         failure + "; the program does not go on without it"};
  }
  if (failures_reported_.insert(key).second) {
    std::fprintf(stderr, "spiegelflug: %s; the settings stay as last read\n", failure.c_str());
  }
  return known->second;
}

bool ProfileStore::update(std::string_view file_name, const Edit& edit) {
  if (faults_.should_fail(Service::ProfileWrite)) return false;
  if (!is_bare_name(file_name)) return false;
  std::error_code error;
  fs::create_directories(windows_dir_, error);
  if (error) return false;
  const FileLock lock = lock_file(windows_dir_ / write_lock_name, write_lock_limit,
                                 [this] { return backend_.stop_requested(); });
  if (lock.state() != FileLock::State::held) return false;

  // Under the lock: whatever another writer put in the file before now is in this text.
  const std::optional<fs::path> target = follow_links(resolve(file_name));
  if (!target) return false;
  FileContents contents = read_file(*target);
  if (contents.status == ReadStatus::failed || is_read_only(contents)) return false;
  ProfileText text(std::move(contents.bytes));
  if (!edit(text)) return true;
  return replace_file(*target, text.text(), contents);
}

}  // namespace win::kernel
