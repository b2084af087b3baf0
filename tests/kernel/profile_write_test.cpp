// Writing profile files: edits that change only what they must, failures that change
// nothing, and writers in two processes that lose nothing.
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <optional>

#include "tests/kernel/kernel_fixture.h"

namespace kernel_test {
namespace {

using namespace std::string_literals;
using win::WritePrivateProfileString;

// Edits profile files through WritePrivateProfileString and compares the whole file afterwards,
// byte for byte, so that a change to a neighbouring line shows as well. Later tests look at what
// surrounds the edit: folders that must be created, refused names, failed writes, permissions,
// owners and links. Checks that could harm the test process, such as a file-size limit or a change
// of user, run in a child that reports through its exit status. The last test lets two processes
// write the same file at once and then looks for each key.
class ProfileWriteTest : public KernelTest {};

// One call together with the exact file before and after it. The texts are std::string because
// some of them hold zero bytes, which would cut a C string short.
struct EditCase {
  const char* what;
  std::string before;
  const char* section;
  const char* key;    // null: delete the section
  const char* value;  // null: delete the key
  std::string after;
};

TEST_F(ProfileWriteTest, EditsChangeOnlyTheirLines) {
  // A new line takes the ending that the file uses most: two CR LF against one LF give CR LF, and
  // an empty file gets CR LF as well. A file without a final line ending still has none after the
  // edit. Deleting removes all occurrences of a key or section, while a section's comments go with
  // it up to the next header.
  const EditCase cases[] = {
      {"replace in place", "[S]\r\na=1\r\nb=2\r\n", "S", "a", "5", "[S]\r\na=5\r\nb=2\r\n"},
      {"replace keeps the key's spelling and blanks", "[s]\nSpeed = 100 \nx=1\n", " S ", "SPEED",
       "200", "[s]\nSpeed = 200\nx=1\n"},
      {"replace an empty value", "[A]\na=\n", "A", "a", "x", "[A]\na=x\n"},
      {"write an empty value", "[A]\na=secret\n", "A", "a", "", "[A]\na=\n"},
      {"add key before the blank lines that end the section", "[A]\na=1\n\n[B]\nb=1\n", "A", "c",
       "3", "[A]\na=1\nc=3\n\n[B]\nb=1\n"},
      {"add key before a comment that leads to the next section", "[A]\na=1\n; about B\n[B]\n", "a",
       "c", "3", "[A]\na=1\nc=3\n; about B\n[B]\n"},
      {"add key to a header-only section at the end", "[A]\n[B]", "B", "c", "3", "[A]\n[B]\nc=3"},
      {"add key with the file's dominant ending", "[A]\r\na=1\n b=2\r\n", "A", "c", "3",
       "[A]\r\na=1\n b=2\r\nc=3\r\n"},
      {"keys before any section are no section's", "a=1\n[A]\n", "A", "a", "2", "a=1\n[A]\na=2\n"},
      {"add section after a blank line", "[A]\na=1\n", "B", "b", "2", "[A]\na=1\n\n[B]\nb=2\n"},
      {"add section after an existing blank line", "[A]\na=1\n\n", "B", "b", "2",
       "[A]\na=1\n\n[B]\nb=2\n"},
      {"add section to a file without final newline", "[A]\na=1", "B", "b", "2",
       "[A]\na=1\n\n[B]\nb=2"},
      {"add section to an empty file", "", "B", "b", "2", "[B]\r\nb=2\r\n"},
      {"delete key", "[A]\na=1\nb=2\n", "A", "A", nullptr, "[A]\nb=2\n"},
      {"delete a key that stands twice", "[A]\na=1\nb=2\na=3\n", "A", "a", nullptr, "[A]\nb=2\n"},
      {"delete a missing key", "[A]\nb=2\n", "A", "a", nullptr, "[A]\nb=2\n"},
      {"delete a section up to the next header", "[A]\na=1\n\n[B]\nb=2\n; gone too\n\n[C]\nc=3\n",
       "b", nullptr, nullptr, "[A]\na=1\n\n[C]\nc=3\n"},
      {"delete a section that stands twice", "[A]\na=1\n[B]\n[a]\nx=2\n", "A", nullptr, nullptr,
       "[B]\n"},
      {"bytes that are not text stay",
       "\xEF\xBB\xBF[A]\na=1\n\0\xFF\xFE garbage\n[B]\x80=\x81\nb=2"s, "B", "b", "3",
       "\xEF\xBB\xBF[A]\na=1\n\0\xFF\xFE garbage\n[B]\x80=\x81\nb=3"s},
      {"a lone CR ends a line", "[S]\rSpeed=20\rxPosition=5\r", "S", "Speed", "30",
       "[S]\rSpeed=30\rxPosition=5\r"},
      {"a lone CR inside CR LF lines", "[S]\r\nSpeed=20\rxPosition=5\r\n", "S", "Speed", "30",
       "[S]\r\nSpeed=30\rxPosition=5\r\n"},
      {"add key with CR-only endings", "[S]\ra=1\r", "S", "b", "2", "[S]\ra=1\rb=2\r"},
      {"byte-order mark before the first section", "\xEF\xBB\xBF[S]\r\na=1\r\n", "s", "a", "2",
       "\xEF\xBB\xBF[S]\r\na=2\r\n"},
      {"byte-order mark alone", "\xEF\xBB\xBF", "S", "a", "2", "\xEF\xBB\xBF[S]\r\na=2\r\n"},
      {"delete the first section after a byte-order mark", "\xEF\xBB\xBF[S]\na=1\n[T]\n", "S",
       nullptr, nullptr, "\xEF\xBB\xBF[T]\n"},
      {"Windows-1252 names fold",
       "[Gr\xF6\xDF"
       "e]\n",
       "GR\xD6\xDF"
       "E",
       "k", "v",
       "[Gr\xF6\xDF"
       "e]\nk=v\n"},
  };
  for (const EditCase& c : cases) {
    write_profile(c.before);
    // Deleting a key that is not there also counts as success.
    EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, "control.ini")) << c.what;
    EXPECT_EQ(profile(), c.after) << c.what;
  }
}

