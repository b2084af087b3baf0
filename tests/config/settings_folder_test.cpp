// The settings folder as the user and other programs share it, through the built
// executable: locks that other processes hold, the files the program leaves, links,
// read-only files, owners, line ends and byte-order marks of control.ini, and pictures
// that are no regular files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/saver/child_process.h"
#include "tests/saver/saver_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Runs the built executable as a real process on temporary folders and judges it by its exit
// status and by the bytes, modes and names it leaves on disk. Program starts it in the background,
// so that a test can send it signals, and LockHolder is a second process that keeps files locked
// meanwhile. The fixture makes a settings and a runtime folder for each test; its Run waits for
// the end and gives up after a limit. Tests that need a second user are skipped unless they run as
// root.
constexpr uid_t otherUser = 65534;  // nobody
constexpr std::string_view saverSection = "[Screen Saver.Zemlaro Spiegelflug]";

// The executable, started without waiting for it; killed if it still runs at the end.
class Program {
 public:
  // The argv pointers refer to binary and to the by-value arguments, which both live until the
  // constructor ends; the child has its own copy of that memory after fork.
  Program(std::vector<std::string> arguments, const fs::path& runtimeDir) {
    const std::string binary = ProgramBinary();
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      const int devNull = open("/dev/null", O_RDWR);
      // Standard error is left alone, so the program's messages appear in the test's output.
      dup2(devNull, STDIN_FILENO);
      dup2(devNull, STDOUT_FILENO);
      // Set in the child only; the test process keeps its own environment.
      setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
      execv(binary.c_str(), argv.data());
      // Reached only when execv fails. _exit ends the child without running the exit handlers it
      // copied from the test process.
      _exit(127);
    }
  }
  // A copy would kill and reap the same process a second time.
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program() {
    // Once status_ is set the process has been reaped and its number may belong to another one, so
    // it must not be signalled any more.
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // The exit status (128 + the signal for a signal), once it ended within `limit`.
  std::optional<int> EndsWithin(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!status_) {
      int status = 0;
      // With WNOHANG, waitpid returns 0 while the child runs. A child ended by SIGTERM, signal 15,
      // gives 128 + 15 = 143.
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      } else if (std::chrono::steady_clock::now() > deadline) {
        break;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    return status_;
  }
  void Signal(int number) { kill(pid_, number); }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// A process that opens and flocks every path it can, as `user` when given, and holds the
// locks until it goes.
class LockHolder {
 public:
  // Returns only after the child has tried all the paths and sent its count through the ready
  // pipe, so the locks are in place when the test goes on. The release pipe keeps the child alive
  // until the destructor closes it.
  LockHolder(const std::vector<fs::path>& paths, std::optional<uid_t> user) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(release_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      // The child must drop its own copy of the write end, or its read below would never see the
      // end of the pipe.
      close(release_[1]);
      // The groups have to go first: after setuid the process no longer has the right to change
      // them.
      if (user && (setgroups(0, nullptr) != 0 || setgid(*user) != 0 || setuid(*user) != 0)) {
        _exit(1);
      }
      char held = 0;
      for (const fs::path& path : paths) {
        // O_NONBLOCK keeps a FIFO from blocking the open. The descriptors stay open on purpose,
        // because a flock lasts only as long as its open file.
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        // LOCK_NB passes over a path that someone else has locked instead of waiting for it.
        if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) ++held;
      }
      if (write(ready[1], &held, 1) != 1) _exit(1);
      char ignored;
      // Blocks until the write end is closed, which also happens when the test process dies, so
      // the holder does not outlive it.
      while (read(release_[0], &ignored, 1) > 0) {
      }
      _exit(0);
    }
    // Without this the read below would hang if the child ended before writing; now it sees the
    // end of the pipe and held_ stays -1.
    close(ready[1]);
    close(release_[0]);
    char held = 0;
    if (read(ready[0], &held, 1) == 1) held_ = held;
    close(ready[0]);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  ~LockHolder() {
    // The child sees the end of the pipe only when all copies of this end are closed, and a
    // Program started meanwhile inherits one. Declare it after the LockHolder, so that it is
    // destroyed first.
    close(release_[1]);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  // -1 means the holder never reported, 0 that it runs but got no lock.
  int held() const { return held_; }

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
  int held_ = -1;
};

// Every file and folder under `folder`, `folder` included.
std::vector<fs::path> Everything(const fs::path& folder) {
  std::vector<fs::path> paths{folder};
  std::error_code error;
  // The error_code overloads end the walk at an error instead of throwing; what was found so far
  // is still returned.
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    paths.push_back(it->path());
  }
  return paths;
}

