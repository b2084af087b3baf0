#include "host/frameworks/xscreensaver_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "host/exit_status.h"

namespace host::frameworks {

namespace {

constexpr std::string_view resource = "programs:";
constexpr std::string_view program_name = "spiegelflug";

std::string_view trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Where the resource's name begins on its line (after an optional '*' and blanks), or
// npos. `star` says whether the app-defaults spelling "*programs:" is wanted.
std::size_t find_resource(std::string_view text, bool star) {
  std::size_t line = 0;
  while (line < text.size()) {
    std::size_t end = text.find('\n', line);
    if (end == std::string_view::npos) end = text.size();
    std::size_t at = line;
    while (at < end && (text[at] == ' ' || text[at] == '\t')) ++at;
    if (star && at < end && text[at] == '*') ++at;
    if (text.substr(at, end - at).starts_with(resource)) return at;
    // A continued line belongs to the resource before it: skip the whole resource.
    while (end < text.size() && end > line && text[end - 1] == '\\') {
      line = end + 1;
      end = text.find('\n', line);
      if (end == std::string_view::npos) end = text.size();
    }
    line = end + 1;
  }
  return std::string_view::npos;
}

// The resource's value from just after its colon to its last continued line's end.
std::string_view value_at(std::string_view text, std::size_t colon_end) {
  std::size_t end = text.find('\n', colon_end);
  while (end != std::string_view::npos && end > colon_end && text[end - 1] == '\\') {
    end = text.find('\n', end + 1);
  }
  return text.substr(colon_end, (end == std::string_view::npos ? text.size() : end) - colon_end);
}

// True when an entry of the list runs this program: entries are
// `[-] [VISUAL:] ["Name"] command args`, split at the two characters "\n".
bool names_program(std::string_view value) {
  std::string joined;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == '\n') {
      ++i;
      continue;
    }
    joined += value[i];
  }
  std::string_view rest = joined;
  while (!rest.empty()) {
    const std::size_t split = rest.find("\\n");
    std::string_view entry = trim(rest.substr(0, split));
    rest = split == std::string_view::npos ? std::string_view{} : rest.substr(split + 2);
    if (entry.starts_with('-')) entry = trim(entry.substr(1));
    const std::size_t word_end = entry.find_first_of(" \t\"");
    if (word_end != std::string_view::npos && word_end > 0 && entry[word_end - 1] == ':') {
      entry = trim(entry.substr(word_end));  // a visual, "GL:"
    }
    if (entry.starts_with('"')) {
      const std::size_t close = entry.find('"', 1);
      entry = close == std::string_view::npos ? std::string_view{} : trim(entry.substr(close + 1));
    }
    // The command as the shell reads its first word: a path with blanks is quoted.
    std::string_view command = entry.substr(0, entry.find_first_of(" \t"));
    if (entry.starts_with('\'')) command = entry.substr(1, entry.find('\'', 1) - 1);
    if (const std::size_t slash = command.rfind('/'); slash != std::string_view::npos) {
      command = command.substr(slash + 1);
    }
    if (command == program_name) return true;
  }
  return false;
}

// The entry as the list's first line, put in just after the resource's colon: the
// colon's line continues onto it, and it continues onto the rest of the colon's line.
std::string entry_lines(std::string_view command) {
  return "\\\n  \"Zemlaro Spiegelflug\"  " + std::string(command) + " \\n\\\n";
}

std::string inserted(std::string_view text, std::size_t colon_end, std::string_view command) {
  return std::string(text.substr(0, colon_end)) + entry_lines(command) +
         std::string(text.substr(colon_end));
}

// A programs: resource for a file that has none: the defaults' list, or this one alone.
std::string new_resource(std::string_view defaults, std::string_view command) {
  const std::size_t at = find_resource(defaults, true);
  if (at == std::string_view::npos) return std::string(resource) + entry_lines(command) + "\n";
  const std::size_t colon_end = defaults.find(':', at) + 1;
  return std::string(resource) + entry_lines(command) +
         std::string(value_at(defaults, colon_end)) + "\n";
}

std::optional<std::string> read_text(const std::filesystem::path& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) {
    error = "cannot read it";
    return std::nullopt;
  }
  return text.str();
}

