// Scripted input for a headless run (--input FILE): timed keys, typed text, mouse moves
// and clicks, one event a line.
//
//   MS key [alt+][ctrl+][shift+]NAME   press and release a key
//   MS text STRING                     type STRING (the rest of the line after one blank)
//   MS move X Y                        move the mouse to screen pixel (X, Y)
//   MS click X Y [left|right|middle]   move there, press and release a button (left)
//
// MS is the time in milliseconds on the virtual clock; lines come in time order, and
// events at the same time keep their order. `#` starts a comment (in a text line it is
// part of the text) and blank lines are ignored. Kinds, key names and prefixes ignore
// case. The file is UTF-8; typed text must stay within Windows-1252.
//
// Keys follow the German keyboard layout (german_layout.h), as the saver's users had it:
// a character arrives with the virtual key that types it and Shift where the layout
// needs it.
// Characters that the layout types only with AltGr, or not at all, arrive as a key_down
// with virtual key 0 that carries the character alone, as composed characters do.
//
// Contract: parse_input_script only reads the text it is given. Its error messages name
// the line number and the problem, never the line's content: a text line may hold a
// password.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/headless/headless_backend.h"

namespace host {

struct ParsedScript {
  std::optional<std::vector<TimedInput>> events;  // empty on an error
  std::string error;                              // "line N: ..."
};

ParsedScript parse_input_script(std::string_view text);

}  // namespace host
