// The executable in a child process: exit statuses and messages of wrong command lines
// and unusable files, before any program runs.
#include <fcntl.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "host/pictures/png_io.h"
#include "platform/kernel/instance_lock.h"
#include "test_files.h"

namespace {

// What a finished child left behind. The status stays -1 when no child was started, a value that
// no exit status can take.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// Reads a whole file. One that cannot be opened gives an empty string, just like an empty file, so
// a check for missing text passes on both.
std::string slurp(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Starts the built executable with `arguments`, without a display, its output going to
// files in `folder`.
pid_t start_binary(const host_test::TempFolder& folder, std::vector<std::string> arguments) {
  // A function that returns a value cannot use ASSERT, so the failure is recorded with EXPECT and
  // the null case returns -1, which wait_binary recognises.
  const char* binary = std::getenv("SPIEGELFLUG_BINARY");
  EXPECT_NE(binary, nullptr) << "SPIEGELFLUG_BINARY must name the executable";
  if (binary == nullptr) return -1;
  const std::string out_path = folder.file("stdout"), err_path = folder.file("stderr");
  // The pointers lead into the strings of `arguments`, which is taken by value and not changed
  // again, so they hold until execv. execv needs the null pointer at the end to find the end of
  // the list.
  std::vector<char*> argv{const_cast<char*>(binary)};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // From here two processes run this code. The child's branch never returns: it either becomes the
  // executable or leaves through _exit, so no second copy of the test program goes on.
  const pid_t child = fork();
  if (child == 0) {
    // O_TRUNC lets one folder serve several runs in turn; each run replaces the output of the one
    // before.
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(err, 2);
    // These changes touch only the child's copy of the environment. The configuration folder is
    // moved into the temporary one, so a run does not work with the user's own.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    execv(binary, argv.data());
    // Reached only if execv failed. _exit skips the exit handlers and the buffered output
    // inherited from the test program, and 127 is the shell's status for a command it cannot find.
    _exit(127);
  }
  return child;
}

Outcome wait_binary(const host_test::TempFolder& folder, pid_t child) {
  Outcome outcome;
  // Passing -1 to waitpid would wait for any child, so a start that failed is answered here.
  if (child < 0) return outcome;
  int wait_status = 0;
  // The output files are read only after the child has ended, when nothing more can be written to
  // them by it.
  waitpid(child, &wait_status, 0);
  // Follows the shell's convention: exit status 2 stays 2, while a child killed by signal 15 gives
  // 128 + 15 = 143.
  outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  outcome.out = slurp(folder.file("stdout"));
  outcome.err = slurp(folder.file("stderr"));
  return outcome;
}

// Starts the executable and waits for its end. A test that has to act while the child runs calls
// the two halves itself.
Outcome run_binary(const host_test::TempFolder& folder, std::vector<std::string> arguments) {
  return wait_binary(folder, start_binary(folder, std::move(arguments)));
}

TEST(Binary, HelpPrintsTheOptionsAndSucceeds) {
  for (const char* option : {"--help", "-h"}) {
    host_test::TempFolder folder;
    const Outcome outcome = run_binary(folder, {option});
    EXPECT_EQ(outcome.status, 0) << option;
    EXPECT_NE(outcome.out.find("Usage: spiegelflug [host options] [--] [command line]"),
              std::string::npos);
    EXPECT_NE(outcome.out.find("--record FILE.gif"), std::string::npos);
    EXPECT_EQ(outcome.err, "");
  }
  host_test::TempFolder folder;
  const Outcome version = run_binary(folder, {"--version"});
  EXPECT_EQ(version.status, 0);
  // rfind with position 0 can match only at the very start, so this tests a prefix: the name and a
  // blank must come before the version.
  EXPECT_EQ(version.out.rfind("spiegelflug ", 0), 0u) << version.out;
}

TEST(Binary, AddsItselfToTheXScreenSaverListOnce) {
  host_test::TempFolder folder;
  const char* old_home = std::getenv("HOME");
  // The text is copied because setenv may invalidate the pointer from getenv. After that old_home
  // serves only to tell an unset HOME from a set one.
  const std::string kept_home = old_home == nullptr ? "" : old_home;
  // HOME is changed in the test process, since start_binary hands its environment on to the child.
  // Both runs must see the same folder for the second to find the list of the first.
  setenv("HOME", folder.path().c_str(), 1);
  const Outcome first = run_binary(folder, {"--add-to-xscreensaver"});
  // Kept before the second run, so that the last check can compare the whole file and notice even
  // an entry added twice.
  const std::string list = slurp(folder.file(".xscreensaver"));
  const Outcome second = run_binary(folder, {"--add-to-xscreensaver"});
  // HOME is put back before the results are checked, and removed again if it was unset, so later
  // tests find it as it was.
  if (old_home == nullptr) unsetenv("HOME"); else setenv("HOME", kept_home.c_str(), 1);
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_NE(list.find("\"Zemlaro Spiegelflug\""), std::string::npos) << list;
  // In the file this reads --root, a backslash with the letter n, then a backslash at the end of
  // the line: an escaped line break and the continuation of an X resource value.
  EXPECT_NE(list.find(" --root \\n\\\n"), std::string::npos) << list;
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.out.find("nothing changed"), std::string::npos) << second.out;
  EXPECT_EQ(slurp(folder.file(".xscreensaver")), list);
}

// The settings of one run belong to a saver run: the configuration would write them.
TEST(Binary, SettingsForOneRunNeedASaverRun) {
  host_test::TempFolder folder;
  const Outcome outcome = run_binary(folder, {"--headless", "--objects", "9", "/c"});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.err.find("settings for one run; the command line must be /s"),
            std::string::npos)
      << outcome.err;
}

