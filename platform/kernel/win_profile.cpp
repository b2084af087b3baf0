// The profile services of win.h over the profile store.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "platform/kernel/number_text.h"
#include "platform/kernel/text_buffer.h"
#include "platform/platform.h"

namespace win {

namespace {

kernel::ProfileStore& store() { return Platform::current().kernel().profiles(); }

std::optional<std::string_view> overridden(LPCSTR file_name, LPCSTR section, LPCSTR key) {
  return Platform::current().kernel().profile_overrides().find(file_name, section, key);
}

std::int16_t copy_text(std::string_view text, LPSTR buffer, std::int16_t size) {
  return static_cast<std::int16_t>(
      kernel::copy_to_buffer(text, buffer, static_cast<std::size_t>(size)));
}

// Key names, each with its zero, and one more zero at the end. When they do not fit, the
// list is cut to size - 2 bytes and still ends in two zeros, as in Windows.
std::int16_t copy_list(const std::vector<std::string_view>& names, LPSTR buffer,
                       std::int16_t size) {
  std::string list;
  for (std::string_view name : names) {
    list.append(name.substr(0, name.find('\0')));
    list.push_back('\0');
  }
  const auto room = static_cast<std::size_t>(size);
  if (list.size() + 1 <= room) {
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    return static_cast<std::int16_t>(list.size());
  }
  if (room < 2) {
    buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, list.data(), room - 2);
  buffer[room - 2] = '\0';
  buffer[room - 1] = '\0';
  return static_cast<std::int16_t>(room - 2);
}

}  // namespace

std::int16_t GetPrivateProfileInt(LPCSTR section, LPCSTR key, std::int16_t defaultValue,
                                  LPCSTR fileName) {
  if (section == nullptr || key == nullptr || fileName == nullptr) return defaultValue;
  if (const auto value = overridden(fileName, section, key)) return kernel::parse_profile_int(*value);
  const std::optional<kernel::ProfileText> text = store().read(fileName);
  return text ? text->int_value(section, key, defaultValue) : defaultValue;
}

std::int16_t GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                                     LPSTR buffer, std::int16_t size, LPCSTR fileName) {
  if (buffer == nullptr || size <= 0) return 0;
  if (section == nullptr) {
    // Windows 3.1 has no list of sections.
    std::fprintf(stderr, "spiegelflug: GetPrivateProfileString with no section is not supported\n");
    std::abort();
  }
  const std::string_view fallback = defaultValue == nullptr ? "" : defaultValue;
  if (fileName != nullptr && key != nullptr) {
    if (const auto value = overridden(fileName, section, key)) return copy_text(*value, buffer, size);
  }
  const std::optional<kernel::ProfileText> text =
      fileName == nullptr ? std::nullopt : store().read(fileName);
  if (!text) return copy_text(fallback, buffer, size);
  if (key == nullptr) {
    const auto names = text->keys(section);
    return names ? copy_list(*names, buffer, size) : copy_text(fallback, buffer, size);
  }
  return copy_text(text->value(section, key).value_or(fallback), buffer, size);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  if (section == nullptr || fileName == nullptr) return FALSE;
  // A name or value that would break the line structure (a line break in the value, '='
  // in the key) would read back as something else, or as other entries: refused.
  if (key != nullptr && value != nullptr && !kernel::ProfileText::writable(section, key, value)) {
    return FALSE;
  }
  if (key != nullptr && overridden(fileName, section, key)) return TRUE;
  const bool written = store().update(fileName, [&](kernel::ProfileText& text) {
    if (key == nullptr) return text.remove_section(section);
    if (value == nullptr) return text.remove_key(section, key);
    return text.set_value(section, key, value);
  });
  return written ? TRUE : FALSE;
}

}  // namespace win
