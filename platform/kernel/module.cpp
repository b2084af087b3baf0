/*
 * Keeps a table of modules and answers every lookup by scanning it. Loading first seeks an earlier
 * entry of the same name, and only without one turns to a lock file to learn whether another
 * process runs the module; then it appends an entry. Resource lookups go from the handle to its
 * entry, from there to the resource tables, and match by number. Entries are appended and never
 * removed, which the numbering of handles relies on.
 */
#include "platform/kernel/module.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/kernel/ansi.h"
#include "platform/kernel/instance_lock.h"
#include "platform/kernel/kernel.h"
#include "platform/platform.h"

namespace win {

namespace kernel {

namespace {

constexpr WORD first_module_handle = 0x1000;
constexpr WORD module_handle_step = 0x10;
constexpr std::string_view pen_windows_name = "PENWIN";

// The precision argument bounds the print, because a string_view need not end in a zero byte.
[[noreturn]] void fail(const char* what, std::string_view name) {
  std::fprintf(stderr, "spiegelflug: %s: \"%.*s\"\n", what, static_cast<int>(name.size()),
               name.data());
  std::abort();
}

// The number a resource name stands for: an integer name, or "#<decimal>" as Windows
// accepts it.
std::optional<UINT> resource_number(LPCSTR name) {
  if (name == nullptr) return std::nullopt;
  // An integer name carries its number in the pointer itself, so this test must come before
  // anything reads through the pointer.
  if (IS_INTRESOURCE(name)) return static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name));
  if (name[0] != '#' || name[1] == '\0') return std::nullopt;
  std::uint32_t number = 0;
  for (const char* digit = name + 1; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') return std::nullopt;
    number = number * 10 + static_cast<std::uint32_t>(*digit - '0');
    // Checking after each digit also keeps the sum from wrapping: the largest value it can reach
    // is 65535 * 10 + 9. "#65535" is accepted, "#65536" names nothing.
    if (number > 0xFFFF) return std::nullopt;
  }
  return static_cast<UINT>(number);
}

template <class Resource>
const Resource* find_numbered(std::span<const Resource> resources, std::optional<UINT> id) {
  if (!id) return nullptr;
  for (const Resource& resource : resources) {
    if (resource.id == *id) return &resource;
  }
  return nullptr;
}

}  // namespace

Modules::Modules(std::filesystem::path windows_dir, std::string instance_key)
    : windows_dir_(std::move(windows_dir)), instance_key_(std::move(instance_key)) {}

HINSTANCE Modules::next_handle() const {
  // The table's size picks the handle: with two entries the next is 0x1000 + 0x10 * 2 = 0x1020.
  // Removing an entry would make a later handle repeat one in use.
  const std::size_t value = first_module_handle + module_handle_step * entries_.size();
  if (value > 0xFFFF) fail("too many modules loaded", "");
  return HINSTANCE(static_cast<WORD>(value));
}

LoadedModule Modules::load(const ModuleResource& resource) {
  const std::string_view name = resource.name == nullptr ? "" : resource.name;
  // The name becomes part of a file name; a name that could point elsewhere is a fault
  // of the module definition.
  if (name.empty() || name.front() == '.' || name.find_first_of("/\\") != std::string_view::npos) {
    fail("the module name cannot name an instance lock file", name);
  }
  LoadedModule loaded{next_handle(), HINSTANCE()};
  // The first match wins, so a third load is given the first instance, not the second. Pen Windows
  // has no resource and is passed over.
  for (const Entry& earlier : entries_) {
    if (earlier.resource != nullptr && ansi::equal_folded(earlier.name, name)) {
      loaded.previous_instance = earlier.instance;
      break;
    }
  }
  // An earlier instance in this process means the lock question was settled at its load. Trying
  // again here would meet this process's own lock and take it for another process.
  if (!loaded.previous_instance) {
    // Without the lock a second copy would run unnoticed, beside a saver that owns the
    // screen: the run refuses to start instead, before anything is shown.
    std::string error;
    const std::optional<std::filesystem::path> folder = instance_lock_folder(error);
    // A new FileLock starts out as failed, so without a folder the switch below reaches the failed
    // case with the reason that instance_lock_folder gave.
    FileLock lock;
    if (folder) {
      lock = try_lock_file(*folder / instance_lock_name(windows_dir_, name, instance_key_));
      if (lock.state() == FileLock::State::failed) error = lock.error();
    }
    switch (lock.state()) {
      case FileLock::State::held:
        // The lock must move to the member: the local one would release it, and remove the file,
        // at the end of this block.
        instance_locks_.push_back(std::move(lock));
        break;
      case FileLock::State::busy:
        loaded.previous_instance = other_process_instance;
        break;
      case FileLock::State::failed:
        // Thrown before the entry is added, so a failed load leaves the table as it was.
        throw RunInterrupted{RunResult::Ending::failed,
                             "cannot take the instance lock that tells a second running copy "
                             "of " + std::string(name) + " from the first (" + error + ")"};
    }
  }
  // The name is copied but the resource is kept by address, so the caller's ModuleResource must
  // outlive this object.
  entries_.push_back({loaded.instance, std::string(name), &resource});
  return loaded;
}

const Modules::Entry* Modules::entry(HINSTANCE instance) const {
  if (!instance) return nullptr;
  for (const Entry& known : entries_) {
    if (known.instance == instance) return &known;
  }
  return nullptr;
}

// Null for an unknown handle and for Pen Windows alike, so the resource finders below need only
// one check.
const ModuleResource* Modules::module(HINSTANCE instance) const {
  const Entry* known = entry(instance);
  return known == nullptr ? nullptr : known->resource;
}

const DialogResource* Modules::find_dialog(HINSTANCE instance, LPCSTR name) const {
  const ModuleResource* resource = module(instance);
  return resource == nullptr ? nullptr : find_numbered(resource->dialogs, resource_number(name));
}

const IconResource* Modules::find_icon(HINSTANCE instance, LPCSTR name) const {
  const ModuleResource* resource = module(instance);
  return resource == nullptr ? nullptr : find_numbered(resource->icons, resource_number(name));
}

const StringResource* Modules::find_string(HINSTANCE instance, UINT id) const {
  const ModuleResource* resource = module(instance);
  return resource == nullptr ? nullptr : find_numbered(resource->strings, std::optional(id));
}

HINSTANCE Modules::handle(std::string_view name) const {
  for (const Entry& known : entries_) {
    if (ansi::equal_folded(known.name, name)) return known.instance;
  }
  return HINSTANCE();
}

FARPROC Modules::proc_address(HINSTANCE module, LPCSTR name) const {
  // The null test comes first because pen_windows_ is itself null until installed, and a null
  // module would otherwise match it.
  if (!module || module != pen_windows_ || name == nullptr || IS_INTRESOURCE(name)) {
    return nullptr;
  }
  if (!ansi::equal_folded(name, "RegisterPenApp")) return nullptr;
  return reinterpret_cast<FARPROC>(register_pen_app_);
}

void Modules::install_pen_windows(REGISTERPENAPPPROC register_pen_app) {
  register_pen_app_ = register_pen_app;
  // A second install replaces the procedure but keeps the handle and the single entry.
  if (!pen_windows_) {
    pen_windows_ = next_handle();
    entries_.push_back({pen_windows_, std::string(pen_windows_name), nullptr});
  }
}

}  // namespace kernel

}  // namespace win
