// Lock files: only their user can take them, they exist only while held, and a file
// that someone else planted in their place is refused rather than shared.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <functional>

#include "platform/kernel/file_descriptor.h"
#include "tests/kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

namespace fs = std::filesystem;
using win::kernel::FileLock;
using win::kernel::try_lock_file;

class FileLockTest : public KernelTest {
 protected:
  fs::path lock_path() const { return temp_path() / "a.lock"; }
};

TEST_F(FileLockTest, TheFileExistsWhileHeldAndGoesWithTheLock) {
  FileLock first = try_lock_file(lock_path());
  ASSERT_EQ(first.state(), FileLock::State::held) << first.error();
  struct stat info {};
  ASSERT_EQ(::lstat(lock_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(try_lock_file(lock_path()).state(), FileLock::State::busy);

  // A child forked while the lock is held shares the open file; its end must not take
  // the file from under its parent.
  EXPECT_EQ(run_in_child([&first] {
              first.release();
              return 0;
            }),
            0);
  EXPECT_TRUE(fs::exists(lock_path()));

  first.release();
  EXPECT_FALSE(fs::exists(lock_path()));
  FileLock second = try_lock_file(lock_path());
  EXPECT_EQ(second.state(), FileLock::State::held);
}

// A taker that opened the file just before its holder removed it holds a lock on a file
// that no path names any more; it must find that out and take the new file.
TEST_F(FileLockTest, ALockOnAFileThatWasRemovedMeanwhileIsNotKept) {
  FileLock holder = try_lock_file(lock_path());
  ASSERT_EQ(holder.state(), FileLock::State::held);
  const int stale = ::open(lock_path().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(stale, 0);
  holder.release();
  // The stale descriptor's file is gone; a new taker makes a new one and holds it.
  FileLock taker = try_lock_file(lock_path());
  ASSERT_EQ(taker.state(), FileLock::State::held);
  struct stat old_file {}, named {};
  ASSERT_EQ(::fstat(stale, &old_file), 0);
  ASSERT_EQ(::lstat(lock_path().c_str(), &named), 0);
  EXPECT_NE(old_file.st_ino, named.st_ino);
  // And the stale file's lock is no lock on the path: both could be held at once.
  EXPECT_EQ(::flock(stale, LOCK_EX | LOCK_NB), 0);
  ::close(stale);
}

TEST_F(FileLockTest, AFileThatOthersCouldOpenIsRefused) {
  const fs::path target = temp_path() / "target";
  write_bytes(target, "");
  const struct {
    const char* what;
    std::function<void()> plant;
  } cases[] = {
      {"a file others may read",
       [this] {
         write_bytes(lock_path(), "");
         fs::permissions(lock_path(), fs::perms(0644));
       }},
      {"a symbolic link", [this, &target] { fs::create_symlink(target, lock_path()); }},
      {"a folder", [this] { fs::create_directory(lock_path()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(lock_path());
    c.plant();
    const FileLock lock = try_lock_file(lock_path());
    EXPECT_EQ(lock.state(), FileLock::State::failed);
    EXPECT_NE(lock.error().find(lock_path().string()), std::string::npos) << lock.error();
  }
}

}  // namespace
}  // namespace kernel_test
