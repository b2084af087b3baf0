/*
 * Decides where an instance lock file lives and builds its name; taking the lock is left to the
 * caller. The folder search tries the runtime folder first and then a per-user folder under /tmp,
 * putting both through the same privacy test. The name depends only on its arguments, so copies
 * started with the same settings folder, module name and key arrive at the same file.
 */
#include "platform/kernel/instance_lock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace win::kernel {

namespace {

// A folder of the user's own that no one else may enter or list.
bool is_private_folder(const struct stat& info) {
  // The mask 077 covers every group and other permission bit: mode 0700 passes, 0750 does not.
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// 64-bit FNV-1a. Passing an earlier result as `hash` continues it, so several pieces hash as one
// run of bytes.
std::uint64_t fnv1a(std::string_view bytes, std::uint64_t hash = 14695981039346656037ull) {
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

std::optional<std::filesystem::path> instance_lock_folder(std::string& error) {
  // An unset, relative or unsuitable runtime folder is no error; the search just moves on to the
  // fallback.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
      runtime != nullptr && runtime[0] == '/') {
    struct stat info {};
    if (::stat(runtime, &info) == 0 && is_private_folder(info)) return runtime;
  }
  const std::string fallback = "/tmp/spiegelflug-" + std::to_string(::geteuid());
  // A folder that already exists is accepted here because the check below judges it, whoever made
  // it.
  if (::mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) {
    error = fallback + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // lstat: a link planted by someone else must not lead the lock elsewhere.
  struct stat info {};
  if (::lstat(fallback.c_str(), &info) != 0 || !is_private_folder(info)) {
    error = fallback + " is not a folder of this user's own that only this user may enter";
    return std::nullopt;
  }
  return fallback;
}

std::string instance_lock_name(const std::filesystem::path& settings_folder,
                               std::string_view module_name, std::string_view instance_key) {
  std::error_code ignored;
  const std::filesystem::path absolute =
      std::filesystem::weakly_canonical(settings_folder, ignored);
  // weakly_canonical gives an empty path when it fails; the folder is then hashed as it was given.
  const std::string folder = (absolute.empty() ? settings_folder : absolute).string();
  // The zero keeps "a" + "bc" apart from "ab" + "c".
  std::uint64_t hash = fnv1a(folder);
  // The length 1 is needed: built from the literal alone, the view would stop at the zero and add
  // nothing.
  hash = fnv1a(std::string_view("\0", 1), hash);
  hash = fnv1a(instance_key, hash);
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(module_name) + "-" + digits + ".lock";
}

}  // namespace win::kernel
