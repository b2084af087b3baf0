// Modules: instance handles, the previous instance of another process, resource
// lookups, LoadString, GetModuleHandle and the Pen Windows stand-in.
#include <grp.h>
#include <sys/stat.h>

#include <array>
#include <functional>

#include "platform/kernel/instance_lock.h"

#include "tests/kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

using win::HINSTANCE;
using win::MAKEINTRESOURCE;

// Checks how the kernel layer loads a module and answers for it afterwards. The static tables form
// one small module; tests load it, take the instance handle from the result and use it to look up
// strings, dialogs, icons and procedures. A second load in the same kernel gets the first handle
// as its predecessor, while a copy in another process shows up as a fixed marker value, found
// through a lock file. The cross-process tests fork a child and keep it alive over pipes. Calling
// make_platform ends one run and starts another, which drops both the loaded instances and the
// lock.
const win::StringResource strings[] = {
    {1001, "control.ini"},
    {1007, "Screen Saver.Zemlaro Spiegelflug"},
    {5, "\xC4rger"},
};
const win::DialogItemResource items[] = {{"button", 1, "OK", 0, 0, 10, 10, 0}};
const win::DialogResource dialogs[] = {{2003, 0, 0, 0, 100, 50, "Setup", nullptr, 0, items},
                                       {150, 0, 0, 0, 80, 40, "Info", nullptr, 0, {}}};
const std::array<win::DWORD, 16> palette{};
const win::LPCSTR rows[] = {"0"};
const win::IconResource icons[] = {{100, 1, 1, palette, rows}};
// Lookups hand back addresses inside these tables, not copies, as the comparisons with
// &test_module, &dialogs[0] and &icons[0] show. The tables therefore need to outlive any kernel
// that has loaded the module.
const win::ModuleResource test_module{
    "ZEMLARO-SCRNSAVE", "SCRNSAVE :Zemlaro Spiegelflug", 1024, 8192, {}, strings, dialogs,
    icons, nullptr};

class ModuleTest : public KernelTest {};

TEST_F(ModuleTest, LoadingGivesAnInstanceAndASecondCopyInTheProcessSeesTheFirst) {
  const win::kernel::LoadedModule first = kernel().load_module(test_module);
  EXPECT_TRUE(first.instance);
  EXPECT_FALSE(first.previous_instance);
  // A real handle must differ from the marker for a copy in another process, or a caller could not
  // tell the two kinds of predecessor apart.
  EXPECT_NE(first.instance, win::kernel::other_process_instance);
  EXPECT_EQ(kernel().module(first.instance), &test_module);
  // The lock lives in the user's runtime folder, named after the settings folder; the
  // settings folder gets nothing.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  ASSERT_NE(runtime, nullptr) << "the tests run with a runtime folder of their own";
  EXPECT_TRUE(std::filesystem::exists(
      std::filesystem::path(runtime) /
      win::kernel::instance_lock_name(windows_dir(), "ZEMLARO-SCRNSAVE")));
  EXPECT_FALSE(std::filesystem::exists(windows_dir()));

  const win::kernel::LoadedModule second = kernel().load_module(test_module);
  EXPECT_NE(second.instance, first.instance);
  EXPECT_EQ(second.previous_instance, first.instance);
  // A null handle and a handle that was not given out both yield null instead of some default
  // module.
  EXPECT_EQ(kernel().module(HINSTANCE()), nullptr);
  EXPECT_EQ(kernel().module(HINSTANCE(0x7777)), nullptr);
}

