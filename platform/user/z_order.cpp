// Z-order of top-level windows: the topmost band above the others, owned windows
// above their owners, and the search order of all windows.
#include <algorithm>

#include "platform/user/user.h"

namespace win::user {

bool User::in_topmost_band(const Window& w) const {
  // A window owned by a topmost window is topmost too, so that a dialog of a topmost
  // window is never hidden behind it.
  for (const Window* x = &w; x != nullptr; x = x->owner ? window(x->owner) : nullptr) {
    if ((x->ex_style & WS_EX_TOPMOST) != 0) return true;
  }
  return false;
}

void User::bring_to_top(HWND hwnd) {
  Window* w = window(hwnd);
  if (w == nullptr || w->is_child()) return;
  const gdi::Region before = visible_region(hwnd, Area::whole_window);
  std::erase(top_levels_, hwnd);
  const bool topmost = in_topmost_band(*w);
  std::size_t at = 0;
  if (!topmost) {
    while (at < top_levels_.size() && in_topmost_band(*window(top_levels_[at]))) ++at;
  }
  top_levels_.insert(top_levels_.begin() + static_cast<std::ptrdiff_t>(at), hwnd);
  // The windows it owns come along above it, keeping their own order.
  std::vector<HWND> owned;
  for (HWND top : top_levels_) {
    if (window(top)->owner == hwnd) owned.push_back(top);
  }
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) bring_to_top(*it);
  // What was covered before and shows now has to be painted.
  gdi::Region uncovered = visible_region(hwnd, Area::whole_window);
  uncovered.subtract(before);
  if (!uncovered.empty()) expose(uncovered);
}

std::vector<HWND> User::windows_top_down() const {
  std::vector<HWND> order;
  find_top_down([&order](HWND hwnd) {
    order.push_back(hwnd);
    return false;
  });
  return order;
}

}  // namespace win::user