TEST(Binary, WrongCommandLinesEndWithStatus2AndSayWhy) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Each message is only a part of what stderr must hold, so a row can give the piece that tells
  // its refusal from the others.
  const Case cases[] = {
      {{"--fullscreen", "/s"}, "spiegelflug: unknown option '--fullscreen'"},
      {{"--headless", "--screen", "0x0", "/s"}, "spiegelflug: --screen: '0x0'"},
      {{"--headless", "--desktop", "missing.png", "/s"}, "missing.png: No such file or directory"},
      {{"--headless", "--desktop", "script.txt", "/s"}, "script.txt: not a readable PNG file"},
      {{"--headless", "--input", "missing.txt", "/s"},
       "missing.txt: cannot open the file (No such file or directory)"},
      {{"--headless", "--input", "folder.txt", "/s"}, "folder.txt: a folder, not a file"},
      {{"--headless", "--window", "/s"}, "--window"},
      {{"--headless", "--intro", "14", "/s"}, "--intro: '14' is not none, black, random or 0..13"},
      {{"--input", "script.txt", "/s"}, "--input works only with --headless"},
      {{"--ticks", "5", "/s"}, "--ticks works only with --headless"},
      {{"--root", "--headless"}, "--root draws the saver into a window; it cannot go with --headless"},
      {{"-window-id", "5", "--window"}, "cannot go with --window"},
      {{"--root", "--screen", "64x48"}, "cannot go with --screen"},
      {{"--root", "--record", "x.gif"}, "cannot go with --record"},
      {{"--root", "--monitors", "span"}, "cannot go with --monitors"},
      {{"--root", "--backend", "wayland"}, "cannot go with --backend"},
      {{"--root", "/c"}, "--root runs the saver; the command line must be empty or /s"},
      {{"--preview", "--root"}, "--preview opens a window of its own"},
      {{"--headless", "--monitors", "each", "/s"}, "--monitors chooses the monitors"},
      {{"--headless", "--backend", "x11", "/s"}, "--backend cannot go with --headless"},
      {{"--backend", "wayland", "--window", "/s"}, "--window works only with --backend x11"},
      {{"--backend", "wayland", "--screen", "64x48", "/s"}, "--screen works only with"},
      {{"--headless", "--wayland-output", "DP-1", "/s"}, "--wayland-output cannot go with --headless"},
      {{"--backend", "x11", "--wayland-output", "DP-1", "/s"},
       "--wayland-output works only with the Wayland backend"},
      {{"--backend", "wayland", "--wayland-output", "DP-1", "--monitors", "span", "/s"},
       "--wayland-output draws on one output; it cannot go with --monitors"},
      {{"--backend", "wayland", "--wayland-output", "DP-1", "/c"},
       "--wayland-output runs the saver; the command line must be /s"},
  };
  for (const Case& c : cases) {
    // A new folder for each row holds script.txt, which is a valid script but no PNG, and
    // folder.txt, which is a directory despite its name. The missing.* names are never created.
    host_test::TempFolder folder;
    std::ofstream(folder.file("script.txt")) << "0 move 1 1\n";
    std::filesystem::create_directory(folder.file("folder.txt"));
    std::vector<std::string> arguments = c.arguments;
    for (std::string& argument : arguments) {
      // File names are moved into the folder here, because the table is written before the folder
      // exists. missing.png becomes a full path ending in missing.png, so the bare name in the
      // message still matches.
      if (argument.ends_with(".png") || argument.ends_with(".txt")) {
        argument = folder.file(argument);
      }
    }
    const Outcome outcome = run_binary(folder, arguments);
    EXPECT_EQ(outcome.status, 2) << c.message;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << "stderr: " << outcome.err;
  }
}

