// Every monitor covered in a live full-screen saver run: the other monitors get
// drawing-only savers (host/monitors), in windows that cover them from the start.
//
// Contract: run_program calls cover_monitors once before it makes the live backend of
// a full-screen saver run (it names the area that backend covers), and keeps the result
// until that run has ended. The backend calls start() when it opens its own window, so
// that a saver that ends at once (another copy runs) covers nothing, and keeps the
// windows it returns above every other window as it keeps its own; destroying the
// result ends the other monitors' savers and uncovers their monitors. Where the display
// server gives no monitor list (no X11, a build without Xlib) the result covers nothing
// and names no area: the live backend then takes its own default display.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/options.h"
#include "platform/backend.h"

namespace host {

class MonitorCover {
 public:
  virtual ~MonitorCover() = default;
  // Covers the other monitors and starts their savers; says on stderr when it cannot
  // (the run goes on, covering its own area). Returns the covering windows (X11 ids).
  virtual std::vector<unsigned long> start() { return {}; }

  // The desktop area of the saver that owns input: the primary monitor, or (span) all
  // of them; nothing when no monitor is known.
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
