// Where the file of a font family lies: the one lookup that the font library makes.
//
// Contract: FontLibrary makes one FontFiles and asks it for each (family, weight) it
// opens. Two implementations, chosen by the build: natively fontconfig's match (with its
// substitutions and metric aliases), in the web build a table that the build made with
// that same match on the build machine, whose files lie in the module's file system. The
// constructor throws FontUnavailable when the lookup cannot be started.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gdi/font.h"

namespace win::gdi {

struct FontFile {
  std::string path;
  std::string family;  // the family that was found, which may stand in for the one asked
  int index = 0;       // the face within the file
};

class FontFiles {
 public:
  FontFiles();
  ~FontFiles();
  FontFiles(const FontFiles&) = delete;
  FontFiles& operator=(const FontFiles&) = delete;

  // The file of the best match for the family; nothing when none is found.
  std::optional<FontFile> find(std::string_view family, FontWeight weight);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace win::gdi
