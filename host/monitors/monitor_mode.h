// Which monitors a live full-screen saver covers, and how: the command line's
// --monitors, as the monitor plans and the backends that follow them read it.
#pragma once

namespace host {

enum class MonitorMode {
  each,     // every monitor its own saver, the one on the primary monitor owning input
  span,     // one saver over the whole desktop
  primary,  // the primary monitor only; the others stay as they are
};

}  // namespace host
