#include "platform/user/help_file.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "platform/kernel/ansi.h"

namespace win::user {

namespace {

constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// "[N] TITLE" with N a context number: N and the title; none for any other line.
std::optional<std::pair<std::uint32_t, std::string_view>> topic_header(std::string_view line) {
  if (line.empty() || line.front() != '[') return std::nullopt;
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos || close < 2 || close > 11) return std::nullopt;
  std::uint64_t number = 0;
  for (char c : line.substr(1, close - 1)) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + std::uint64_t(c - '0');
  }
  if (number > 0xFFFFFFFFu) return std::nullopt;
  return std::pair{std::uint32_t(number), trimmed(line.substr(close + 1))};
}

constexpr std::string_view title_keyword = "[title]";

void finish(HelpTopic& topic) {
  while (!topic.text.empty() && topic.text.back() == '\n') topic.text.pop_back();
}

}  // namespace

HelpFile parse_help_file(std::string_view bytes) {
  HelpFile file;
  HelpTopic* topic = nullptr;  // the topic whose text the lines are; null before the first
  HelpTopic ignored;           // the text of a second topic of a number already read
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;

    if (const auto header = topic_header(line)) {
      if (topic != nullptr) finish(*topic);
      const auto [at, fresh] = file.topics.try_emplace(header->first);
      topic = fresh ? &at->second : &ignored;
      topic->title = std::string(header->second);
      topic->text.clear();
      continue;
    }
    if (topic == nullptr) {
      if (line.substr(0, title_keyword.size()) == title_keyword)
        file.title = std::string(trimmed(line.substr(title_keyword.size())));
      continue;
    }
    // A blank first line of a topic is no part of it.
    if (topic->text.empty() && trimmed(line).empty()) continue;
    topic->text.append(line);
    topic->text.push_back('\n');
  }
  if (topic != nullptr) finish(*topic);
  return file;
}

std::optional<std::filesystem::path> find_help_file(
    const std::vector<std::filesystem::path>& folders, std::string_view name) {
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
    return std::nullopt;
  std::error_code error;
  for (const std::filesystem::path& folder : folders) {
    if (folder.empty()) continue;
    const std::filesystem::path exact = folder / std::string(name);
    if (std::filesystem::is_regular_file(exact, error)) return exact;
    // Another spelling of the name: the first in the order of names, so that the
    // choice does not depend on the order in which the folder lists them.
    std::optional<std::filesystem::path> found;
    for (std::filesystem::directory_iterator it(folder, error), last; !error && it != last;
         it.increment(error)) {
      const std::string entry = it->path().filename().string();
      if (ansi::compare_folded(entry, name) != 0 || !it->is_regular_file(error)) continue;
      if (!found || it->path() < *found) found = it->path();
    }
    if (found) return found;
  }
  return std::nullopt;
}

std::optional<std::string> read_help_file(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > max_help_file_bytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(size, '\0');
  in.read(bytes.data(), std::streamsize(size));
  if (in.gcount() != std::streamsize(size)) return std::nullopt;
  return bytes;
}

}  // namespace win::user