TEST(Binary, BadInputLineIsNamedByNumberWithoutItsText) {
  host_test::TempFolder folder;
  std::ofstream(folder.file("script.txt")) << "# wake up\n100 move 3 3\n200 text geheim\x01\n";
  const Outcome outcome =
      run_binary(folder, {"--headless", "--input", folder.file("script.txt"), "/s"});
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.err.find("script.txt: line 3: text holds a character"), std::string::npos)
      << outcome.err;
  EXPECT_EQ(outcome.err.find("geheim"), std::string::npos) << outcome.err;
}

}  // namespace

namespace {

// The saver's own picture is tested with the saver; these runs check what the host
// wires around it: the tick limit, the written files and the exit statuses.
TEST(Binary, HeadlessSaverRunEndsAfterItsTicksAndWritesItsFiles) {
  host_test::TempFolder folder;
  // --ticks 5 is what ends this run; all files go into the temporary folder.
  const Outcome outcome =
      run_binary(folder, {"--headless", "--screen", "160x120", "--ticks", "5", "--windows-dir",
                          folder.file("windows"), "--snapshot", folder.file("last.png"), "--record",
                          folder.file("run.gif"), "/s"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(std::filesystem::is_directory(folder.file("windows")));

  std::string error;
  const std::optional<host::Image> last = host::read_png(folder.file("last.png"), error);
  ASSERT_TRUE(last) << error;
  EXPECT_EQ(last->width, 160);
  EXPECT_EQ(last->height, 120);

  int code = 0;
  // While no GIF object exists there is nowhere else to keep an error, so giflib reports a failed
  // opening through `code`.
  GifFileType* gif = DGifOpenFileName(folder.file("run.gif").c_str(), &code);
  ASSERT_NE(gif, nullptr) << GifErrorString(code);
  EXPECT_EQ(DGifSlurp(gif), GIF_OK);
  EXPECT_EQ(gif->SWidth, 160);
  // The desktop, then at most one frame for each of the five ticks.
  EXPECT_GE(gif->ImageCount, 2);
  EXPECT_LE(gif->ImageCount, 6);
  DGifCloseFile(gif, &code);
}

TEST(Binary, HeadlessConfigurationWithoutInputStallsWithStatus3AndAHint) {
  host_test::TempFolder folder;
  const Outcome outcome =
      run_binary(folder, {"--headless", "--windows-dir", folder.file("windows"), "/c"});
  // Status 3 keeps a run that waits for input it will never get apart from a refused command line,
  // which ends with 2.
  EXPECT_EQ(outcome.status, 3) << outcome.err;
  EXPECT_NE(outcome.err.find("hint: give the program the input it waits for with --input FILE"),
            std::string::npos)
      << outcome.err;
}

TEST(Binary, TerminationEndsAHeadlessRunInOrderWithItsSnapshot) {
  // Each signal gets its own folder, so neither a snapshot nor a lock of the previous round can
  // satisfy the checks.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    host_test::TempFolder folder;
    // Without --ticks the saver runs on; the signal must still leave the snapshot.
    const pid_t child = start_binary(
        folder, {"--headless", "--screen", "64x48", "--windows-dir", folder.file("windows"),
                 "--snapshot", folder.file("last.png"), "/s"});
    // This also guards the kill below: a pid of -1 would send the signal to every process the user
    // may signal.
    ASSERT_GT(child, 0);
    // The instance lock is taken after the handlers are in place.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    ASSERT_NE(runtime, nullptr);
    // The lock's name is made from the windows folder, so this path belongs to this very child and
    // not to another saver running at the same time.
    const std::filesystem::path lock =
        std::filesystem::path(runtime) /
        win::kernel::instance_lock_name(folder.file("windows"), "ZEMLARO-SCRNSAVE");
    // Waits at most 2000 times 10 ms, about 20 seconds, and goes on as soon as the lock appears. A
    // signal sent earlier could arrive before the handlers are there and simply kill the child.
    for (int waited = 0; waited < 2000 && !std::filesystem::exists(lock); ++waited) {
      usleep(10 * 1000);
    }
    ASSERT_TRUE(std::filesystem::exists(lock)) << "the saver did not start";
    kill(child, signal);
    const Outcome outcome = wait_binary(folder, child);
    // For SIGTERM, 15, this is 143. A child killed outright would give the same number through
    // wait_binary, so it is the snapshot below that proves an orderly end.
    EXPECT_EQ(outcome.status, 128 + signal) << outcome.err;
    EXPECT_TRUE(std::filesystem::exists(folder.file("last.png"))) << "not ended in order";
  }
}

}  // namespace
