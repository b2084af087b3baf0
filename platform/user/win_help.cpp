// WinHelp, the help engine's entry: HELP_CONTEXT shows a topic of a help file in the
// help window (user/help_window.h), HELP_QUIT closes it.
//
// The help file is found by its bare name in the platform's help folders, in the order
// the host gives them (PlatformOptions::help_dirs); there is no other search. A name
// that is empty or holds a folder, a file that is missing, unreadable or too large, and
// a context number that the file has no topic for all fail with FALSE, and the caller
// says so (Windows' WinHelp returns FALSE when it cannot start the help engine).
#include "platform/platform.h"
#include "platform/user/current.h"
#include "platform/user/help_file.h"
#include "platform/user/help_window.h"

namespace win {

namespace {

// The caption of a help file that names none.
constexpr const char* default_help_caption = "Hilfe";

BOOL show_context(LPCSTR file_name, DWORD context) {
  if (file_name == nullptr) return FALSE;
  const std::optional<std::filesystem::path> path =
      user::find_help_file(Platform::current().help_dirs(), file_name);
  if (!path) return FALSE;
  const std::optional<std::string> bytes = user::read_help_file(*path);
  if (!bytes) return FALSE;
  const user::HelpFile file = user::parse_help_file(*bytes);
  const auto topic = file.topics.find(context);
  if (topic == file.topics.end()) return FALSE;
  const std::string caption = file.title.empty() ? default_help_caption : file.title;
  return user::show_help_topic(user::current_user(), caption, topic->second) ? TRUE : FALSE;
}

}  // namespace

BOOL WinHelp(HWND, LPCSTR helpFile, UINT command, DWORD data) {
  switch (command) {
    case HELP_CONTEXT:
      return show_context(helpFile, data);
    case HELP_QUIT:
      user::close_help_window(user::current_user());
      return TRUE;
    default:
      user::unsupported("WinHelp with a command other than HELP_CONTEXT or HELP_QUIT");
  }
}

}  // namespace win
