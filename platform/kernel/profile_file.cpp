/*
 * Holds a profile file as one string plus a table of lines that stores offsets into it. Reads walk
 * the table and return views into the string; edits splice the string and then parse it again, so
 * the table always matches the text. Line indexes and returned views are therefore good only until
 * the next edit. Section membership is not stored: each walk tracks it by watching the headers go
 * by.
 */
#include "platform/kernel/profile_file.h"

#include "platform/kernel/ansi.h"
#include "platform/kernel/number_text.h"

namespace win::kernel {

namespace {

constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Modern editors start a UTF-8 file with this mark; it belongs to no line.
constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

// The result points into the bytes it was given, even when nothing is left; parse relies on that
// to turn a trimmed name back into an offset.
std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

bool has_line_break(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

ProfileText::ProfileText(std::string text) : text_(std::move(text)) { parse(); }

std::string_view ProfileText::name(const Line& line) const {
  return std::string_view(text_).substr(line.name_begin, line.name_end - line.name_begin);
}

// Rebuilds the whole table. Each line begins where the one before it ended, so together they cover
// all bytes after the byte-order mark, which lets erase_lines rebuild the text from them.
void ProfileText::parse() {
  lines_.clear();
  const std::string_view all(text_);
  body_begin_ = all.starts_with(utf8_byte_order_mark) ? utf8_byte_order_mark.size() : 0;
  std::size_t pos = body_begin_;
  while (pos < all.size()) {
    Line line;
    line.begin = pos;
    // CR LF, LF and a lone CR each end a line, as in Windows' profile code: a file from
    // an editor that ends its lines with CR alone reads line by line.
    const std::size_t ending = all.find_first_of("\r\n", pos);
    if (ending == std::string_view::npos) {
      line.content_end = line.end = all.size();
    } else {
      line.content_end = ending;
      line.end = ending + 1;
      // CR LF must count as one ending, or each such line would be followed by a false blank one.
      // In "a\r\nb" the content ends at 1 and the line at 3.
      if (all[ending] == '\r' && ending + 1 < all.size() && all[ending + 1] == '\n') ++line.end;
    }
    pos = line.end;

    const std::string_view content = all.substr(line.begin, line.content_end - line.begin);
    std::size_t first = 0;
    while (first < content.size() && is_blank(content[first])) ++first;
    // Takes a range within the line and stores the trimmed name as offsets into the whole text.
    // For "[ Main ]" starting at byte 10 the range is 1 to 7, one blank is trimmed in front, and
    // the name runs from 12 to 16.
    const auto set_name = [&](std::size_t from, std::size_t to) {
      const std::string_view raw = content.substr(from, to - from);
      const std::string_view trimmed = trim(raw);
      line.name_begin = line.begin + from + static_cast<std::size_t>(trimmed.data() - raw.data());
      line.name_end = line.name_begin + trimmed.size();
    };
    if (first == content.size()) {
      line.kind = Kind::blank;
    } else if (content[first] == ';') {
      line.kind = Kind::comment;
    } else if (content[first] == '[') {
      const std::size_t close = content.find(']', first + 1);
      // A bracket that is never closed leaves the line as other, even if it holds an '=', and the
      // section before it goes on. Text after the ']' is ignored.
      if (close != std::string_view::npos) {
        line.kind = Kind::section;
        set_name(first + 1, close);
      }
    } else if (const std::size_t equals = content.find('=', first);
               equals != std::string_view::npos && !trim(content.substr(0, equals)).empty()) {
      // The first '=' divides the line, so "a=b=c" has the key "a" and the value "b=c". A line
      // with nothing but blanks before the '=' is no entry.
      line.kind = Kind::entry;
      set_name(0, equals);
      std::size_t value = equals + 1;
      while (value < content.size() && (content[value] == ' ' || content[value] == '\t')) {
        ++value;
      }
      // With nothing after the '=' this equals content_end, which gives an empty value rather than
      // a missing one.
      line.value_begin = line.begin + value;
    }
    lines_.push_back(line);
  }
}

std::optional<std::size_t> ProfileText::first_header(std::string_view section) const {
  section = trim(section);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::section && ansi::equal_folded(name(lines_[i]), section)) {
      return i;
    }
  }
  return std::nullopt;
}

std::vector<std::size_t> ProfileText::entries(std::string_view section,
                                              std::string_view key) const {
  section = trim(section);
  key = trim(key);
  std::vector<std::size_t> found;
  bool inside = false;  // lines before the first header belong to no section
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.kind == Kind::section) {
      // Set anew at every header, so a section that appears again further down is entered again
      // and its entries are collected too.
      inside = ansi::equal_folded(name(line), section);
    } else if (inside && line.kind == Kind::entry && ansi::equal_folded(name(line), key)) {
      found.push_back(i);
    }
  }
  return found;
}