TEST_F(ProfileWriteTest, VeryLongLinesAndGarbageSurvive) {
  // "[B" lacks its closing bracket and is no header, so a=1 still belongs to [A]. The edit must
  // find it behind the long line and the junk and must not add a second key.
  const std::string before = "[A]\n" + std::string(300000, 'q') + "\nno equals sign\n=\n[B\na=1\n";
  write_profile(before);
  ASSERT_TRUE(WritePrivateProfileString("A", "a", "2", "control.ini"));
  EXPECT_EQ(profile(), "[A]\n" + std::string(300000, 'q') + "\nno equals sign\n=\n[B\na=2\n");
}

TEST_F(ProfileWriteTest, CreatesTheFolderAndTheFile) {
  const auto folder = temp_path() / "new" / "windows";
  // Neither "new" nor "windows" exists yet, so the write has to create two levels of folders.
  make_platform(folder);
  ASSERT_TRUE(WritePrivateProfileString("Screen Saver.Zemlaro", "introType", "-1", "control.ini"));
  EXPECT_EQ(read_bytes(folder / "control.ini"), "[Screen Saver.Zemlaro]\r\nintroType=-1\r\n");
  // Reads with other capitals than were written, to show that both directions fold names alike.
  EXPECT_EQ(win::GetPrivateProfileInt("screen saver.zemlaro", "INTROTYPE", 5, "control.ini"), -1);
}

TEST_F(ProfileWriteTest, DeletingFromAMissingFileCreatesNothing) {
  // The wanted state already holds, so the call succeeds without making an empty file.
  EXPECT_TRUE(WritePrivateProfileString("A", "k", nullptr, "control.ini"));
  EXPECT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, "control.ini"));
  EXPECT_FALSE(std::filesystem::exists(profile_path()));
}

