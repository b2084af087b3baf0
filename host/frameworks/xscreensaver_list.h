// The saver's line in XScreenSaver's list of savers: `spiegelflug --add-to-xscreensaver`.
//
// Contract: with_saver_entry is pure text work and is what the tests check; add_to_list
// does the file work around it. The list is the `programs:` resource of ~/.xscreensaver,
// entries separated by "\n" and lines joined by a trailing backslash, as XScreenSaver
// writes it. The saver's entry goes in as the list's first line; every other byte of the
// file stays as it was. A list that already names the program (any entry whose command
// is `spiegelflug`, by any path) is left alone. A file without the resource gets one at
// its end, and a missing file is made, from XScreenSaver's own defaults (the
// `*programs:` list of its app-defaults file) so that its other savers stay listed.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace host::frameworks {

// The text with the saver's entry for `command` ("spiegelflug --root"); nullopt when the
// list names the program already. `defaults` is the app-defaults file's text (empty
// when there is none); `file` is nullopt when ~/.xscreensaver does not exist.
std::optional<std::string> with_saver_entry(const std::optional<std::string>& file,
                                            std::string_view defaults, std::string_view command);

// Adds the entry to `list_file`, replacing it atomically (a new file in its folder,
// flushed, renamed over it; a symbolic link stays a link and its target is replaced; the
// mode stays). `program` is this program's path: the entry names it as `spiegelflug`
// when that is what the search path finds, else by its path. Says on stdout what it
// did, on stderr why it could not; returns the exit status.
int add_to_list(const std::filesystem::path& list_file, const std::filesystem::path& defaults_file,
                const std::filesystem::path& program);

}  // namespace host::frameworks