std::optional<std::string_view> ProfileText::value(std::string_view section,
                                                   std::string_view key) const {
  const std::vector<std::size_t> found = entries(section, key);
  if (found.empty()) return std::nullopt;
  const Line& line = lines_[found.front()];
  // Quotes are part of the value: an encoded password may begin and end with the same
  // quote character, and dropping them would make it unmatchable.
  return trim(
      std::string_view(text_).substr(line.value_begin, line.content_end - line.value_begin));
}

std::int16_t ProfileText::int_value(std::string_view section, std::string_view key,
                                    std::int16_t fallback) const {
  const std::optional<std::string_view> found = value(section, key);
  // Only a missing key gives the fallback. A key that is there with an empty value, or one that
  // starts with a letter, reads as 0.
  return found ? parse_profile_int(*found) : fallback;
}

std::optional<std::vector<std::string_view>> ProfileText::keys(std::string_view section) const {
  section = trim(section);
  // Separates a missing section from one that has a header but no entries, which gives an empty
  // list.
  if (!first_header(section)) return std::nullopt;
  std::vector<std::string_view> names;
  bool inside = false;
  for (const Line& line : lines_) {
    if (line.kind == Kind::section) {
      inside = ansi::equal_folded(name(line), section);
    } else if (inside && line.kind == Kind::entry) {
      const std::string_view key = name(line);
      bool seen = false;
      // Compared without case, so "Delay" and "DELAY" give one name, in the spelling of the first.
      for (std::string_view known : names) seen = seen || ansi::equal_folded(known, key);
      if (!seen) names.push_back(key);
    }
  }
  return names;
}

bool ProfileText::writable(std::string_view section, std::string_view key,
                           std::string_view value) {
  if (has_line_break(section) || section.find(']') != std::string_view::npos) return false;
  // Trimmed before the checks, so that a key such as " ;x" is refused too: parse skips leading
  // blanks and would read the written line as a comment.
  key = trim(key);
  if (key.empty() || has_line_break(key) || key.find('=') != std::string_view::npos ||
      key.front() == '[' || key.front() == ';') {
    return false;
  }
  return !has_line_break(value);
}

std::string_view ProfileText::dominant_ending() const {
  std::size_t crlf = 0, lf = 0, cr = 0;
  for (const Line& line : lines_) {
    // The length of the ending tells its kind: 2 is CR LF, 1 is LF or CR by its byte, and 0 is a
    // last line without one, which is not counted.
    if (line.end - line.content_end == 2) ++crlf;
    if (line.end - line.content_end == 1) ++(text_[line.content_end] == '\n' ? lf : cr);
  }
  // A file with no line ending yet, or with no single most common one, gets the Windows
  // ending.
  if (lf > crlf && lf > cr) return "\n";
  if (cr > crlf && cr > lf) return "\r";
  return "\r\n";
}