TEST_F(ProfileWriteTest, NamesAndValuesThatWouldBreakTheLinesAreRefused) {
  const std::string before = "[A]\r\na=1\r\n";
  write_profile(before);
  // Each of these would read back as something else: a line break in the value starts new lines
  // and could even add a section, "=" would split the key early, "[" looks like a header, ";" like
  // a comment, and "]" ends the section name too soon.
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"A", "a", "1\r\n[ScreenSaver]\r\nPassword=x"}, {"A", "a", "1\rx"},
      {"A", "b=c", "1"}, {"A", "", "1"}, {"A", "  ", "1"}, {"A", "[x", "1"}, {"A", ";x", "1"},
      {"A]", "a", "1"}, {"A\n", "a", "1"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, "control.ini"))
        << c.section << "/" << c.key;
  }
  EXPECT_FALSE(WritePrivateProfileString(nullptr, "a", "1", "control.ini"));
  EXPECT_FALSE(WritePrivateProfileString("A", "a", "1", nullptr));
  // One comparison after all the refused calls is enough, since any of them that got through would
  // have changed the file.
  EXPECT_EQ(profile(), before);
}

TEST_F(ProfileWriteTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  const std::string before = "[A]\r\na=1\r\n";
  write_profile(before);
  // Taken before the failures, so a temporary file left behind shows up as an extra name.
  const std::set<std::string> listing = folder_listing(windows_dir());

  faults().fail_next(win::Service::ProfileWrite);
  EXPECT_FALSE(WritePrivateProfileString("A", "a", "2", "control.ini"));
  EXPECT_EQ(profile(), before);
  EXPECT_EQ(folder_listing(windows_dir()), listing);

  // The disk fills while the new file is written: a file-size limit makes the write fail
  // after the temporary file exists.
  const int status = run_in_child([] {
    ::signal(SIGXFSZ, SIG_IGN);
    // Only 64 bytes may be written to a file, while the new value alone has 4096. The signal sent
    // at the limit would end the process by default; with it ignored, the write returns an error
    // that the code can handle. The limit applies to the child only.
    const rlimit limit{64, 64};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return WritePrivateProfileString("A", "big", std::string(4096, 'x').c_str(), "control.ini")
               ? 1
               : 0;
  });
  // The child returns 1 for a write that succeeded, so 0 is the expected refusal. A child that
  // died would not pass for one either if its status differs from 0.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(profile(), before);
  EXPECT_EQ(folder_listing(windows_dir()), listing);

  EXPECT_TRUE(WritePrivateProfileString("A", "a", "2", "control.ini"));  // the fault is spent
  EXPECT_EQ(profile(), "[A]\r\na=2\r\n");
}

TEST_F(ProfileWriteTest, AFolderThatCannotBeMadeFailsTheWrite) {
  // A regular file stands where a parent folder is needed, so creating "windows" below it cannot
  // succeed.
  write_bytes(temp_path() / "plain-file", "not a folder");
  make_platform(temp_path() / "plain-file" / "windows");
  EXPECT_FALSE(WritePrivateProfileString("A", "a", "1", "control.ini"));
  // A read under the same impossible folder simply gives the default.
  EXPECT_EQ(win::GetPrivateProfileInt("A", "a", 9, "control.ini"), 9);
  EXPECT_EQ(read_bytes(temp_path() / "plain-file"), "not a folder");
}

TEST_F(ProfileWriteTest, NoFolderAtAllIsAProgrammingError) {
  // An empty folder path aborts on construction instead of failing at some later read or write.
  EXPECT_DEATH(win::kernel::Kernel(backend(), faults(), {}), "no Windows folder");
}

