// Runs of configuration mode in this process: the whole program from WinMain with a
// scripted user, and pictures of the dialogs' state taken while they are open.
//
// A script is the host's input-script text ("MS key NAME", "MS text ...", "MS click X
// Y"). The line "MS probe" stands for the F12 key, which no dialog of the program
// handles: when its key-down has been dispatched, the fixture records what the active
// dialog shows (field texts, enabled controls, check marks, focus, default button).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win.h"
#include "tests/saver/saver_fixture.h"

struct ControlPicture {
  std::string text;
  bool enabled = false;
  win::UINT check = 0;  // check boxes
  win::RECT screen;     // window rectangle, screen pixels
};

struct DialogPicture {
  std::string caption;                         // of the active window
  win::RECT screen;                            // its window rectangle, screen pixels
  std::map<std::int16_t, ControlPicture> controls;  // by control id; -1 ids left out
  std::int16_t focusId = 0;                    // the control that has the focus; 0 none
  win::WORD defaultId = 0;                     // DM_GETDEFID; 0 none
  std::size_t topLevelWindows = 0;             // visible top-level windows

  const ControlPicture& operator[](std::int16_t id) const;
};

// Builds a script, one event every 100 ms; scripts append to each other.
class Script {
 public:
  Script& key(std::string_view name) { return line("key " + std::string(name)); }
  Script& keys(std::string_view name, int count);
  Script& text(std::string_view typed) { return line("text " + std::string(typed)); }
  Script& click(int x, int y) {
    return line("click " + std::to_string(x) + " " + std::to_string(y));
  }
  Script& probe() { return line("probe"); }
  Script& then(const Script& more);
  std::string str() const;

 private:
  Script& line(const std::string& event);
  std::vector<std::string> events_;
};

class ConfigTest : public SaverTest {
 protected:
  void SetUp() override;

  // Runs the program with `commandLine` and the script; probes fill pictures().
  win::RunResult Run(const Script& script, const std::string& commandLine = "/c") {
    Start(script);
    return RunProgram(commandLine);
  }
  // The two halves of Run, for a test that prepares the platform in between.
  void Start(const Script& script);
  win::RunResult RunProgram(const std::string& commandLine = "/c");
  // Called with the probe's number after its picture is taken, inside the dialog's loop.
  std::function<void(std::size_t)> probeAction;
  const std::vector<DialogPicture>& pictures() const { return pictures_; }
  const DialogPicture& picture(std::size_t i) const;
  void RemoveControlIni();
  // A control.ini with the encoded form of `password` as the shared password.
  // Starts a platform when none runs yet: the encoding needs one.
  std::string PasswordProfile(const char* password);
  // The value of section/key in the profile file, "" when missing.
  std::string Profile(const char* section, const char* key);

 private:
  std::vector<DialogPicture> pictures_;
};
