/*
 * Runs the whole program under a scripted user and records what its dialogs show. Script collects
 * events, str gives them their times, and ParseScript turns the text into input for the platform
 * that Start sets up. Start also registers an observer that takes a picture at each dispatched F12
 * key-down, so it must come before RunProgram, and tests read the pictures by probe number
 * afterwards. The profile helpers prepare and read the password settings in control.ini.
 */
#include "tests/config/config_fixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "host/headless/input_script.h"
#include "platform/user/user.h"
#include "program/password/encoding.h"
#include "program/resources/module.h"
#include "tests/saver/saver_state.h"

namespace {

// The probe key: no dialog of the program answers F12.
constexpr std::string_view probeWord = " probe";

// Turns "MS probe" lines into F12 presses; the rest is the host's own script format.
std::vector<host::TimedInput> ParseScript(std::string_view script) {
  std::string text;
  std::size_t start = 0;
  while (start < script.size()) {
    std::size_t end = script.find('\n', start);
    if (end == std::string_view::npos) end = script.size();
    std::string line(script.substr(start, end - start));
    // Only the end of the line counts: "300 probe" becomes "300 key f12". Typed text must
    // therefore not end in " probe", or it would be rewritten too.
    if (line.size() > probeWord.size() &&
        line.compare(line.size() - probeWord.size(), probeWord.size(), probeWord) == 0)
      line = line.substr(0, line.size() - probeWord.size()) + " key f12";
    text += line + "\n";
    start = end + 1;
  }
  host::ParsedScript parsed = host::parse_input_script(text);
  // A malformed script throws, so the test fails with the parser's message instead of running
  // without its input.
  if (!parsed.events) throw std::invalid_argument("bad test script: " + parsed.error);
  return *parsed.events;
}

DialogPicture TakePicture() {
  DialogPicture picture;
  const win::HWND dialog = win::GetActiveWindow();
  char buffer[512];
  win::GetWindowText(dialog, buffer, sizeof buffer);
  picture.caption = buffer;
  win::GetWindowRect(dialog, &picture.screen);
  for (const win::HWND control : win::Platform::current().user().child_windows(dialog)) {
    const std::int16_t id = win::GetDlgCtrlID(control);
    // Several controls can share the id -1, while the map holds one entry per id.
    if (id == -1) continue;
    ControlPicture& c = picture.controls[id];
    win::GetWindowText(control, buffer, sizeof buffer);
    c.text = buffer;
    c.enabled = win::IsWindowEnabled(control) != 0;
    c.check = win::UINT(win::SendMessage(control, win::BM_GETCHECK, 0, 0));
    win::GetWindowRect(control, &c.screen);
  }
  const win::HWND focus = win::GetFocus();
  picture.focusId = focus ? win::GetDlgCtrlID(focus) : 0;
  const win::LRESULT defId = win::SendMessage(dialog, win::DM_GETDEFID, 0, 0);
  // DM_GETDEFID returns the id in the low word and DC_HASDEFID in the high word if there is a
  // default button. 0x534B0002 gives 2; any other high word gives 0.
  picture.defaultId = win::HIWORD(win::DWORD(defId)) == win::DC_HASDEFID
                          ? win::LOWORD(win::DWORD(defId))
                          : 0;
  for (const win::HWND top : win::Platform::current().user().top_level_windows())
    if (win::IsWindowVisible(top)) ++picture.topLevelWindows;
  return picture;
}

}  // namespace

Script& Script::keys(std::string_view name, int count) {
  for (int i = 0; i < count; ++i) key(name);
  return *this;
}

Script& Script::line(const std::string& event) {
  events_.push_back(event);
  return *this;
}

// Copies the events of `more`, which must be another script, since a vector cannot insert a range
// of its own elements.
Script& Script::then(const Script& more) {
  events_.insert(events_.end(), more.events_.begin(), more.events_.end());
  return *this;
}

// Times are assigned only here, so joined scripts run on without a gap: a tab followed by a probe
// gives "100 key tab" and "200 probe".
std::string Script::str() const {
  std::string text;
  std::uint32_t ms = 0;
  for (const std::string& event : events_) text += std::to_string(ms += 100) + " " + event + "\n";
  return text;
}

const ControlPicture& DialogPicture::operator[](std::int16_t id) const {
  const auto found = controls.find(id);
  if (found == controls.end()) throw std::out_of_range("no control " + std::to_string(id));
  return found->second;
}

void ConfigTest::SetUp() {
  SaverTest::SetUp();
  RemoveControlIni();
}

void ConfigTest::RemoveControlIni() { std::filesystem::remove(ControlIni()); }

void ConfigTest::Start(const Script& script) {
  ResetSaverStateForTests();
  // A test may start twice; clearing makes its probe numbers begin at 0 again.
  pictures_.clear();
  StartPlatform(640, 480, 1000, ParseScript(script.str()));
  platform().user().set_dispatch_observer([this](const win::MSG& message) {
    if (message.message == win::WM_KEYDOWN && message.wParam == win::VK_F12) {
      pictures_.push_back(TakePicture());
      // Runs inside the program's message loop, with the dialog still open and its picture already
      // stored.
      if (probeAction) probeAction(pictures_.size() - 1);
    }
  });
}

win::RunResult ConfigTest::RunProgram(const std::string& commandLine) {
  return platform().run(spiegelflugModule, commandLine);
}

const DialogPicture& ConfigTest::picture(std::size_t i) const {
  if (i >= pictures_.size())
    throw std::out_of_range("probe " + std::to_string(i) + " was never reached");
  return pictures_[i];
}

std::string ConfigTest::PasswordProfile(const char* password) {
  if (!win::Platform::installed()) StartPlatform();
  char encoded[passwordBufferSize] = {};
  // The buffer starts zeroed, so the copied characters need no terminator of their own. A longer
  // password is cut, and EncodePassword then works in place.
  std::copy_n(password, std::min<std::size_t>(std::strlen(password), passwordMaximumLength),
              encoded);
  EncodePassword(encoded);
  return std::string("[ScreenSaver]\nPassword=") + encoded + "\n";
}

// A missing key and an empty value both give "".
std::string ConfigTest::Profile(const char* section, const char* key) {
  char value[256] = {};
  win::GetPrivateProfileString(section, key, "", value, sizeof value, "control.ini");
  return value;
}
