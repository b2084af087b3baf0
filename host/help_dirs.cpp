/*
 * Turns the --help-dir value, or else the location of the running executable, into a list of
 * folders in search order.
 */
#include "host/help_dirs.h"

#include <system_error>

namespace host {

std::vector<std::filesystem::path> help_dirs(const std::string& given) {
  if (!given.empty()) return {std::filesystem::path(given)};
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !program.has_parent_path()) return {};
  const std::filesystem::path bin = program.parent_path();
  // lexically_normal folds the path as text, without looking at the disk, so the first folder need
  // not exist.
  return {(bin / SPIEGELFLUG_HELP_DIR_FROM_BIN).lexically_normal(), bin};
}

}  // namespace host
