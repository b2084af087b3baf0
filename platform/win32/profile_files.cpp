#include "platform/win32/profile_files.h"

#include <algorithm>
#include <map>
#include <string>

#include "platform/win32/native.h"
#include "platform/win32/wide_text.h"

#include <knownfolders.h>
#include <shlobj.h>

namespace win32 {

namespace {

using win::kernel::ProfileText;

// A writer that never lets go must not hang the saver: the write then fails, as it does
// over our platform.
constexpr DWORD write_turn_limit_ms = 2000;
constexpr const wchar_t* writer_mutex_name = L"Local\\ZEMLARO-PROFILES";
constexpr const wchar_t* user_folder_name = L"Spiegelflug";
// GetTempFileNameW names the new texts "iniXXXX.tmp" in the user's folder.
constexpr const wchar_t* temporary_prefix = L"ini";
// The host's exit status of the same name (host/exit_status.h), for the same end.
constexpr UINT exit_settings_unreadable = 4;

bool is_bare_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\:") == std::string_view::npos;
}

std::optional<std::wstring> user_folder() {
  PWSTR path = nullptr;
  std::optional<std::wstring> folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &path)) &&
      path != nullptr) {
    folder = std::wstring(path) + L"\\" + user_folder_name;
  }
  CoTaskMemFree(path);
  return folder;
}

std::optional<std::wstring> windows_folder() {
  wchar_t buffer[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::nullopt;
  return std::wstring(buffer, length);
}

enum class ReadStatus { ok, missing, failed };

struct FileText {
  ReadStatus status = ReadStatus::failed;
  std::string bytes;
  DWORD error = ERROR_SUCCESS;  // why a read failed
};

FileText read_file_once(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  FileText text;
  if (file == INVALID_HANDLE_VALUE) {
    text.error = GetLastError();
    if (text.error == ERROR_FILE_NOT_FOUND || text.error == ERROR_PATH_NOT_FOUND) {
      text.status = ReadStatus::missing;
    }
    return text;
  }
  // A device or a pipe in the file's place is no profile.
  if (GetFileType(file) == FILE_TYPE_DISK) {
    char chunk[65536];
    for (;;) {
      DWORD got = 0;
      if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
        text.error = GetLastError();
        break;
      }
      if (got == 0) {
        text.status = ReadStatus::ok;
        break;
      }
      text.bytes.append(chunk, got);
    }
  }
  CloseHandle(file);
  return text;
}

// Another program that holds the file without sharing it (an editor, a backup) or a
// rename under way refuses a reader for a moment: the read is tried again for about 1 s.
constexpr int read_attempts = 50;
constexpr DWORD read_retry_ms = 20;

FileText read_file(const std::wstring& path) {
  FileText text = read_file_once(path);
  for (int attempt = 1; attempt < read_attempts && text.status == ReadStatus::failed; ++attempt) {
    if (text.error != ERROR_SHARING_VIOLATION && text.error != ERROR_LOCK_VIOLATION &&
        text.error != ERROR_ACCESS_DENIED) {
      break;
    }
    Sleep(read_retry_ms);
    text = read_file_once(path);
  }
  return text;
}

// The user's file, or while it is missing the Windows folder's. A Windows folder's file
// that exists but cannot be read is a failure, not a missing file: a first write that
// started from nothing would hide its settings and password for good.
FileText current_text(const std::wstring& own_path, const std::wstring& name) {
  FileText own = read_file(own_path);
  if (own.status != ReadStatus::missing) return own;
  if (const std::optional<std::wstring> windows = windows_folder()) {
    FileText old = read_file(*windows + L"\\" + name);
    if (old.status != ReadStatus::missing) return old;
  }
  return own;
}

