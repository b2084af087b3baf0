// Profile values that the host serves in place of a file's for one run.
//
// Contract: set once when the platform is made (PlatformOptions::profile_overrides),
// read by the profile services of win_profile.cpp. A read of an overridden key gets the
// override's value, whatever the file holds and whether it exists; a write or removal
// of that key changes nothing and reports success, so that the file keeps the user's
// own value and the run goes on seeing the override. The file, section and key names
// compare as the profile services compare them: without case (Windows-1252).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win::kernel {

struct ProfileOverride {
  std::string file;  // a bare file name, "control.ini"
  std::string section;
  std::string key;
  std::string value;  // as the file would hold it ("25", "-3")
};

class ProfileOverrides {
 public:
  explicit ProfileOverrides(std::vector<ProfileOverride> entries = {})
      : entries_(std::move(entries)) {}

  // The value for the key; nullopt when it is not overridden. Of two entries for one
  // key, the later one counts.
  std::optional<std::string_view> find(std::string_view file, std::string_view section,
                                       std::string_view key) const;

 private:
  std::vector<ProfileOverride> entries_;
};

}  // namespace win::kernel
