// The profile text: any bytes parse, a read never fails, and an edit changes the value it
// names and nothing else.
//
// Input: section, key and value (separated by 0xFF), then the file's text. The target
// checks, for every write that the writer accepts:
//  - the value reads back as written (blanks around it aside, which a read removes);
//  - no line of the original text is lost or merged: the bytes that the edit removed
//    hold no line break;
//  - every other key of every section reads as before.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/kernel/ansi.h"
#include "platform/kernel/profile_file.h"

using win::kernel::ProfileText;

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "profile fuzz: %s\n", what);
  std::abort();
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// Every (section, key) -> value that the text holds, in file order.
using Entries = std::vector<std::pair<std::pair<std::string, std::string>, std::string>>;

Entries entries_of(const ProfileText& profile, const std::vector<std::string>& sections) {
  Entries entries;
  for (const std::string& section : sections) {
    const auto keys = profile.keys(section);
    if (!keys) continue;
    for (std::string_view key : *keys) {
      const auto value = profile.value(section, key);
      if (!value) fail("a listed key has no value");
      entries.push_back({{section, std::string(key)}, std::string(*value)});
    }
  }
  return entries;
}

// The section names as the header lines spell them (a cheap scan of the raw text, so
// the check does not trust the parser it checks).
std::vector<std::string> section_names(std::string_view text) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trimmed(text.substr(at, end - at));
    if (line.size() >= 2 && line.front() == '[') {
      const std::size_t close = line.find(']');
      if (close != std::string_view::npos)
        names.emplace_back(trimmed(line.substr(1, close - 1)));
    }
    at = end + 1;
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::string section(trimmed(input.text()));
  const std::string key(trimmed(input.text()));
  const std::string value(trimmed(input.text()));
  const std::string original(input.rest());

  ProfileText profile(original);
  if (profile.text() != original) fail("parsing changed the text");
  const std::vector<std::string> sections = section_names(original);
  const Entries before = entries_of(profile, sections);
  (void)profile.value(section, key);

  if (section.empty() || key.empty() || !ProfileText::writable(section, key, value)) return 0;
  profile.set_value(section, key, value);

  const auto read_back = profile.value(section, key);
  if (!read_back || *read_back != value) fail("the written value does not read back");

  // What the edit took out of the original lies between the common prefix and suffix.
  const std::string& edited = profile.text();
  std::size_t prefix = 0;
  while (prefix < original.size() && prefix < edited.size() && original[prefix] == edited[prefix])
    ++prefix;
  std::size_t suffix = 0;
  while (suffix < original.size() - prefix && suffix < edited.size() - prefix &&
         original[original.size() - 1 - suffix] == edited[edited.size() - 1 - suffix])
    ++suffix;
  const std::string_view removed =
      std::string_view(original).substr(prefix, original.size() - prefix - suffix);
  if (removed.find_first_of("\r\n") != std::string_view::npos)
    fail("the edit removed a line break: another line was lost or merged");

  for (const auto& [name, old_value] : before) {
    if (win::ansi::equal_folded(name.first, section) && win::ansi::equal_folded(name.second, key)) continue;
    const auto now = profile.value(name.first, name.second);
    if (!now || *now != old_value) fail("another entry changed");
  }
  return 0;
}