// One writer at a time in the session; a writer that died holding it leaves the mutex
// abandoned, which the next one takes over.
class WriterTurn {
 public:
  WriterTurn() : mutex_(CreateMutexW(nullptr, FALSE, writer_mutex_name)) {
    if (mutex_ == nullptr) return;
    const DWORD waited = WaitForSingleObject(mutex_, write_turn_limit_ms);
    held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
  }
  ~WriterTurn() {
    if (held_) ReleaseMutex(mutex_);
    if (mutex_ != nullptr) CloseHandle(mutex_);
  }
  WriterTurn(const WriterTurn&) = delete;
  WriterTurn& operator=(const WriterTurn&) = delete;
  bool held() const { return held_; }

 private:
  HANDLE mutex_;
  bool held_ = false;
};

// Only a writer that holds the turn makes a temporary file, so under it every one found
// is one that a killed writer left.
void remove_stale_temporaries(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  const std::wstring pattern = folder + L"\\" + temporary_prefix + L"*.tmp";
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      DeleteFileW((folder + L"\\" + found.cFileName).c_str());
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

bool write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    DWORD put = 0;
    if (!WriteFile(file, bytes.data(), chunk, &put, nullptr) || put == 0) return false;
    bytes.remove_prefix(put);
  }
  return true;
}

bool replace_file(const std::wstring& folder, const std::wstring& target,
                  std::string_view bytes) {
  remove_stale_temporaries(folder);
  wchar_t temporary[MAX_PATH];
  if (GetTempFileNameW(folder.c_str(), temporary_prefix, 0, temporary) == 0) return false;
  HANDLE file = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  bool written = file != INVALID_HANDLE_VALUE && write_all(file, bytes) &&
                 FlushFileBuffers(file);
  if (file != INVALID_HANDLE_VALUE) written = CloseHandle(file) && written;
  written = written && MoveFileExW(temporary, target.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!written) DeleteFileW(temporary);
  return written;
}

// A file that exists but cannot be read must not read as "no settings": that would
// switch password protection off. The first read of a run comes before anything is
// covered (the saver window's WM_CREATE, the dialog's WM_INITDIALOG), and later reads
// fall back on the text read before, so the run ends here at its start, and says why.
[[noreturn]] void refuse_unreadable(const std::wstring& path) {
  const std::wstring text = L"Die Einstellungen k\u00F6nnen nicht gelesen werden:\n" + path +
                            L"\n\nDer Bildschirmschoner startet nicht.";
  MessageBoxW(nullptr, text.c_str(), L"Zemlaro Spiegelflug", MB_OK | MB_ICONHAND);
  ExitProcess(exit_settings_unreadable);
}

}  // namespace

std::optional<ProfileText> read_profile(std::string_view file_name) {
  if (!is_bare_name(file_name)) return std::nullopt;
  const std::optional<std::wstring> folder = user_folder();
  if (!folder) return std::nullopt;
  const std::wstring name = from_windows_1252(file_name);
  FileText current = current_text(*folder + L"\\" + name, name);
  // The last text each file was read with, for a file that stops being readable.
  static std::map<std::wstring, std::string> last_read;
  switch (current.status) {
    case ReadStatus::ok:
      last_read[name] = current.bytes;
      return ProfileText(std::move(current.bytes));
    case ReadStatus::missing:
      return std::nullopt;
    case ReadStatus::failed:
      break;
  }
  if (const auto known = last_read.find(name); known != last_read.end()) {
    return ProfileText(known->second);
  }
  refuse_unreadable(*folder + L"\\" + name);
}

bool update_profile(std::string_view file_name, const ProfileEdit& edit) {
  if (!is_bare_name(file_name)) return false;
  const std::optional<std::wstring> folder = user_folder();
  if (!folder) return false;
  const WriterTurn turn;
  if (!turn.held()) return false;
  const std::wstring name = from_windows_1252(file_name);
  const std::wstring target = *folder + L"\\" + name;
  FileText current = current_text(target, name);
  if (current.status == ReadStatus::failed) return false;
  // A read-only file is never replaced, as over our platform.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return false;
  }
  ProfileText text(std::move(current.bytes));
  if (!edit(text)) return true;
  if (!CreateDirectoryW(folder->c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    return false;
  }
  return replace_file(*folder, target, text.text());
}

}  // namespace win32
