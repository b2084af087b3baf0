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
#include <memory>
#include <optional>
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

  int first_of(int i) const { return first[static_cast<std::size_t>(i)]; }
  int end_of(int i) const { return end[static_cast<std::size_t>(i)]; }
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
  while (begin < dst && src_origin + map.first_of(begin) < 0) ++begin;
  int end = dst;
  while (end > begin && src_origin + map.end_of(end - 1) > screen_extent) --end;
  map.valid_begin = begin;
  map.valid_end = end;
  return map;
}

// Where the destination rows of `box` can be written on the screen itself without a
// copy of the picture: every row above the split reads only rows at or above itself,
// every row from the split on only rows at or below itself (a picture shrinking into
// itself, or moving away from where it was). None when some row reads across.
std::optional<int> in_place_split(const AxisMap& rows, int src_top, int dst_top,
                                  const PixelRect& box) {
  int dy = box.top;
  while (dy < box.bottom && src_top + rows.end_of(dy - dst_top) - 1 <= dy) ++dy;
  const int split = dy;
  for (; dy < box.bottom; ++dy) {
    if (src_top + rows.first_of(dy - dst_top) < dy) return std::nullopt;
  }
  return split;
}

// The destination columns of a box as runs: neighbours that each show one source
// pixel, the next one each time, are a plain copy; a column that stands for several
// source pixels combines them. A picture shrinking by a little is mostly long copies.
struct ColumnRun {
  int out, first, count;  // count columns from `out`; copies from `first`
  int last;               // a combining run (count 1): its last source pixel, else -1
};

// The runs of the box's columns; `first` and `last` count from the box's first source
// column.
std::vector<ColumnRun> column_runs(const AxisMap& columns, int dst_left, const PixelRect& box) {
  const int col_first = columns.first_of(box.left - dst_left);
  std::vector<ColumnRun> runs;
  for (int dx = box.left; dx < box.right; ++dx) {
    const int first = columns.first_of(dx - dst_left) - col_first;
    const int last = columns.end_of(dx - dst_left) - 1 - col_first;
    const int out = dx - box.left;
    if (last != first) {
      runs.push_back({out, first, 1, last});
    } else if (!runs.empty() && runs.back().last < 0 &&
               runs.back().first + runs.back().count == first) {
      ++runs.back().count;
    } else {
      runs.push_back({out, first, 1, -1});
    }
  }
  return runs;
}

// Makes the scaled rows of the destination box from the screen as it is when asked.
class RowScaler {
 public:
  RowScaler(const Framebuffer& screen, const AxisMap& columns, const AxisMap& rows,
            int src_left, int src_top, int dst_left, int dst_top, const PixelRect& box,
            bool use_and)
      : screen_(screen),
        rows_(rows),
        runs_(column_runs(columns, dst_left, box)),
        src_top_(src_top),
        dst_top_(dst_top),
        col_first_(src_left + columns.first_of(box.left - dst_left)),
        col_end_(src_left + columns.end_of(box.right - 1 - dst_left)),
        use_and_(use_and) {}

  // Writes the scaled row dy, columns box.left..box.right - 1, to `out`.
  void scale(int dy, std::uint32_t* out) {
    if (use_and_) {
      scale_with([](std::uint32_t a, std::uint32_t b) { return a & b; }, dy, out);
    } else {
      scale_with([](std::uint32_t a, std::uint32_t b) { return a | b; }, dy, out);
    }
  }

 private:
  template <class Combine>
  void scale_with(Combine combine, int dy, std::uint32_t* out) {
    const int row_first = src_top_ + rows_.first_of(dy - dst_top_);
    const int row_end = src_top_ + rows_.end_of(dy - dst_top_);
    const std::uint32_t* line = combine_rows(combine, row_first, row_end);
    for (const ColumnRun& run : runs_) {
      if (run.last < 0) {
        std::copy_n(line + run.first, run.count, out + run.out);
        continue;
      }
      std::uint32_t value = line[run.first];
      for (int n = run.first + 1; n <= run.last; ++n) value = combine(value, line[n]);
      out[run.out] = value;
    }
  }

