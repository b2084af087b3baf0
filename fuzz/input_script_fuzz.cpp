// The --input script parser: any text parses or is refused with a message, and a refusal
// never repeats the text of the line it refuses (a `text` line may hold a password).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "host/headless/input_script.h"

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "input script fuzz: %s\n", what);
  std::abort();
}

// Line `number` (counted from 1) of `text`, without its line ending.
std::string_view line_of(std::string_view text, long number) {
  for (long n = 1; n < number; ++n) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return {};
    text.remove_prefix(end + 1);
  }
  return text.substr(0, text.find('\n'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const host::ParsedScript parsed = host::parse_input_script(text);
  if (parsed.events) {
    std::uint32_t last = 0;
    for (const host::TimedInput& input : *parsed.events) {
      if (input.time_ms < last) fail("events out of time order");
      last = input.time_ms;
    }
    return 0;
  }
  // "line N: ..." in the parser's own words. They are plain ASCII, so any other byte in
  // a message came from the script; and a run of the line's text that holds a byte the
  // parser's words never use (punctuation, a letter beyond ASCII) shows it was copied.
  long number = 0;
  if (std::sscanf(parsed.error.c_str(), "line %ld", &number) != 1) fail("an error without its line number");
  for (char c : parsed.error)
    if (c < 0x20 || c > 0x7E) fail("the error holds a byte of the script");
  const std::string_view line = line_of(text, number);
  constexpr std::size_t telling_length = 8;
  auto parser_word = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view(" .,:()+-'").find(c) != std::string_view::npos;
  };
  for (std::size_t at = 0; at + telling_length <= line.size(); ++at) {
    const std::string_view run = line.substr(at, telling_length);
    bool telling = false;
    for (char c : run) telling = telling || !parser_word(c);
    if (telling && parsed.error.find(run) != std::string::npos) fail("the error repeats the line's text");
  }
  return 0;
}
