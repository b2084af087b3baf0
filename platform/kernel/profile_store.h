// The profile files of the Windows folder: finding, reading and atomically replacing them.
//
// Contract: owned by Kernel. Takes only bare file names ("control.ini"): no folder part,
// not "." or "..", so no name can reach outside the Windows folder; an existing file is
// found whatever the case of its name, as Windows file names are. Reads never lock: a
// file is only ever replaced whole by a rename, so a reader sees the old or the new text.
// A file that exists but cannot be read is never taken for a missing one: a read gives
// what the last good read of it found, and a first read that fails ends the run
// (RunInterrupted, Ending::failed), so that settings such as password protection never
// fall back to their defaults in silence.
// Writers serialise on an advisory lock on a file that only the folder's user can open
// (file_descriptor.h), and re-read the file under it, so entries that another process
// wrote a moment earlier are never lost. A writer waits for the lock about 2 s at most,
// and no longer once the backend asks the run to stop.
//
// The files are shared with other programs and kept as the user keeps them: a symbolic
// link stays a link (the file it leads to is replaced, in that file's folder); a file
// with no write permission bit is never replaced, also by root; a replaced file keeps
// its mode, owner and group (one that this process cannot give back to its owner is
// not replaced). Where the file system allows it, the new text is written into a file
// without a name; a write removes the temporary files that killed writers left.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <optional>
#include <string_view>

#include "platform/backend.h"
#include "platform/faults.h"
#include "platform/kernel/profile_file.h"

namespace win::kernel {

class ProfileStore {
 public:
  // `backend` is asked whether the run is to stop while a write waits for the lock.
  ProfileStore(Backend& backend, Faults& faults, std::filesystem::path windows_dir);

  // The file's text; nullopt when the name is not a bare file name or the file is
  // missing. When the file cannot be read, the text of the last good read (nullopt when
  // the file was missing then), said once on stderr; with no good read before, the run
  // ends (RunInterrupted, Ending::failed).
  std::optional<ProfileText> read(std::string_view file_name);

  enum class FileState { found, missing, unreadable };
  // Reads the file once, so that later reads can fall back on it; unreadable with the
  // reason in `error` when it exists but cannot be read. For the host, before a run.
  FileState check(std::string_view file_name, std::string& error);

  // Applies `edit` to the file's current text (empty when there is no file yet) and, when
  // it reports a change, replaces the file with the result: temporary file in the same
  // folder, written, flushed to disk, renamed over the old one. True when the file now
  // holds the edit (or nothing had to change). False when the name is not a bare file
  // name, the ProfileWrite fault is armed, the lock cannot be had, the file is
  // read-only, or the folder, the old file or the new one cannot be made, read or
  // written; the old file is then exactly as it was and no temporary file is left.
  using Edit = std::function<bool(ProfileText&)>;
  bool update(std::string_view file_name, const Edit& edit);

 private:
  std::filesystem::path resolve(std::string_view file_name) const;
  // Reads the file and keeps what it found (the text, or nullopt: missing) as the last
  // good read; nullopt, with the reason in `error`, when it cannot be read.
  std::optional<std::optional<ProfileText>> read_and_keep(std::string_view file_name,
                                                          std::string& error);

  Backend& backend_;
  Faults& faults_;
  std::filesystem::path windows_dir_;
  // The last good read of each file, by its name folded to lower case; nullopt: missing.
  std::map<std::string, std::optional<ProfileText>> last_read_;
  // The files whose read failure was said already.
  std::set<std::string> failures_reported_;
};

}  // namespace win::kernel
