// The saver's entry in the programs: list of ~/.xscreensaver: added once, as the list's
// first line, with every other byte of the file kept; made from XScreenSaver's defaults
// when the file or its list is missing.
#include "host/frameworks/xscreensaver_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "tests/temporary_folder.h"

namespace {

using host::frameworks::with_saver_entry;

constexpr const char* command = "spiegelflug --root";
constexpr const char* entry = "\\\n  \"Zemlaro Spiegelflug\"  spiegelflug --root \\n\\\n";

// The app-defaults file's list, shortened: a comment, another resource, the list.
constexpr const char* defaults =
    "! XScreenSaver's defaults\n"
    "*timeout:\t0:10:00\n"
    "*programs:\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t    \\n\\\n"
    "- GL: \t\t\t\tsuperquadrics --root\t\t    \\n\\\n"
    "\t\t\t\tqix --root\t\t\t    \\n\n"
    "\n"
    "*pointerHysteresis: 10\n";

std::string read(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(XScreenSaverList, TheEntryGoesFirstAndEveryOtherByteStays) {
  // As XScreenSaver's settings program writes the file: CR-free lines, tabs, a trailing
  // resource after the list, no newline at its very end.
  const std::string before = "# XScreenSaver Preferences File\nmode:\t\trandom\nprograms:\t\t\t\t      \\\n";
  const std::string after =
      "\t\t\t\tmaze --root\t\t\t    \\n\\\n"
      "-\t\t\t\tqix --root\t\t\t    \\n\\\n"
      "\n\npointerHysteresis:\t10";
  const std::optional<std::string> text = with_saver_entry(before + after, defaults, command);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "# XScreenSaver Preferences File\nmode:\t\trandom\nprograms:" + std::string(entry) +
                       "\t\t\t\t      \\\n" + after);
}

TEST(XScreenSaverList, AListThatNamesTheProgramIsLeftAlone) {
  for (const char* list : {
           "programs: \\\n  \"Zemlaro Spiegelflug\"  spiegelflug --root \\n\\\n  maze --root \\n\n",
           "programs: maze --root \\n\\\n  /usr/local/bin/spiegelflug --root --objects=9\n",
           "programs: maze --root \\n\\\n-  GL:  \"Mine\"  spiegelflug -root \\n\\\n\n",
           "programs:\tspiegelflug --root\n",
       }) {
    EXPECT_FALSE(with_saver_entry(std::string(list), defaults, command)) << list;
  }
  // Another program whose name holds the word, and the word as an argument, are not it.
  for (const char* list : {"programs: spiegelflugx --root \\n\\\n  maze spiegelflug\n",
                           "! programs: spiegelflug --root\nprograms: maze --root\n"}) {
    EXPECT_TRUE(with_saver_entry(std::string(list), defaults, command)) << list;
  }
}

TEST(XScreenSaverList, AMissingListOrFileIsMadeFromTheDefaults) {
  const std::string list =
      "programs:" + std::string(entry) +
      "\t\t\t\t\t\t\t      \\\n\t\t\t\tmaze --root\t\t\t    \\n\\\n"
      "- GL: \t\t\t\tsuperquadrics --root\t\t    \\n\\\n\t\t\t\tqix --root\t\t\t    \\n\n";
  EXPECT_EQ(with_saver_entry(std::nullopt, defaults, command), list);
  // A file without the list keeps its text and gets the list at its end.
  EXPECT_EQ(with_saver_entry(std::string("mode:\t\tone\nselected:\t3"), defaults, command),
            "mode:\t\tone\nselected:\t3\n" + list);
  // Without XScreenSaver's defaults, the list holds the saver alone.
  EXPECT_EQ(with_saver_entry(std::nullopt, "", command), "programs:" + std::string(entry) + "\n");
}

TEST(XScreenSaverList, TheFileIsWrittenOnceKeepingItsModeAndLink) {
  TemporaryFolder folder;
  const std::filesystem::path defaults_file = folder.path() / "XScreenSaver";
  write(defaults_file, defaults);
  const std::filesystem::path program = "/opt/spiegel flug/bin/spiegelflug";

  // A fresh file, from the defaults.
  const std::filesystem::path fresh = folder.path() / "fresh";
  ASSERT_EQ(host::frameworks::add_to_list(fresh, defaults_file, program), 0);
  const std::string made = read(fresh);
  EXPECT_NE(made.find("\"Zemlaro Spiegelflug\"  '/opt/spiegel flug/bin/spiegelflug' --root \\n\\\n"),
            std::string::npos)
      << made;
  EXPECT_NE(made.find("superquadrics --root"), std::string::npos);
  // The second time changes nothing.
  ASSERT_EQ(host::frameworks::add_to_list(fresh, defaults_file, program), 0);
  EXPECT_EQ(read(fresh), made);

  // An existing file behind a link: the link stays, its target gets the entry and keeps
  // its mode.
  const std::filesystem::path target = folder.path() / "kept";
  const std::filesystem::path link = folder.path() / "link";
  const std::string own = "mode:\t\tone\nprograms:\t\\\n  maze --root \\n\n";
  write(target, own);
  ::chmod(target.c_str(), 0600);
  std::filesystem::create_symlink(target, link);
  ASSERT_EQ(host::frameworks::add_to_list(link, defaults_file, program), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  struct stat status{};
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  const std::string changed = read(target);
  const std::size_t colon = own.find("programs:") + 9;
  const std::size_t inserted = changed.size() - own.size();
  EXPECT_EQ(changed.substr(0, colon), own.substr(0, colon));
  EXPECT_EQ(changed.substr(colon + inserted), own.substr(colon));
  // No temporary file is left beside it.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& item : std::filesystem::directory_iterator(folder.path())) ++files;
  EXPECT_EQ(files, 4u);

  // A folder where the file should be is refused, and stays.
  const std::filesystem::path folder_instead = folder.path() / "folder";
  std::filesystem::create_directory(folder_instead);
  EXPECT_EQ(host::frameworks::add_to_list(folder_instead, defaults_file, program), 2);
}

}  // namespace