// Names and contents of the files in a folder.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  // The map sorts by name, so two snapshots compare equal whatever order the folder is listed in.
  // Subfolders are recorded but not entered.
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename().string()] =
        entry.is_regular_file() ? ReadFile(entry.path()) : std::string("(not a file)");
  }
  return files;
}

class SettingsFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ProgramBinary().empty()) GTEST_SKIP() << "SPIEGELFLUG_BINARY is not set";
    // As a user's configuration folder usually is: others may enter it.
    fs::permissions(folder_.path(), fs::perms(0755));
    fs::create_directory(settings());
    fs::permissions(settings(), fs::perms(0755));
    fs::create_directory(runtime());
    // Mode 0700 also keeps otherUser out, so a LockHolder acting as that user gets no lock in
    // here.
    fs::permissions(runtime(), fs::perms(0700));
  }
  fs::path settings() const { return folder_.path() / "settings"; }
  fs::path runtime() const { return folder_.path() / "run"; }
  fs::path controlIni() const { return settings() / "control.ini"; }

  std::vector<std::string> Arguments(const std::string& script, const std::string& commandLine,
                                     std::vector<std::string> more = {}) {
    // Each call overwrites the same input.txt, and the mode switch is added after the extra
    // options.
    WriteFile(folder_.path() / "input.txt", script);
    std::vector<std::string> arguments{"--headless", "--windows-dir", settings().string(),
                                       "--input", (folder_.path() / "input.txt").string()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.push_back(commandLine);
    return arguments;
  }
  // Runs to its end, or gives up (nullopt) after 20 s.
  std::optional<int> Run(const std::string& script, const std::string& commandLine,
                         std::vector<std::string> more = {}) {
    // If the limit passes, the destructor kills the program on return, and the empty result equals
    // no expected status.
    Program program(Arguments(script, commandLine, std::move(more)), runtime());
    return program.EndsWithin(std::chrono::seconds(20));
  }
  // The configuration dialog closed with OK, its fields as loaded.
  std::optional<int> ConfigureOk() { return Run("100 key return\n", "/c"); }

  TemporaryFolder folder_;
};

TEST_F(SettingsFolderTest, NoLockThatAnotherUserHoldsKeepsTheSaverFromRunning) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  WriteFile(controlIni(), "[Screen Saver.Zemlaro]\nintroType=-2\n");
  ASSERT_EQ(Run("", "/s", {"--ticks", "3"}), 0);  // every lock file the saver makes exists

  std::vector<fs::path> reachable = Everything(settings());
  for (const fs::path& path : Everything(runtime())) reachable.push_back(path);
  LockHolder holder(reachable, otherUser);
  // Zero locks are accepted here; only a holder that failed to start makes the test pointless.
  ASSERT_GE(holder.held(), 0) << "the holder did not start";

  Program saver(Arguments("", "/s"), runtime());
  // The empty result is the good one: the saver is still running after a second.
  EXPECT_FALSE(saver.EndsWithin(std::chrono::seconds(1))) << "the saver ended at once";
  saver.Signal(SIGTERM);
  EXPECT_EQ(saver.EndsWithin(std::chrono::seconds(10)), 128 + SIGTERM);
}

// The folder flock that writers once shared could be taken by anyone who may enter the
// folder: OK then wrote nothing, not even PWProtected, and said nothing.
TEST_F(SettingsFolderTest, NoLockThatAnotherUserHoldsKeepsOkFromWriting) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  WriteFile(controlIni(), std::string(saverSection) + "\nPWProtected=1\n");
  LockHolder holder(Everything(settings()), otherUser);
  // At least the settings folder itself must be locked, or the run below would prove nothing.
  ASSERT_GE(holder.held(), 1) << "the other user cannot even lock the folder";
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(ConfigureOk(), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << "it waited";
  // A key that is already there keeps its line, and the missing ones follow it within the section.
  EXPECT_NE(ReadFile(controlIni()).find("PWProtected=1\nSpeed=100\n"), std::string::npos)
      << ReadFile(controlIni());
}

