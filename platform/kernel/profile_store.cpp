#include "platform/kernel/profile_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/kernel/ansi.h"
#include "platform/kernel/file_descriptor.h"

namespace win::kernel {

namespace fs = std::filesystem;

namespace {

bool is_bare_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string_view::npos;
}

enum class ReadStatus { ok, missing, failed };

struct FileContents {
  ReadStatus status = ReadStatus::failed;
  std::string bytes;
  mode_t mode = 0644;  // permissions to keep when the file is replaced
};

FileContents read_file(const fs::path& path) {
  FileContents contents;
  // O_NONBLOCK so that a FIFO in place of the file cannot hang the open.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd) {
    contents.status = errno == ENOENT ? ReadStatus::missing : ReadStatus::failed;
    return contents;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return contents;
  contents.mode = info.st_mode & 07777;
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return contents;
    if (got == 0) break;
    contents.bytes.append(chunk, static_cast<std::size_t>(got));
  }
  contents.status = ReadStatus::ok;
  return contents;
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

bool replace_file(const fs::path& target, std::string_view bytes, mode_t mode) {
  std::string pattern =
      (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
  if (!fd) return false;
  TemporaryFile temporary(pattern);
  if (::fchmod(fd.get(), mode) != 0 || !write_all(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
    return false;
  }
  fd.reset();
  if (::rename(temporary.path().c_str(), target.c_str()) != 0) return false;
  temporary.keep();
  // The rename itself reaches the disk with the folder; a failure here leaves a file that
  // is complete either way, so it does not fail the write.
  FileDescriptor folder(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder) ::fsync(folder.get());
  return true;
}

std::string lock_name(std::string_view file_name) {
  // Folded, so that every spelling of the name shares one lock.
  std::string name = ".";
  for (char c : file_name) name.push_back(ansi::to_lower(c));
  return name + ".lock";
}

}  // namespace

ProfileStore::ProfileStore(Faults& faults, fs::path windows_dir)
    : faults_(faults), windows_dir_(std::move(windows_dir)) {}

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

std::optional<ProfileText> ProfileStore::read(std::string_view file_name) const {
  if (!is_bare_name(file_name)) return std::nullopt;
  FileContents contents = read_file(resolve(file_name));
  if (contents.status != ReadStatus::ok) return std::nullopt;
  return ProfileText(std::move(contents.bytes));
}

bool ProfileStore::update(std::string_view file_name, const Edit& edit) {
  if (faults_.should_fail(Service::ProfileWrite)) return false;
  if (!is_bare_name(file_name)) return false;
  std::error_code error;
  fs::create_directories(windows_dir_, error);
  if (error) return false;
  const FileLock lock = lock_file(windows_dir_ / lock_name(file_name), LockWait::block);
  if (lock.state != FileLock::State::held) return false;

  // Under the lock: whatever another writer put in the file before now is in this text.
  const fs::path target = resolve(file_name);
  FileContents contents = read_file(target);
  if (contents.status == ReadStatus::failed) return false;
  ProfileText text(std::move(contents.bytes));
  if (!edit(text)) return true;
  return replace_file(target, text.text(), contents.mode);
}

}  // namespace win::kernel
