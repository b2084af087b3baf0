// BitBlt: every ROP3 operation over pattern (the destination DC's brush), source and
// destination, through one path whose row order follows from the overlap.
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/raster_op.h"
#include "platform/gdi/span_walk.h"

namespace win::gdi {

// The destination is width x height pixels at (x, y) in the destination DC, clipped to
// its region. The source DC's clip does not limit reading (as in Windows, a screen DC
// reads whatever the screen shows there); only pixels that exist on the screen can be
// read, so the operation is clipped to the destination pixels whose source lies on the
// screen, and the others keep what they show. With a null brush an operation that uses
// the pattern paints nothing: a hollow brush has no pattern. Zero or negative extents
// move nothing. FALSE for a bad destination DC, or a bad source DC when the operation
// needs a source.
BOOL Gdi::bit_blt(HDC destination, std::int16_t x, std::int16_t y, std::int16_t width,
                  std::int16_t height, HDC source, std::int16_t source_x,
                  std::int16_t source_y, DWORD rop) {
  const DeviceContext* dst = device_context(destination);
  if (dst == nullptr) return FALSE;
  const RasterOp op = RasterOp::from_code(rop);
  const DeviceContext* src = op.uses_source() ? device_context(source) : nullptr;
  if (op.uses_source() && src == nullptr) return FALSE;
  if (width <= 0 || height <= 0) return TRUE;

  const PixelRect target{dst->origin_x + x, dst->origin_y + y, dst->origin_x + x + width,
                         dst->origin_y + y + height};
  Region area = dst->clip;
  area.intersect(target);
  // Offset from a destination pixel to its source pixel, in screen pixels.
  int offset_x = 0, offset_y = 0;
  if (src != nullptr) {
    offset_x = src->origin_x + source_x - target.left;
    offset_y = src->origin_y + source_y - target.top;
    const PixelRect screen = screen_.bounds();
    area.intersect(PixelRect{screen.left - offset_x, screen.top - offset_y,
                             screen.right - offset_x, screen.bottom - offset_y});
  }
  std::uint32_t pattern = 0;
  if (op.uses_pattern()) {
    const Brush& brush = selected_brush(*dst);
    if (brush.null) return TRUE;
    pattern = brush.pixel;
  }
  if (area.empty()) return TRUE;
  screen_.settle();

  // A source above the destination is read bottom-up, one on the same rows and to the
  // left right to left, so that every source pixel is read before it is overwritten.
  const WalkOrder rows = offset_y < 0 ? WalkOrder::backward : WalkOrder::forward;
  const bool backward_spans = offset_y == 0 && offset_x < 0;
  const RopPlan plan(op, pattern);
  const auto boxes = area.boxes();
  if (plan.is_copy() && boxes.size() == 1 && boxes[0].x1 == 0 &&
      boxes[0].x2 == screen_.width() && screen_.stride() == screen_.width()) {
    // Whole screen rows lie in one block of memory, and one memmove of the block reads
    // all of its source before it writes, whatever the overlap.
    const auto& box = boxes[0];
    std::memmove(screen_.row(box.y1), screen_.row(box.y1 + offset_y),
                 static_cast<std::size_t>(box.y2 - box.y1) * screen_.stride() *
                     sizeof(std::uint32_t));
    screen_.add_damage(area);
    return TRUE;
  }
  for_each_span(area, rows, backward_spans ? WalkOrder::backward : WalkOrder::forward,
                [&](int row, int left, int right) {
                  const std::uint32_t* from =
                      src != nullptr ? screen_.row(row + offset_y) + left + offset_x : nullptr;
                  plan.combine(screen_.row(row) + left, from, right - left, backward_spans);
                });
  screen_.add_damage(area);
  return TRUE;
}

}  // namespace win::gdi
