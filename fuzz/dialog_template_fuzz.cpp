// The dialog manager's template loader: a dialog template of any geometry, caption,
// font, styles and controls is built, shown, painted and driven by a few keys and clicks
// in a headless platform, and ends without a crash. A control kind that the dialog
// manager refuses on purpose fails loudly (std::logic_error); that is no finding.
//
// Input: the dialog's numbers, then up to eight controls (numbers, then class and text
// separated by 0xFF), then caption and font name, then the input events.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "host/headless/headless_backend.h"
#include "platform/platform.h"
#include "program/resources/icon.h"

namespace {

using namespace win;

constexpr UINT dialog_id = 77;
constexpr DWORD button_kinds[] = {BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_CHECKBOX,
                                  BS_AUTOCHECKBOX, BS_GROUPBOX};
constexpr DWORD static_kinds[] = {SS_LEFT,      SS_CENTER,    SS_RIGHT,     SS_ICON,
                                  SS_BLACKRECT, SS_GRAYRECT,  SS_WHITERECT, SS_BLACKFRAME,
                                  SS_GRAYFRAME, SS_WHITEFRAME};
constexpr const char* class_names[] = {"static", "edit", "button", "BUTTON"};

// What one input describes; the strings live here while the template points into them.
struct Template {
  std::vector<std::string> texts;
  std::vector<DialogItemResource> items;
  DialogResource dialog{};
};

std::int16_t number(fuzz::FuzzInput& input) { return static_cast<std::int16_t>(input.word()); }

// Kinds from the tables above; the other style bits as the input gives them.
DWORD control_style(fuzz::FuzzInput& input, std::string_view class_name) {
  const DWORD bits = DWORD(input.word()) << 16 | DWORD(input.byte() & 0xF0);
  const std::uint8_t pick = input.byte();
  if (class_name == "button" || class_name == "BUTTON")
    return bits | button_kinds[pick % std::size(button_kinds)];
  if (class_name == "static") return bits | static_kinds[pick % std::size(static_kinds)];
  return bits | (pick & 0xBF);
}

void read_template(fuzz::FuzzInput& input, Template& t) {
  t.texts.reserve(20);
  const DWORD style = DWORD(input.word()) << 16 | input.word();
  const std::int16_t x = number(input), y = number(input), cx = number(input), cy = number(input);
  const std::int16_t point_size = static_cast<std::int16_t>(input.byte() % 40);
  const int count = input.byte() % 9;
  for (int i = 0; i < count; ++i) {
    DialogItemResource item{};
    item.id = number(input);
    item.x = number(input);
    item.y = number(input);
    item.cx = number(input);
    item.cy = number(input);
    const std::uint8_t class_pick = input.byte();
    // Mostly a class the dialog manager knows, now and then one nobody registered.
    t.texts.emplace_back(class_pick < 240 ? class_names[class_pick % std::size(class_names)]
                                          : std::string(input.text()));
    item.style = control_style(input, t.texts.back());
    item.className = t.texts.back().c_str();
    t.texts.emplace_back(input.text());
    item.text = t.texts.back().c_str();
    t.items.push_back(item);
  }
  t.texts.emplace_back(input.text());
  const char* caption = t.texts.back().c_str();
  t.texts.emplace_back(input.text());
  const char* font = t.texts.back().size() % 2 == 0 ? "Arial" : t.texts.back().c_str();
  t.dialog = DialogResource{dialog_id, style, x, y, cx, cy, caption, font, point_size, t.items};
}

std::vector<host::TimedInput> read_events(fuzz::FuzzInput& input) {
  constexpr WORD keys[] = {VK_TAB, VK_SPACE, VK_RETURN, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN,
                           VK_BACK, VK_DELETE, VK_HOME, VK_END, 'A', 'X', '1', VK_F1};
  std::vector<host::TimedInput> events;
  std::uint32_t time = 10;
  for (int i = 0; i < 24 && !input.rest().empty(); ++i) {
    const std::uint8_t pick = input.byte();
    InputEvent event;
    if (pick < 160) {
      event.kind = InputEvent::Kind::key_down;
      event.virtual_key = keys[pick % std::size(keys)];
      const WORD vk = event.virtual_key;
      event.character = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') ? std::uint8_t(vk) : 0;
      if (pick & 0x80) event.modifiers = KeyModifier::shift;
      events.push_back({time, event});
      event.kind = InputEvent::Kind::key_up;
      event.character = 0;
    } else {
      event.kind = pick & 1 ? InputEvent::Kind::button_down : InputEvent::Kind::mouse_move;
      event.x = input.byte() * 640 / 256;
      event.y = input.byte() * 480 / 256;
      events.push_back({time, event});
      event.kind = InputEvent::Kind::button_up;
    }
    events.push_back({time + 5, event});
    time += 10;
  }
  // Escape last: a dialog whose procedure ends on IDCANCEL ends here; one that cannot
  // end stalls, which ends the headless run.
  InputEvent escape;
  escape.kind = InputEvent::Kind::key_down;
  escape.virtual_key = VK_ESCAPE;
  events.push_back({time, escape});
  return events;
}

BOOL dialog_procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && wParam == IDCANCEL) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  return FALSE;
}

std::int16_t fuzz_main(HINSTANCE instance, HINSTANCE, LPSTR, std::int16_t) {
  const auto procedure = MakeProcInstance(dialog_procedure, instance);
  DialogBox(instance, MAKEINTRESOURCE(dialog_id), nullptr, procedure);
  FreeProcInstance(procedure);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path folder = [] {
    std::filesystem::path p = std::filesystem::temp_directory_path() /
                              ("spiegelflug-fuzz-dialog-" + std::to_string(getpid()));
    std::filesystem::create_directories(p);
    return p;
  }();
  fuzz::FuzzInput input(data, size);
  Template t;
  read_template(input, t);
  const std::span<const DialogResource> dialogs(&t.dialog, 1);
  const ModuleResource module = {"FUZZ", "dialog template fuzz", 0, 0, {}, {}, dialogs,
                                 spiegelflugIcons, fuzz_main};
  host::HeadlessBackend backend({640, 480}, std::vector<std::uint32_t>(640 * 480, 0x336699), 0,
                                read_events(input));
  try {
    Platform platform(backend, PlatformOptions{folder});
    platform.run(module, "");
  } catch (const std::logic_error&) {
    // A refusal of something the dialog manager does not support, said loudly.
  }
  return 0;
}