void ProfileText::insert_after(std::optional<std::size_t> after,
                               const std::vector<std::string>& new_lines) {
  const std::string_view ending = dominant_ending();
  std::string block;
  if (!after) {
    for (const std::string& line : new_lines) block.append(line).append(ending);
    // At body_begin_ and not at 0, so that a byte-order mark stays in front.
    text_.insert(body_begin_, block);
  } else if (const Line& line = lines_[*after]; line.end > line.content_end) {
    for (const std::string& line_text : new_lines) block.append(line_text).append(ending);
    text_.insert(line.end, block);
  } else {
    // The last line has no ending: it gets one, and the last new line goes without, so
    // that the file still ends as it did.
    for (const std::string& line_text : new_lines) block.append(ending).append(line_text);
    // Adding "y=2" to "[a]\nx=1" gives "[a]\nx=1\ny=2", again without a final ending.
    text_.insert(line.end, block);
  }
  parse();
}

// The indexes must be in ascending order without repeats, since a single cursor moves through them
// alongside the lines. Both callers collect them in file order.
void ProfileText::erase_lines(const std::vector<std::size_t>& indexes) {
  std::string kept(text_, 0, body_begin_);
  kept.reserve(text_.size());
  std::size_t next = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (next < indexes.size() && indexes[next] == i) {
      ++next;
      continue;
    }
    kept.append(text_, lines_[i].begin, lines_[i].end - lines_[i].begin);
  }
  text_ = std::move(kept);
  parse();
}

bool ProfileText::set_value(std::string_view section, std::string_view key,
                            std::string_view value) {
  section = trim(section);
  key = trim(key);
  const std::vector<std::size_t> found = entries(section, key);
  if (!found.empty()) {
    const Line& line = lines_[found.front()];
    // Runs to the end of the content, trailing blanks included. Setting "1" on a line "x=1 " thus
    // counts as a change and drops the blank, while blanks around the '=' stay: "x = 1" becomes "x
    // = 2". Only the first line of a repeated key is changed, the one that value() reads.
    const std::size_t length = line.content_end - line.value_begin;
    if (std::string_view(text_).substr(line.value_begin, length) == value) return false;
    text_.replace(line.value_begin, length, value);
    parse();
    return true;
  }
  std::string entry = std::string(key) + "=" + std::string(value);
  if (const std::optional<std::size_t> header = first_header(section)) {
    // After the section's last entry, so that blank lines and comments that lead to the
    // next section stay in front of it.
    std::size_t after = *header;
    // Looks only within the first section of that name. If it has no entries, the new one goes
    // directly below its header.
    for (std::size_t i = *header + 1; i < lines_.size() && lines_[i].kind != Kind::section;
         ++i) {
      if (lines_[i].kind == Kind::entry) after = i;
    }
    insert_after(after, {std::move(entry)});
    return true;
  }
  std::vector<std::string> block;
  // The empty string becomes the blank line that sets the new section apart; it is left out when
  // the text is empty or already ends in a blank line.
  if (!lines_.empty() && lines_.back().kind != Kind::blank) block.emplace_back();
  block.push_back("[" + std::string(section) + "]");
  block.push_back(std::move(entry));
  insert_after(lines_.empty() ? std::nullopt : std::optional(lines_.size() - 1), block);
  return true;
}

bool ProfileText::remove_key(std::string_view section, std::string_view key) {
  const std::vector<std::size_t> found = entries(section, key);
  if (found.empty()) return false;
  // All lines of the key go at once; removing only the first would bring the value of a later
  // duplicate into force.
  erase_lines(found);
  return true;
}

bool ProfileText::remove_section(std::string_view section) {
  section = trim(section);
  std::vector<std::size_t> doomed;
  bool inside = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::section) inside = ansi::equal_folded(name(lines_[i]), section);
    // The header is included, as are the section's comments and blank lines, even those that stand
    // just above the next header. Lines before the first header are never taken.
    if (inside) doomed.push_back(i);
  }
  if (doomed.empty()) return false;
  erase_lines(doomed);
  return true;
}

}  // namespace win::kernel
