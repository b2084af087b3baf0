// Every monitor covered in a live full-screen saver run: the other monitors get
// drawing-only savers (host/monitors), in windows that cover them from the start, and
// the covers follow the monitors when they are added, removed, moved or resized.
//
// Contract: run_program calls cover_monitors once before it makes the live backend of
// a full-screen saver run (it names the area that backend covers), and keeps the result
// until that run has ended. The backend calls start() when it opens its own window, so
// that a saver that ends at once (another copy runs) covers nothing, and keeps the
// windows it returns above every other window as it keeps its own. When the display
// tells it that its monitors changed, the backend calls the returned `follow` (on its
// own thread, after the burst of events), moves its own window to the owner's new area
// and keeps the new windows above instead. Destroying the result ends the other
// monitors' savers and uncovers their monitors. Where the display server gives no
// monitor list (no X11, a build without Xlib) the result covers nothing and names no
// area: the live backend then takes its own default display.
// Fails closed: with password protection on, a start() that cannot cover every other
// monitor with a saver that has shown its first picture ends the run with
// exit_cannot_cover (host/exit_status.h) before the owner's window shows, and a monitor
// added later whose saver cannot start stays covered in black. Without protection
// nothing waits for the savers: covers that cannot be made leave the other monitors
// showing the desktop (said on stderr), and a saver that cannot start ends the group.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/monitors/monitor_mode.h"
#include "platform/backend.h"

namespace host {

// Where the windows of a run lie for the monitors as they are now.
struct CoverLayout {
  // The desktop area of the saver that owns input: the primary monitor, or (span) the
  // box around all of them; nothing when no monitor is known.
  std::optional<win::PixelRect> owner_area;
  // The windows over the other monitors (X11 ids), to keep above every other window.
  std::vector<unsigned long> windows;
};

struct CoverStart {
  std::vector<unsigned long> windows;  // as in CoverLayout
  // The covers and savers follow the display's monitors as they are now; empty when
  // nothing follows them.
  std::function<CoverLayout()> follow;
};

class MonitorCover {
 public:
  virtual ~MonitorCover() = default;
  // Covers the other monitors and starts their savers (see the contract for a monitor
  // that cannot be covered).
  virtual CoverStart start() { return {}; }

  // The area of the owner at the start: as CoverLayout::owner_area.
  std::optional<win::PixelRect> owner_area;
};

struct CoverRequest {
  MonitorMode mode = MonitorMode::each;
  std::filesystem::path windows_dir;  // the other savers share it
  std::string desktop_file;           // --desktop, handed on
  std::vector<std::string> setting_arguments;  // the run's settings (--speed ...), handed on
};

// Asks the display server for its monitors; starts nothing yet.
std::unique_ptr<MonitorCover> cover_monitors(const CoverRequest& request);

}  // namespace host