TEST_F(ProfileWriteTest, TheFileIsReplacedWholeNeverRewrittenInPlace) {
  write_profile("[A]\na=1\n");
  // A reader that opened the old file keeps reading the old text: the new text went to
  // another file that took the name, so no reader ever sees half a file.
  std::ifstream reader(profile_path(), std::ios::binary);
  ASSERT_TRUE(WritePrivateProfileString("A", "a", "2", "control.ini"));
  // The stream still holds the old file open, so it gives the old text only if the write did not
  // change that file in place.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), "[A]\na=1\n");
  EXPECT_EQ(profile(), "[A]\na=2\n");
}

TEST_F(ProfileWriteTest, ReplacementKeepsThePermissions) {
  write_profile("[A]\na=1\n");
  // 0640 is chosen so that a replacement made with other default permissions would show.
  ASSERT_EQ(::chmod(profile_path().c_str(), 0640), 0);
  ASSERT_TRUE(WritePrivateProfileString("A", "a", "2", "control.ini"));
  struct stat info {};
  ASSERT_EQ(::stat(profile_path().c_str(), &info), 0);
  // The mask 07777 covers the set-user, set-group and sticky bits as well as the nine permission
  // bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(ProfileWriteTest, AFileThatCannotBeGivenBackToItsOwnerIsNotReplaced) {
  // Only root can change to another user and give files away, so other users skip this test.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  constexpr uid_t nobody = 65534;
  // The other user must be able to pass through the temporary folder and, with 0777 below, to
  // create files in the settings folder. Otherwise the write would fail for lack of access and
  // prove nothing about ownership.
  std::filesystem::permissions(temp_path(), std::filesystem::perms(0755));
  write_profile("[A]\na=1\n");
  std::filesystem::permissions(windows_dir(), std::filesystem::perms(0777));
  // Root's file, writable by anyone: a write by another user would make it that user's.
  ASSERT_EQ(::chmod(profile_path().c_str(), 0666), 0);
  const auto write_as_nobody = [] {
    return run_in_child([] {
      // The order matters: once setuid has given up root, the process may no longer change its
      // groups. The value 2 keeps a failed switch apart from a refused write (0) and a successful
      // one (1).
      if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
        return 2;
      }
      return WritePrivateProfileString("A", "a", "2", "control.ini") ? 1 : 0;
    });
  };
  // The other user could write into the file, but could not give a replacement back to root, so
  // the call must refuse.
  EXPECT_EQ(write_as_nobody(), 0);
  EXPECT_EQ(profile(), "[A]\na=1\n");
  struct stat info {};
  ASSERT_EQ(::stat(profile_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 0u);

  // The user's own file is replaced and stays the user's.
  ASSERT_EQ(::chown(profile_path().c_str(), nobody, nobody), 0);
  // The same call succeeds once the file belongs to the writer, so the refusal above came from the
  // owner and not from the setup.
  EXPECT_EQ(write_as_nobody(), 1);
  EXPECT_EQ(profile(), "[A]\na=2\n");
  ASSERT_EQ(::stat(profile_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, nobody);
  EXPECT_EQ(info.st_mode & 07777, 0666u);
}

TEST_F(ProfileWriteTest, LinksAreFollowedToTheFileTheyLeadTo) {
  namespace fs = std::filesystem;
  fs::create_directories(windows_dir());
  const fs::path elsewhere = temp_path() / "elsewhere";
  fs::create_directories(elsewhere);
  // A chain of two links, the last one absolute.
  write_bytes(elsewhere / "real.ini", "[A]\na=1\n");
  fs::create_symlink(elsewhere / "real.ini", elsewhere / "middle.ini");
  // A relative target counts from the folder that holds the link, so ".." here leaves the settings
  // folder. Resolving it from the current directory would miss the file.
  fs::create_symlink("../elsewhere/middle.ini", profile_path());
  ASSERT_TRUE(WritePrivateProfileString("A", "a", "2", "control.ini"));
  EXPECT_EQ(read_bytes(elsewhere / "real.ini"), "[A]\na=2\n");
  // Both links must still be links: renaming the new file over a link would have replaced the link
  // and left real.ini with its old text.
  EXPECT_TRUE(fs::is_symlink(elsewhere / "middle.ini"));
  EXPECT_TRUE(fs::is_symlink(profile_path()));

  // A link to a file that does not exist yet makes that file.
  fs::remove(elsewhere / "real.ini");
  // The chain now ends at a name without a file. The new file belongs at that end, and it starts
  // with CR LF because there is no old text to take an ending from.
  ASSERT_TRUE(WritePrivateProfileString("A", "a", "3", "control.ini"));
  EXPECT_EQ(read_bytes(elsewhere / "real.ini"), "[A]\r\na=3\r\n");
  EXPECT_EQ(folder_listing(elsewhere), (std::set<std::string>{"middle.ini", "real.ini"}));

  // A loop of links is no file to write.
  fs::remove(elsewhere / "real.ini");
  // real.ini now leads to middle.ini, which leads back to real.ini, so following the links must
  // stop with a failure and not run on.
  fs::create_symlink(elsewhere / "middle.ini", elsewhere / "real.ini");
  EXPECT_FALSE(WritePrivateProfileString("A", "a", "4", "control.ini"));
  EXPECT_EQ(folder_listing(elsewhere), (std::set<std::string>{"middle.ini", "real.ini"}));
}

TEST_F(ProfileWriteTest, TwoProcessesWritingAtOnceLoseNothing) {
  write_profile("[Shared]\r\nkeep=me\r\n");
  constexpr int keys_per_writer = 60;
  // Nothing is ever written to this pipe; closing it releases both writers together, so that their
  // writes overlap.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> writers;
  for (int writer = 0; writer < 2; ++writer) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(go[1]);
      char start;
      // The read returns 0 once all writing ends are closed. Each child has closed its own, so the
      // parent's close after the second fork is the last one.
      if (::read(go[0], &start, 1) != 0) ::_exit(2);  // the parent closing is the start signal
      // The wait for the other writer's lock is bounded, and writing back to back it can
      // outlast that on a busy machine: a write that gives up is tried again. What must
      // never happen is that a write that succeeded is lost.
      constexpr int attempts = 5;
      for (int n = 0; n < keys_per_writer; ++n) {
        // The writer's number is part of the key, so the two processes never set the same key, and
        // a missing one can only be a lost write.
        const std::string key = "w" + std::to_string(writer) + "_" + std::to_string(n);
        bool written = false;
        for (int attempt = 0; attempt < attempts && !written; ++attempt)
          written = WritePrivateProfileString("Shared", key.c_str(), std::to_string(n).c_str(),
                                              "control.ini") != 0;
        if (!written) ::_exit(1);
      }
      ::_exit(0);
    }
    writers.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);
  for (pid_t pid : writers) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Exit status 1 means that a key failed in all its attempts, and 2 that the start signal went
    // wrong.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int writer = 0; writer < 2; ++writer) {
    for (int n = 0; n < keys_per_writer; ++n) {
      const std::string key = "w" + std::to_string(writer) + "_" + std::to_string(n);
      // A write replaces the whole file, so a writer working from an outdated copy would drop the
      // other's keys. Such a key would read as -1 here.
      EXPECT_EQ(win::GetPrivateProfileInt("Shared", key.c_str(), -1, "control.ini"), n) << key;
    }
  }
  char buffer[8];
  win::GetPrivateProfileString("Shared", "keep", "", buffer, sizeof buffer, "control.ini");
  EXPECT_STREQ(buffer, "me");
  // No lock or temporary file may stay behind in the settings folder.
  for (const std::string& name : folder_listing(windows_dir())) {
    EXPECT_EQ(name, "control.ini");
  }
}

}  // namespace
}  // namespace kernel_test