TEST_F(SettingsFolderTest, NoLockFileIsLeftWhenARunEnds) {
  WriteFile(controlIni(), "[Screen Saver.Zemlaro]\nintroType=-1\n");
  EXPECT_EQ(Run("", "/s", {"--ticks", "3"}), 0);  // writes introType back
  EXPECT_EQ(ConfigureOk(), 1);
  // The third way to end, after running out of ticks and closing the dialog: a signal has to clean
  // up as well.
  Program saver(Arguments("", "/s"), runtime());
  EXPECT_FALSE(saver.EndsWithin(std::chrono::milliseconds(300)));
  saver.Signal(SIGHUP);
  EXPECT_EQ(saver.EndsWithin(std::chrono::seconds(10)), 128 + SIGHUP);
  EXPECT_TRUE(Contents(runtime()).empty());
  const auto left = Contents(settings());
  EXPECT_EQ(left.size(), 1u);
  EXPECT_TRUE(left.contains("control.ini"));
}

TEST_F(SettingsFolderTest, RunsAndACancelledDialogLeaveTheFolderAsItWas) {
  WriteFile(controlIni(), "[Screen Saver.Zemlaro]\r\nintroType=-2\r\n");
  const auto before = Contents(settings());
  EXPECT_EQ(Run("", "/s", {"--ticks", "5"}), 0);
  EXPECT_EQ(Run("100 text 250\n200 key escape\n", "/c"), 1);
  // Compares names and bytes, so both an extra file and a rewritten control.ini would show.
  EXPECT_EQ(Contents(settings()), before);
}

TEST_F(SettingsFolderTest, AHeldWriteLockNeitherHangsTheSaverNorOutlastsSigterm) {
  // A missing introType is written back at the first tick.
  const std::string text = std::string(saverSection) + "\nSpeed=100\n";
  WriteFile(controlIni(), text);
  ASSERT_EQ(Run("", "/s", {"--ticks", "2"}), 0);  // every lock file the saver makes exists
  // The run above added introType, so the text is put back to make the next runs try to write
  // again.
  WriteFile(controlIni(), text);

  // The writers' lock, as another writer of this user's holds it; not the instance
  // lock, which would end the saver at once.
  const fs::path writeLock = settings() / ".profiles.lock";
  WriteFile(writeLock, "");
  fs::permissions(writeLock, fs::perms(0600));
  // No user is given: the lock belongs to the same user as the saver, and the saver has to respect
  // it.
  LockHolder holder({writeLock}, std::nullopt);
  ASSERT_EQ(holder.held(), 1);
  EXPECT_EQ(Run("", "/s", {"--ticks", "30"}), 0) << "the saver hung on the lock";
  EXPECT_EQ(ReadFile(controlIni()), text) << "the write failed and changed nothing";

  Program saver(Arguments("", "/s"), runtime());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // into the wait for the lock
  saver.Signal(SIGTERM);
  EXPECT_EQ(saver.EndsWithin(std::chrono::seconds(10)), 128 + SIGTERM) << "SIGTERM was lost";
}

TEST_F(SettingsFolderTest, AWriteRemovesTheTemporaryFilesOfKilledWriters) {
  WriteFile(controlIni(), std::string(saverSection) + "\n");
  // Both names end in six letters or digits after ".control.ini.". The "notes" file below has only
  // five there and must survive.
  for (const char* stale : {".control.ini.Ab12Cd", ".control.ini.zzzzzz"}) {
    WriteFile(settings() / stale, std::string(200000, 'x'));
  }
  WriteFile(settings() / ".control.ini.notes", "not ours");
  EXPECT_EQ(ConfigureOk(), 1);
  const auto after = Contents(settings());
  EXPECT_EQ(after.size(), 2u);
  EXPECT_TRUE(after.contains("control.ini"));
  EXPECT_TRUE(after.contains(".control.ini.notes"));
  EXPECT_NE(after.at("control.ini").find("Speed=100"), std::string::npos);
}