// A temporary file beside `target`, written and flushed, renamed over it.
bool replace_file(const std::filesystem::path& target, const std::string& text, mode_t mode,
                  std::string& error) {
  std::string temporary = (target.parent_path() / ".xscreensaver.XXXXXX").string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    error = std::string("cannot make a file beside it: ") + std::strerror(errno);
    return false;
  }
  int failure = ::fchmod(fd, mode) == 0 ? 0 : errno;
  for (std::size_t done = 0; failure == 0 && done < text.size();) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) failure = wrote < 0 ? errno : EIO;
    else done += static_cast<std::size_t>(wrote);
  }
  if (failure == 0 && ::fsync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) failure = errno;
  const bool good = failure == 0;
  if (!good) {
    error = std::string("cannot write it: ") + std::strerror(failure);
    ::unlink(temporary.c_str());
  }
  return good;
}

bool plain_word(const std::string& word) {
  for (const char c : word) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '.' || c == '_' || c == '-' || c == '+';
    if (!plain) return false;
  }
  return !word.empty();
}

// `spiegelflug` when the search path (or XScreenSaver's own folder of savers) finds this
// program by that name; else its path.
std::string program_word(const std::filesystem::path& program) {
  std::string folders = "/usr/libexec/xscreensaver";
  if (const char* path = std::getenv("PATH")) folders = std::string(path) + ":" + folders;
  std::string_view rest = folders;
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    if (folder.empty()) continue;
    std::error_code ignored;
    if (std::filesystem::equivalent(std::filesystem::path(folder) / program_name, program, ignored)) {
      return std::string(program_name);
    }
  }
  std::string word = program.string();
  // XScreenSaver hands a command with other characters to the shell.
  if (!plain_word(word)) {
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    word = quoted + "'";
  }
  return word;
}

}  // namespace

std::optional<std::string> with_saver_entry(const std::optional<std::string>& file,
                                            std::string_view defaults, std::string_view command) {
  if (!file) return new_resource(defaults, command);
  const std::size_t at = find_resource(*file, false);
  if (at == std::string_view::npos) {
    std::string text = *file;
    if (!text.empty() && text.back() != '\n') text += '\n';
    return text + new_resource(defaults, command);
  }
  const std::size_t colon_end = at + resource.size();
  if (names_program(value_at(*file, colon_end))) return std::nullopt;
  return inserted(*file, colon_end, command);
}

int add_to_list(const std::filesystem::path& list_file, const std::filesystem::path& defaults_file,
                const std::filesystem::path& program) {
  auto fail = [&](const std::string& why) {
    std::fprintf(stderr, "spiegelflug: %s: %s\n", list_file.c_str(), why.c_str());
    return int(exit_usage);
  };
  std::error_code error_code;
  // A link stays a link: the file it leads to is replaced.
  std::filesystem::path target = list_file;
  if (std::filesystem::is_symlink(list_file, error_code)) {
    target = std::filesystem::weakly_canonical(list_file, error_code);
    if (error_code) return fail("cannot follow the link: " + error_code.message());
  }
  struct stat status{};
  std::optional<std::string> file;
  mode_t mode = 0644;
  std::string error;
  if (::stat(target.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) return fail("not a regular file");
    mode = status.st_mode & 07777;
    file = read_text(target, error);
    if (!file) return fail("cannot read it: " + error);
  } else if (errno != ENOENT) {
    return fail(std::strerror(errno));
  }
  std::string defaults;
  if (std::filesystem::exists(defaults_file, error_code)) {
    defaults = read_text(defaults_file, error).value_or("");
  }
  const std::string command = program_word(program) + " --root";
  const std::optional<std::string> text = with_saver_entry(file, defaults, command);
  if (!text) {
    std::printf("spiegelflug: %s lists the saver already; nothing changed\n", list_file.c_str());
    return 0;
  }
  if (!replace_file(target, *text, mode, error)) return fail(error);
  std::printf("spiegelflug: added \"Zemlaro Spiegelflug\" (%s) to the programs: list of %s\n",
              command.c_str(), list_file.c_str());
  return 0;
}

}  // namespace host::frameworks
