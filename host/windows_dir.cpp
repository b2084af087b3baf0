/*
 * Chooses the configuration folder and makes sure it exists. The first source that yields a path
 * decides; if that folder cannot be used, the next source is not tried.
 */
#include "host/windows_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace host {

namespace {

std::optional<std::filesystem::path> home_dir() {
  // An empty or relative HOME is passed over in favour of the user's password entry.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  if (const passwd* entry = getpwuid(getuid());
      entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/') {
    return entry->pw_dir;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> resolve_windows_dir(const std::string& given,
                                                         std::string& error) {
  std::filesystem::path dir;
  if (!given.empty()) {
    // Taken as given, so unlike the environment's paths it may be relative.
    dir = given;
  } else if (const char* config = std::getenv("XDG_CONFIG_HOME");
             config != nullptr && config[0] == '/') {
    dir = std::filesystem::path(config) / "spiegelflug";
  } else if (const auto home = home_dir()) {
    dir = *home / ".config" / "spiegelflug";
  } else {
    error =
        "cannot find the configuration folder (neither XDG_CONFIG_HOME nor HOME is "
        "set); give one with --windows-dir DIR";
    return std::nullopt;
  }
  std::error_code failure;
  // Creates missing parents too; a folder that already exists is no failure. Errors land in
  // `failure` instead of being thrown.
  std::filesystem::create_directories(dir, failure);
  if (failure || !std::filesystem::is_directory(dir, failure)) {
    error = "the Windows folder " + dir.string() +
            " cannot be used: " + (failure ? failure.message() : std::string("it is not a folder"));
    return std::nullopt;
  }
  return dir;
}

}  // namespace host
