/*
 * Copies the screen's pixels aside as the desktop picture and later copies parts of it back,
 * reporting them as damage; until keep_desktop() has run, paint_desktop() does nothing.
 */
#include "platform/gdi/gdi.h"

#include <cstring>

#include "platform/gdi/font.h"

namespace win::gdi {

Gdi::Gdi(Backend& backend, Faults& faults) : faults_(faults), screen_(backend) {
  make_stock_objects();
}

// Defined here because deleting fonts_ needs the complete FontLibrary, which gdi.h only declares.
Gdi::~Gdi() = default;

void Gdi::keep_desktop() {
  screen_.settle();
  const auto width = static_cast<std::size_t>(screen_.width());
  desktop_.resize(width * static_cast<std::size_t>(screen_.height()));
  for (int y = 0; y < screen_.height(); ++y) {
    std::memcpy(desktop_.data() + width * static_cast<std::size_t>(y), screen_.row(y), width * 4);
  }
}

void Gdi::paint_desktop(const Region& area) {
  if (desktop_.empty()) return;
  // Fills still pending would otherwise be drawn later, over the restored pixels.
  screen_.settle();
  Region part = area;
  part.intersect(screen_.bounds());
  const auto width = static_cast<std::size_t>(screen_.width());
  for (const PixelRect& rect : part.rects()) {
    const auto count = static_cast<std::size_t>(rect.right - rect.left);
    for (int y = rect.top; y < rect.bottom; ++y) {
      std::memcpy(screen_.row(y) + rect.left,
                  desktop_.data() + width * static_cast<std::size_t>(y) + rect.left, count * 4);
    }
    screen_.add_damage(rect);
  }
}

}  // namespace win::gdi