TEST_F(SettingsFolderTest, LineEndsAndAByteOrderMarkAreKept) {
  // In the first case Speed and xPosition keep their lines and the other five keys are added with
  // a bare CR. In the second the header must be recognised behind the mark; otherwise Speed would
  // load as 100 instead of 250.
  const struct {
    const char* what;
    std::string before;
    std::string after;  // once the dialog wrote its seven keys
  } cases[] = {
      {"CR-only line ends", std::string(saverSection) + "\rSpeed=20\rxPosition=5\r",
       std::string(saverSection) +
           "\rSpeed=20\rxPosition=5\ryPosition=0\rxVelocity=2\ryVelocity=3\rusedObjects=5\r"
           "PWProtected=0\r"},
      {"byte-order mark", "\xEF\xBB\xBF" + std::string(saverSection) + "\r\nSpeed=250\r\n",
       "\xEF\xBB\xBF" + std::string(saverSection) +
           "\r\nSpeed=250\r\nxPosition=0\r\nyPosition=0\r\nxVelocity=2\r\nyVelocity=3\r\n"
           "usedObjects=5\r\nPWProtected=0\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(controlIni(), c.before);
    EXPECT_EQ(ConfigureOk(), 1);
    EXPECT_EQ(ReadFile(controlIni()), c.after);
  }
}

TEST_F(SettingsFolderTest, ALinkStaysALinkAndItsTargetIsReplacedInItsFolder) {
  const fs::path shared = folder_.path() / "shared";
  fs::create_directory(shared);
  WriteFile(shared / "control.ini", std::string(saverSection) + "\nSpeed=300\n");
  // A relative target is resolved from the folder that holds the link, here settings.
  fs::create_symlink("../shared/control.ini", controlIni());
  EXPECT_EQ(ConfigureOk(), 1);
  EXPECT_TRUE(fs::is_symlink(controlIni()));
  EXPECT_EQ(fs::read_symlink(controlIni()), "../shared/control.ini");
  EXPECT_NE(ReadFile(shared / "control.ini").find("Speed=300\nxPosition=0\n"), std::string::npos);
  EXPECT_EQ(Contents(shared).size(), 1u) << "no temporary file left";
  // Only the link may be here; a temporary file made beside it would raise the count to 2.
  EXPECT_EQ(Contents(settings()).size(), 1u);
}

TEST_F(SettingsFolderTest, AReadOnlyFileIsNeverReplacedAndAWriteKeepsModeAndOwner) {
  const std::string text = std::string(saverSection) + "\nSpeed=300\n";
  // The expectation holds for root too, whom these permission bits would not stop from writing.
  for (const fs::perms mode : {fs::perms(0444), fs::perms(0400), fs::perms(0)}) {
    WriteFile(controlIni(), text);
    fs::permissions(controlIni(), mode);
    struct stat before {};
    ASSERT_EQ(stat(controlIni().c_str(), &before), 0);
    // The dialog says that the write failed and stays open: Enter closes the box,
    // Escape the dialog.
    EXPECT_EQ(Run("100 key return\n300 key return\n400 key escape\n", "/c"), 1);
    struct stat after {};
    ASSERT_EQ(stat(controlIni().c_str(), &after), 0);
    // Replacing a file by renaming another over it changes the inode even when the content is the
    // same.
    EXPECT_EQ(after.st_ino, before.st_ino) << "replaced";
    EXPECT_EQ(after.st_mode, before.st_mode);
    // With mode 0 an ordinary user could not read the file back, so the rights are restored first.
    fs::permissions(controlIni(), fs::perms(0600));
    EXPECT_EQ(ReadFile(controlIni()), text);
    fs::remove(controlIni());
  }

  WriteFile(controlIni(), text);
  // A freshly created file would hardly get 0664 and a foreign owner by itself, so both must be
  // carried over from the old one.
  fs::permissions(controlIni(), fs::perms(0664));
  // Only root can give a file away; for other users the ids compared below are their own.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(controlIni().c_str(), otherUser, otherUser), 0);
  }
  struct stat before {};
  ASSERT_EQ(stat(controlIni().c_str(), &before), 0);
  EXPECT_EQ(ConfigureOk(), 1);
  struct stat after {};
  ASSERT_EQ(stat(controlIni().c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_NE(ReadFile(controlIni()).find("xPosition=0"), std::string::npos);
}

TEST_F(SettingsFolderTest, APictureThatIsNoRegularFileIsAClearError) {
  ASSERT_EQ(mkfifo((folder_.path() / "fifo.png").c_str(), 0600), 0);
  fs::create_directory(folder_.path() / "folder.png");
  // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here. The
  // folder and the device cover two more kinds of path that exist but are no regular file.
  for (const fs::path& picture :
       {folder_.path() / "fifo.png", folder_.path() / "folder.png", fs::path("/dev/null")}) {
    SCOPED_TRACE(picture.string());
    const ChildRun run = RunProgram(
        {"--headless", "--windows-dir", settings().string(), "--desktop", picture.string(), "/s"},
        10);
    EXPECT_TRUE(run.exited) << "it hung";
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.errorOutput.find(picture.string() + ": not a regular file"), std::string::npos)
        << run.errorOutput;
  }
}

}  // namespace