TEST_F(ModuleTest, AnotherProcessRunningTheModuleIsThePreviousInstance) {
  // The child reports over "ready" once it has loaded the module. The parent sends nothing over
  // "done": closing its end is the signal to quit.
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    ::close(done[1]);
    // The child must load first and stay alive, since the parent's result depends on a running
    // process that holds the lock.
    const bool alone = !kernel().load_module(test_module).previous_instance;
    const char byte = alone ? 'y' : 'n';
    if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
    char ignored;
    // The read returns 0 once no write end of the pipe is open. That is why the child closed its
    // own copy of done[1] above; with that copy open it would wait for itself forever.
    while (::read(done[0], &ignored, 1) > 0) {
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(done[0]);
  char byte = 0;
  // Blocks until the child has loaded the module, which fixes the order of the two loads. The
  // parent has closed its ready[1], so a child that dies early gives 0 bytes and a failed
  // assertion, not a hang.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'y');

  const win::kernel::LoadedModule loaded = kernel().load_module(test_module);
  EXPECT_EQ(loaded.previous_instance, win::kernel::other_process_instance);
  EXPECT_NE(loaded.instance, loaded.previous_instance);

  ::close(done[1]);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  // The fresh platform also forgets this process's own load above; otherwise the next load would
  // report that one as its predecessor.
  make_platform(windows_dir());  // the other copy has ended
  EXPECT_FALSE(kernel().load_module(test_module).previous_instance);
}

TEST_F(ModuleTest, InstanceLocksAreNamedAfterTheSettingsFolderAndTheInstanceKey) {
  namespace fs = std::filesystem;
  using win::kernel::instance_lock_name;
  const fs::path folder = temp_path() / "settings";
  fs::create_directories(folder);
  // A second path to the same folder, to show that the name comes from the resolved folder and not
  // from the text of the path.
  fs::create_directory_symlink(folder, temp_path() / "link");
  const std::string name = instance_lock_name(folder, "ZEMLARO-SCRNSAVE");
  EXPECT_TRUE(name.starts_with("ZEMLARO-SCRNSAVE-")) << name;
  EXPECT_TRUE(name.ends_with(".lock")) << name;
  // Every spelling of one folder shares the lock.
  EXPECT_EQ(instance_lock_name(folder / ".", "ZEMLARO-SCRNSAVE"), name);
  EXPECT_EQ(instance_lock_name(temp_path() / "link", "ZEMLARO-SCRNSAVE"), name);
  EXPECT_EQ(instance_lock_name(folder, "ZEMLARO-SCRNSAVE", ""), name);
  // Another folder or another instance key has a lock of its own.
  EXPECT_NE(instance_lock_name(temp_path() / "other", "ZEMLARO-SCRNSAVE"), name);
  // The key takes part in the name, so two keys under one folder give two files and their holders
  // do not exclude each other.
  EXPECT_NE(instance_lock_name(folder, "ZEMLARO-SCRNSAVE", "screen 1"), name);
  EXPECT_NE(instance_lock_name(folder, "ZEMLARO-SCRNSAVE", "screen 1"),
            instance_lock_name(folder, "ZEMLARO-SCRNSAVE", "screen 2"));
}

TEST_F(ModuleTest, TheInstanceLockFolderIsOneThatOnlyTheUserCanEnter) {
  namespace fs = std::filesystem;
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  // The text is copied because setenv may invalidate the pointer that getenv returned. After this,
  // "saved" is used only to tell unset from set.
  const std::string restore = saved == nullptr ? "" : saved;
  const fs::path runtime = temp_path() / "runtime";
  fs::create_directories(runtime);
  std::string error;

  // Mode 0700 gives group and others no access, which is what makes the runtime folder acceptable;
  // the same folder is turned down below once it has mode 0755.
  fs::permissions(runtime, fs::perms(0700));
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  EXPECT_EQ(win::kernel::instance_lock_folder(error), runtime);

  // Open to others, or not an absolute path: the user's own folder under /tmp instead.
  fs::permissions(runtime, fs::perms(0755));
  for (const char* value : {runtime.c_str(), "relative/run"}) {
    ::setenv("XDG_RUNTIME_DIR", value, 1);
    const std::optional<fs::path> folder = win::kernel::instance_lock_folder(error);
    ASSERT_TRUE(folder) << error;
    EXPECT_EQ(*folder, "/tmp/spiegelflug-" + std::to_string(::geteuid()));
    struct stat info {};
    // lstat does not follow links, so a symbolic link in place of the folder would fail the
    // S_ISDIR check even if it led to a directory.
    ASSERT_EQ(::lstat(folder->c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask 077 covers the group and other bits: 0700 & 077 is 0, while 0755 & 077 would leave
    // 055.
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_EQ(info.st_uid, ::geteuid());
  }
  // The environment belongs to the whole test process, and other tests here need the original
  // runtime folder, so the earlier state is put back, unset included.
  if (saved == nullptr) {
    ::unsetenv("XDG_RUNTIME_DIR");
  } else {
    ::setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
  }
}

// One copy may run per window of another program: the instance key narrows the lock, and
// only copies with the same key see each other.
TEST_F(ModuleTest, CopiesWithOtherInstanceKeysAreNoPreviousInstance) {
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    ::close(done[1]);
    // Built directly instead of through kernel(), because the instance key is given to the
    // constructor. The object stays in scope while the child waits, so its lock is held during the
    // parent's checks.
    win::kernel::Modules modules(windows_dir(), "x11-:1-0x200001");
    const char byte = modules.load(test_module).previous_instance ? 'n' : 'y';
    if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
    char ignored;
    while (::read(done[0], &ignored, 1) > 0) {
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(done[0]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'y');

  // Only the key that equals the child's finds it. A difference in one character, as in 0x200002
  // or :2, is enough to separate two copies.
  const struct {
    const char* key;
    bool sees_the_other;
  } cases[] = {{"x11-:1-0x200001", true}, {"x11-:1-0x200002", false}, {"x11-:2-0x200001", false},
               {"", false}};
  for (const auto& c : cases) {
    // A new object for each key, so that no load of an earlier round can count as a predecessor
    // within this process.
    win::kernel::Modules modules(windows_dir(), c.key);
    EXPECT_EQ(modules.load(test_module).previous_instance == win::kernel::other_process_instance,
              c.sees_the_other)
        << "key '" << c.key << "'";
  }
  ::close(done[1]);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
}

TEST_F(ModuleTest, LoadStringCutsToTheBuffer) {
  const HINSTANCE instance = kernel().load_module(test_module).instance;
  // The size includes the closing zero. "control.ini" has 11 characters: size 13 holds it whole,
  // size 10 leaves room for 9, "control.i", and size 1 for the zero alone. An unknown id gives an
  // empty string and a count of 0.
  const struct {
    win::UINT id;
    std::int16_t size;
    const char* expected;
  } cases[] = {
      {1007, 40, "Screen Saver.Zemlaro Spiegelflug"},
      {1001, 13, "control.ini"},
      {1001, 10, "control.i"},
      {5, 3, "\xC4r"},
      {1001, 1, ""},
      {999, 40, ""},
  };
  for (const auto& c : cases) {
    char buffer[64];
    // The filler makes a stray write visible: buffer[c.size] is the first byte past the allowed
    // room and must still be 'x'. The largest size is 40, so that index stays inside the 64 bytes.
    std::memset(buffer, 'x', sizeof buffer);
    const std::int16_t count = win::LoadString(instance, c.id, buffer, c.size);
    EXPECT_STREQ(buffer, c.expected) << c.id << "/" << c.size;
    EXPECT_EQ(count, static_cast<std::int16_t>(std::strlen(c.expected))) << c.id;
    EXPECT_EQ(buffer[c.size], 'x') << "written past the size";
  }
  char buffer[8];
  EXPECT_EQ(win::LoadString(HINSTANCE(), 1001, buffer, sizeof buffer), 0);
  EXPECT_EQ(win::LoadString(instance, 1001, buffer, 0), 0);
}

TEST_F(ModuleTest, ResourcesAreFoundByNumber) {
  const HINSTANCE instance = kernel().load_module(test_module).instance;
  EXPECT_EQ(kernel().find_dialog(instance, MAKEINTRESOURCE(2003)), &dialogs[0]);
  // A string of '#' and decimal digits stands for the number, so "#150" finds the same entry as
  // MAKEINTRESOURCE(150) would.
  EXPECT_EQ(kernel().find_dialog(instance, "#150"), &dialogs[1]);
  EXPECT_EQ(kernel().find_dialog(instance, MAKEINTRESOURCE(2002)), nullptr);
  // The caption "Setup" is not a resource name. The next two fail as numbers: 99999 is above the
  // 16-bit limit of 65535, and "#15x" has a character that is no digit.
  EXPECT_EQ(kernel().find_dialog(instance, "SETUP"), nullptr);
  EXPECT_EQ(kernel().find_dialog(instance, "#99999"), nullptr);
  EXPECT_EQ(kernel().find_dialog(instance, "#15x"), nullptr);
  EXPECT_EQ(kernel().find_dialog(HINSTANCE(), MAKEINTRESOURCE(2003)), nullptr);
  EXPECT_EQ(kernel().find_icon(instance, MAKEINTRESOURCE(100)), &icons[0]);
  EXPECT_EQ(kernel().find_icon(instance, MAKEINTRESOURCE(101)), nullptr);
}

TEST_F(ModuleTest, ModuleHandlesByName) {
  const HINSTANCE instance = kernel().load_module(test_module).instance;
  // The module is called "ZEMLARO-SCRNSAVE", so this also shows that module names compare without
  // case.
  EXPECT_EQ(win::GetModuleHandle("zemlaro-scrnsave"), instance);
  EXPECT_FALSE(win::GetModuleHandle("OTHER"));
  EXPECT_FALSE(win::GetModuleHandle(nullptr));
}

win::WORD pen_flags = 0;
// Starts at -1, which is neither TRUE nor FALSE, so the test can tell a recorded call from no
// call.
win::BOOL pen_registering = -1;
void record_pen_app(win::WORD flags, win::BOOL registering) {
  pen_flags = flags;
  pen_registering = registering;
}

TEST_F(ModuleTest, PenWindowsIsAbsentUntilInstalled) {
  const HINSTANCE instance = kernel().load_module(test_module).instance;
  EXPECT_FALSE(kernel().pen_windows_module());
  EXPECT_EQ(win::GetProcAddress(HINSTANCE(), "RegisterPenApp"), nullptr);
  EXPECT_EQ(win::GetProcAddress(instance, "RegisterPenApp"), nullptr);

  kernel().install_pen_windows(record_pen_app);
  const HINSTANCE pen = kernel().pen_windows_module();
  ASSERT_TRUE(pen);
  EXPECT_NE(pen, instance);
  EXPECT_EQ(kernel().module(pen), nullptr);
  EXPECT_EQ(win::GetProcAddress(pen, "Other"), nullptr);
  EXPECT_EQ(win::GetProcAddress(pen, MAKEINTRESOURCE(1)), nullptr);
  // GetProcAddress returns a general procedure pointer, which has to be cast to the real signature
  // before the call.
  const auto procedure =
      reinterpret_cast<win::REGISTERPENAPPPROC>(win::GetProcAddress(pen, "RegisterPenApp"));
  ASSERT_NE(procedure, nullptr);
  procedure(win::RPA_DEFAULT, win::TRUE);
  EXPECT_EQ(pen_flags, win::RPA_DEFAULT);
  EXPECT_EQ(pen_registering, win::TRUE);
}

TEST_F(ModuleTest, AModuleNameThatIsNoFileNameIsAProgrammingError) {
  // The module name becomes part of the lock's file name, so "../" in it would lead out of the
  // lock folder. The load aborts the process, hence a death test that looks for "module name" in
  // the error output.
  const win::ModuleResource bad{"../EVIL", "", 0, 0, {}, {}, {}, {}, nullptr};
  EXPECT_DEATH(kernel().load_module(bad), "module name");
}

}  // namespace
}  // namespace kernel_test

namespace kernel_test {
namespace {

TEST_F(ModuleTest, TheInstanceLockFileGoesWhenTheRunEnds) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  ASSERT_NE(runtime, nullptr);
  const std::filesystem::path lock =
      std::filesystem::path(runtime) /
      win::kernel::instance_lock_name(windows_dir(), "ZEMLARO-SCRNSAVE");
  kernel().load_module(test_module);
  EXPECT_TRUE(std::filesystem::exists(lock));
  // Replacing the platform ends the run that held the lock, and the file has to go with it.
  make_platform(windows_dir());
  EXPECT_FALSE(std::filesystem::exists(lock));
}

// Without $XDG_RUNTIME_DIR the lock folder is /tmp/spiegelflug-UID, a name that any user
// can take first. One that is not the user's own private folder must not switch the
// single-instance rule off: the run refuses to start.
TEST_F(ModuleTest, APlantedFallbackLockFolderRefusesTheRun) {
  namespace fs = std::filesystem;
  // Giving files to another user and switching to that user's id both need root, so an ordinary
  // run skips the test.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  // A user id that no account and no other test uses, so that its /tmp folder is free.
  constexpr uid_t other_user = 65533;
  const fs::path fallback = "/tmp/spiegelflug-" + std::to_string(other_user);
  std::error_code error;
  // symlink_status looks at the entry itself, so a dangling link counts as present too and the
  // test does not touch something it did not create.
  if (fs::exists(fs::symlink_status(fallback, error))) GTEST_SKIP() << fallback << " exists";
  // The decoy has the right owner and mode 0700, so a check that followed the link would accept
  // it. The link itself must be the reason for refusal.
  const fs::path decoy = temp_path() / "decoy";
  fs::create_directory(decoy);
  ASSERT_EQ(::chown(decoy.c_str(), other_user, other_user), 0);
  fs::permissions(decoy, fs::perms(0700));
  const struct {
    const char* what;
    std::function<void()> plant;
  } cases[] = {
      {"a folder of another user's", [&] { fs::create_directory(fallback); }},
      {"a link to a private folder", [&] { fs::create_directory_symlink(decoy, fallback); }},
      {"a folder that others may enter", [&] {
         // Here the owner is right and only the mode is wrong, the reverse of the first case,
         // where root creates the folder and stays its owner.
         fs::create_directory(fallback);
         ASSERT_EQ(::chown(fallback.c_str(), other_user, other_user), 0);
         fs::permissions(fallback, fs::perms(0777));
       }},
  };
  // The child runs as the other user and must be able to pass through this folder to reach the
  // decoy.
  fs::permissions(temp_path(), fs::perms(0755));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.plant();
    const int status = run_in_child([this] {
      ::unsetenv("XDG_RUNTIME_DIR");
      // The user id goes last: after setuid the process is no longer root and could not change its
      // groups or group id.
      if (::setgroups(0, nullptr) != 0 || ::setgid(other_user) != 0 ||
          ::setuid(other_user) != 0) {
        return 10;
      }
      try {
        kernel().load_module(test_module);
      } catch (const win::RunInterrupted& interrupted) {
        // Both the ending and the message count, so a run that stopped for some other reason gives
        // 11 and not 0. Code 10 means the change of user failed.
        const bool said = interrupted.message.find("instance lock") != std::string::npos;
        return interrupted.ending == win::RunResult::Ending::failed && said ? 0 : 11;
      }
      return 12;  // it ran without the lock
    });
    EXPECT_EQ(status, 0);
    // Clears the name for the next case's plant. For the link this removes the link and leaves the
    // decoy in place.
    fs::remove(fallback, error);
  }
}

}  // namespace
}  // namespace kernel_test
