// The text of one profile file: sections of key=value lines, read and edited as bytes.
//
// Contract: pure data, no file access (profile_store.h reads and replaces the files).
// Any bytes parse: lines end at CR LF, LF or a lone CR; a UTF-8 byte-order mark at the
// start belongs to no line (and stays where it is); a line that is neither a section
// header, an entry, a comment nor blank is kept as it stands and otherwise ignored.
// Section and key names compare without case (Windows-1252) and without surrounding
// blanks. An edit changes only the lines it must: every other byte of the file, the line
// endings of untouched lines included, stays as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win::kernel {

class ProfileText {
 public:
  explicit ProfileText(std::string text = {});

  const std::string& text() const { return text_; }

  // The value of `key` in `section`: the bytes between the '=' and the line end with the
  // surrounding blanks removed and nothing else changed (quotes stay). nullopt when the
  // section or the key is missing. A section that stands twice counts as one; of a key
  // that stands twice, the first line in the file counts.
  std::optional<std::string_view> value(std::string_view section, std::string_view key) const;
  // GetPrivateProfileInt's answer: the value read as its number (number_text.h), or
  // `fallback` when the section or the key is missing.
  std::int16_t int_value(std::string_view section, std::string_view key,
                         std::int16_t fallback) const;
  // The names of the keys of `section`, each once, in file order; nullopt when missing.
  std::optional<std::vector<std::string_view>> keys(std::string_view section) const;

  // True when the names and the value can be written without changing the file's
  // structure: no line breaks anywhere, no ']' in the section name, no '=' in the key,
  // and a key that does not start like a section header or a comment.
  static bool writable(std::string_view section, std::string_view key, std::string_view value);

  // Each edit returns whether the text changed. Names must be writable().
  // Replaces the value in place, or adds the key at the end of its section, or adds the
  // section (after a blank line) at the end of the text.
  bool set_value(std::string_view section, std::string_view key, std::string_view value);
  // Removes every line of `key` in every section called `section`.
  bool remove_key(std::string_view section, std::string_view key);
  // Removes every section called `section`, from its header to the next header.
  bool remove_section(std::string_view section);

 private:
  enum class Kind { blank, comment, section, entry, other };
  struct Line {
    std::size_t begin = 0;        // first byte of the line
    std::size_t content_end = 0;  // first byte of the line ending; `end` when it has none
    std::size_t end = 0;          // first byte after the line ending
    Kind kind = Kind::other;
    // section: the name in brackets; entry: the key; both trimmed. Offsets, not views,
    // so that a copied ProfileText never points into another's text.
    std::size_t name_begin = 0, name_end = 0;
    std::size_t value_begin = 0;  // entry: first byte after '=' and the blanks after it
  };
  std::string_view name(const Line& line) const;

  void parse();
  // Index of the first header of `section`.
  std::optional<std::size_t> first_header(std::string_view section) const;
  // Indexes of entry lines of `key` in sections called `section`, in file order.
  std::vector<std::size_t> entries(std::string_view section, std::string_view key) const;
  std::string_view dominant_ending() const;
  // Inserts `new_lines` (each without ending) after line `after`, or at the end of an
  // empty text when there is no line, and gives them the dominant ending.
  void insert_after(std::optional<std::size_t> after, const std::vector<std::string>& new_lines);
  void erase_lines(const std::vector<std::size_t>& indexes);

  std::string text_;
  std::size_t body_begin_ = 0;  // first byte after a byte-order mark
  std::vector<Line> lines_;
};

}  // namespace win::kernel