  // The source rows [row_first, row_end) fallen together column by column; a single
  // row is read where it lies.
  template <class Combine>
  const std::uint32_t* combine_rows(Combine combine, int row_first, int row_end) {
    const std::uint32_t* line = screen_.row(row_first) + col_first_;
    if (row_end - row_first == 1) return line;
    combined_row_.assign(line, line + (col_end_ - col_first_));
    for (int sy = row_first + 1; sy < row_end; ++sy) {
      const std::uint32_t* next = screen_.row(sy) + col_first_;
      for (std::size_t k = 0; k < combined_row_.size(); ++k)
        combined_row_[k] = combine(combined_row_[k], next[k]);
    }
    return combined_row_.data();
  }

  const Framebuffer& screen_;
  const AxisMap& rows_;
  const std::vector<ColumnRun> runs_;
  const int src_top_, dst_top_;
  const int col_first_, col_end_;  // the box's source columns on the screen
  const bool use_and_;
  std::vector<std::uint32_t> combined_row_;
};

// Row by row on the screen itself: the rows above the split upwards, the others
// downwards, so that no row is written before the rows that read it.
void write_in_place(Framebuffer& screen, const Region& area, const PixelRect& box, int split,
                    RowScaler& scaler, const RopPlan& plan) {
  std::vector<std::uint32_t> scaled_row(static_cast<std::size_t>(box.right - box.left));
  int scaled_y = box.top - 1;  // the row that scaled_row holds
  const auto put = [&](int row, int left, int right) {
    if (row != scaled_y) {
      scaler.scale(row, scaled_row.data());
      scaled_y = row;
    }
    plan.combine(screen.row(row) + left, scaled_row.data() + (left - box.left), right - left,
                 false);
  };
  for_each_span(area, WalkOrder::backward, WalkOrder::forward, [&](int row, int left, int right) {
    if (row < split) put(row, left, right);
  });
  for_each_span(area, WalkOrder::forward, WalkOrder::forward, [&](int row, int left, int right) {
    if (row >= split) put(row, left, right);
  });
}

// Through the scaled picture of the area's bounds, made before anything is written.
void write_through_copy(Framebuffer& screen, const Region& area, const PixelRect& box,
                        RowScaler& scaler, const RopPlan& plan) {
  const int box_width = box.right - box.left;
  // Every pixel of it is written, so it starts uninitialised.
  const std::unique_ptr<std::uint32_t[]> scaled(new std::uint32_t[
      static_cast<std::size_t>(box_width) * static_cast<std::size_t>(box.bottom - box.top)]);
  for (int dy = box.top; dy < box.bottom; ++dy)
    scaler.scale(dy, scaled.get() + static_cast<std::size_t>(dy - box.top) * box_width);
  for_each_span(area, WalkOrder::forward, WalkOrder::forward, [&](int row, int left, int right) {
    const std::uint32_t* from =
        scaled.get() + static_cast<std::size_t>(row - box.top) * box_width + (left - box.left);
    plan.combine(screen.row(row) + left, from, right - left, false);
  });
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
  const int src_left = src->origin_x + source_x, src_top = src->origin_y + source_y;
  const AxisMap columns = map_axis(width, source_width, src_left, screen_.width(), keep_one);
  const AxisMap rows = map_axis(height, source_height, src_top, screen_.height(), keep_one);

  const int dst_left = dst->origin_x + x, dst_top = dst->origin_y + y;
  Region area = dst->clip;
  area.intersect(PixelRect{dst_left + columns.valid_begin, dst_top + rows.valid_begin,
                           dst_left + columns.valid_end, dst_top + rows.valid_end});
  if (area.empty()) return TRUE;
  screen_.settle();

  const PixelRect box = area.bounds();
  RowScaler scaler(screen_, columns, rows, src_left, src_top, dst_left, dst_top, box,
                   dst->stretch_mode == BLACKONWHITE);
  const RopPlan plan(op, pattern);
  if (const std::optional<int> split = in_place_split(rows, src_top, dst_top, box)) {
    write_in_place(screen_, area, box, *split, scaler, plan);
  } else {
    write_through_copy(screen_, area, box, scaler, plan);
  }
  screen_.add_damage(area);
  return TRUE;
}

}  // namespace win::gdi
