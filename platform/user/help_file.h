// Help files of the help engine (WinHelp): finding one in the help folders and reading
// its topics.
//
// Contract: pure file reading, no windows; used by the help windows of both builds
// (user/help_window.h, win32/help_window.h). A help file is Windows-1252 text, read
// whole (at most max_help_file_bytes). Lines end with LF or CR LF. Before the first
// topic, blank lines and lines that begin with ';' are comments, and "[title] TEXT"
// names the help window's caption. A line "[N] TITLE", N a context number of 1 to 10
// decimal digits (at most 4294967295), begins topic N; the lines up to the next topic
// are its text, kept line for line without the blank lines at its end. The first topic
// of a number counts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win::user {

inline constexpr std::uintmax_t max_help_file_bytes = 1 << 20;

struct HelpTopic {
  std::string title;
  std::string text;  // lines separated by LF
};

struct HelpFile {
  std::string title;  // empty when the file names none
  std::map<std::uint32_t, HelpTopic> topics;
};

HelpFile parse_help_file(std::string_view bytes);

// The file `name` in the first of `folders` that holds it, its name compared without
// letter case, as Windows compares file names. `name` must be a bare file name: one
// with a folder in it (a slash, a backslash, "." or "..") or an empty one is found
// nowhere.
std::optional<std::filesystem::path> find_help_file(
    const std::vector<std::filesystem::path>& folders, std::string_view name);

// The file's contents, or none when it is not a regular file, cannot be read or is
// larger than max_help_file_bytes.
std::optional<std::string> read_help_file(const std::filesystem::path& path);

}  // namespace win::user
