// StretchBlt: scales a source area onto a destination area, then combines it with the
// destination through the same raster-operation path as BitBlt.
//
// Sampling, per axis, with src the source extent and dst the destination extent, and
// destination pixel i (0-based from the destination origin):
// - enlarging or equal (dst >= src): pixel i shows source pixel floor(i * src / dst);
// - shrinking (dst < src): pixel i stands for the source pixels
//   ceil(i * src / dst) .. ceil((i + 1) * src / dst) - 1, at least one. BLACKONWHITE
//   combines them (over both axes) with AND, WHITEONBLACK with OR, and COLORONCOLOR
//   keeps the first of them and drops the rest.
// The whole source area is read before anything is written, so source and destination
// may overlap. Destination pixels whose source pixels do not all lie on the screen are
// left alone.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/raster_op.h"
#include "platform/gdi/span_walk.h"

namespace win::gdi {

namespace {

// For each destination pixel of one axis, the source pixels it stands for: [first, end).
struct AxisMap {
  std::vector<int> first, end;
  int valid_begin = 0, valid_end = 0;  // destination pixels whose sources all exist
};

AxisMap map_axis(int dst, int src, int src_origin, int screen_extent, bool keep_one) {
  AxisMap map;
  map.first.resize(static_cast<std::size_t>(dst));
  map.end.resize(static_cast<std::size_t>(dst));
  const std::int64_t s = src, d = dst;
  for (std::int64_t i = 0; i < d; ++i) {
    std::int64_t first, end;
    if (dst >= src) {
      first = i * s / d;
      end = first + 1;
    } else {
      first = (i * s + d - 1) / d;
      end = keep_one ? first + 1 : ((i + 1) * s + d - 1) / d;
    }
    map.first[static_cast<std::size_t>(i)] = static_cast<int>(first);
    map.end[static_cast<std::size_t>(i)] = static_cast<int>(end);
  }
  // Both bounds grow with i, so the valid pixels form one run.
  int begin = 0;
  while (begin < dst && src_origin + map.first[static_cast<std::size_t>(begin)] < 0) ++begin;
  int end = dst;
  while (end > begin && src_origin + map.end[static_cast<std::size_t>(end - 1)] > screen_extent)
    --end;
  map.valid_begin = begin;
  map.valid_end = end;
  return map;
}

}  // namespace


BOOL Gdi::stretch_blt(HDC destination, std::int16_t x, std::int16_t y, std::int16_t width,
                      std::int16_t height, HDC source, std::int16_t source_x,
                      std::int16_t source_y, std::int16_t source_width,
                      std::int16_t source_height, DWORD rop) {
  const RasterOp op = RasterOp::from_code(rop);
  // Without a source there is nothing to stretch: the operation is a BitBlt.
  if (!op.uses_source())
    return bit_blt(destination, x, y, width, height, source, source_x, source_y, rop);
  const DeviceContext* dst = device_context(destination);
  const DeviceContext* src = device_context(source);
  if (dst == nullptr || src == nullptr) return FALSE;
  if (width < 0 || height < 0 || source_width < 0 || source_height < 0) {
    unsupported("StretchBlt: negative extents (mirroring) are not supported");
    return FALSE;
  }
  if (width == 0 || height == 0 || source_width == 0 || source_height == 0) return TRUE;
  std::uint32_t pattern = 0;
  if (op.uses_pattern()) {
    const Brush& brush = selected_brush(*dst);
    if (brush.null) return TRUE;  // a hollow brush has no pattern, as in BitBlt
    pattern = brush.pixel;
  }

  const bool keep_one = dst->stretch_mode == COLORONCOLOR;
  const bool use_and = dst->stretch_mode == BLACKONWHITE;
  const int src_left = src->origin_x + source_x, src_top = src->origin_y + source_y;
  const AxisMap columns = map_axis(width, source_width, src_left, screen_.width(), keep_one);
  const AxisMap rows = map_axis(height, source_height, src_top, screen_.height(), keep_one);

  const int dst_left = dst->origin_x + x, dst_top = dst->origin_y + y;
  Region area = dst->clip;
  area.intersect(PixelRect{dst_left + columns.valid_begin, dst_top + rows.valid_begin,
                           dst_left + columns.valid_end, dst_top + rows.valid_end});
  if (area.empty()) return TRUE;

  // The scaled picture of the area's bounds, made before anything is written.
  const PixelRect box = area.bounds();
  const int box_width = box.right - box.left;
  std::vector<std::uint32_t> scaled(static_cast<std::size_t>(box_width) *
                                    static_cast<std::size_t>(box.bottom - box.top));
  std::vector<std::uint32_t> combined_row;
  for (int dy = box.top; dy < box.bottom; ++dy) {
    const auto ri = static_cast<std::size_t>(dy - dst_top);
    const int row_first = src_top + rows.first[ri], row_end = src_top + rows.end[ri];
    const int col_first = src_left + columns.first[static_cast<std::size_t>(box.left - dst_left)];
    const int col_end =
        src_left + columns.end[static_cast<std::size_t>(box.right - 1 - dst_left)];
    // First the rows that fall together, column by column.
    combined_row.assign(screen_.row(row_first) + col_first, screen_.row(row_first) + col_end);
    for (int sy = row_first + 1; sy < row_end; ++sy) {
      const std::uint32_t* line = screen_.row(sy) + col_first;
      for (std::size_t k = 0; k < combined_row.size(); ++k)
        combined_row[k] = use_and ? combined_row[k] & line[k] : combined_row[k] | line[k];
    }
    // Then the columns.
    std::uint32_t* out = scaled.data() + static_cast<std::size_t>(dy - box.top) * box_width;
    for (int dx = box.left; dx < box.right; ++dx) {
      const auto ci = static_cast<std::size_t>(dx - dst_left);
      const int first = src_left + columns.first[ci] - col_first;
      const int end = src_left + columns.end[ci] - col_first;
      std::uint32_t value = combined_row[static_cast<std::size_t>(first)];
      for (int k = first + 1; k < end; ++k)
        value = use_and ? value & combined_row[static_cast<std::size_t>(k)]
                        : value | combined_row[static_cast<std::size_t>(k)];
      out[dx - box.left] = value;
    }
  }

  const RopPlan plan(op, pattern);
  for_each_span(area, WalkOrder::forward, WalkOrder::forward, [&](int row, int left, int right) {
    const std::uint32_t* from =
        scaled.data() + static_cast<std::size_t>(row - box.top) * box_width + (left - box.left);
    plan.combine(screen_.row(row) + left, from, right - left, false);
  });
  screen_.add_damage(area);
  return TRUE;
}

}  // namespace win::gdi
