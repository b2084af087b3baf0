/*
 * Computes the initial screen image as an array of pixels, in rows from the top down.
 * builtin_desktop composes a scene on a Canvas from back to front: draw_window paints a frame and
 * returns the client area inside it, and the content is then placed by that box. Drawing is
 * clipped at the edges of the screen but not at those of a window, so the order of the calls
 * decides what stays visible. centred_desktop needs no Canvas and copies the rows of a given
 * picture.
 */
#include "host/pictures/desktop_picture.h"

#include <algorithm>

namespace host {

namespace {

// Red is the high byte and blue the low one, so 0x000080 below is a dark blue.
constexpr std::uint32_t desktop_teal = 0x008080;
constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t light_grey = 0xC0C0C0;
constexpr std::uint32_t dark_grey = 0x808080;
constexpr std::uint32_t active_caption = 0x000080;
// The same white as the client areas; the black line that draw_window puts under the caption keeps
// the two apart.
constexpr std::uint32_t inactive_caption = 0xFFFFFF;

// With exclusive right and bottom edges, width is a plain difference and two boxes that share an
// edge value do not overlap. A box may turn inside out: one 6 wide, inset by 4, has the width -2.
// Canvas::fill draws nothing for it.
struct Box {
  int left, top, right, bottom;  // right and bottom exclusive
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  // A negative amount enlarges the box, which draw_window uses for the line around its inner area.
  Box inset(int by) const { return {left + by, top + by, right - by, bottom - by}; }
};

// Pixel (x, y) lies at y * width_ + x. Every drawing method goes through fill, so the clipping
// there covers them all.
class Canvas {
 public:
  explicit Canvas(win::ScreenSize size)
      : width_(size.width),
        height_(size.height),
        pixels_(std::size_t(size.width) * size.height, desktop_teal) {}

  void fill(Box box, std::uint32_t colour) {
    const int left = std::max(box.left, 0), right = std::min(box.right, width_);
    const int top = std::max(box.top, 0), bottom = std::min(box.bottom, height_);
    // Clipping a box that lies beside the screen leaves left at or beyond right, and std::fill
    // must not get a reversed range. An empty height needs no test, because the loop then does not
    // run.
    if (left >= right) return;
    for (int y = top; y < bottom; ++y) {
      std::fill(pixels_.begin() + std::size_t(y) * width_ + left,
                pixels_.begin() + std::size_t(y) * width_ + right, colour);
    }
  }
  // The lines lie inside the box and are one pixel thick at any scale.
  void outline(Box box, std::uint32_t colour) {
    fill({box.left, box.top, box.right, box.top + 1}, colour);
    fill({box.left, box.bottom - 1, box.right, box.bottom}, colour);
    fill({box.left, box.top, box.left + 1, box.bottom}, colour);
    fill({box.right - 1, box.top, box.right, box.bottom}, colour);
  }
  // A raised 3-D face: white top and left, dark grey bottom and right.
  void raised(Box box, std::uint32_t face) {
    // The order settles the corners: the dark edges come last, so the bottom left and top right
    // pixels are dark grey.
    fill(box, face);
    fill({box.left, box.top, box.right, box.top + 1}, white);
    fill({box.left, box.top, box.left + 1, box.bottom}, white);
    fill({box.left, box.bottom - 1, box.right, box.bottom}, dark_grey);
    fill({box.right - 1, box.top, box.right, box.bottom}, dark_grey);
  }
  // Moves the pixels out, so it has to be the last call on a canvas; width_ and height_ still
  // describe the old size while the storage is gone.
  std::vector<std::uint32_t> take() { return std::move(pixels_); }

 private:
  int width_, height_;
  std::vector<std::uint32_t> pixels_;
};

// A framed top-level window; returns its client area below caption and menu bar.
Box draw_window(Canvas& canvas, Box frame, int unit, bool active, bool menu_bar) {
  canvas.outline(frame, black);
  const int border = 3 * unit;
  // Inset by one so that the black outline just drawn survives. At unit 1 the frame is then one
  // black pixel, two grey ones and another black one, and the inner area begins at pixel 4.
  canvas.fill(frame.inset(1), light_grey);
  const Box inner = frame.inset(1 + border);
  canvas.outline(inner.inset(-1), black);
  const int caption_height = 18 * unit;
  const Box caption{inner.left, inner.top, inner.right, inner.top + caption_height};
  canvas.fill(caption, active ? active_caption : inactive_caption);
  // System-menu box on the left, minimise and maximise buttons on the right.
  canvas.fill({caption.left, caption.top, caption.left + caption_height, caption.bottom},
              light_grey);
  canvas.fill({caption.left + 3 * unit, caption.top + 8 * unit,
               caption.left + caption_height - 3 * unit, caption.top + 10 * unit},
              white);
  // Buttons are counted from the right: k = 1 is the outermost, with the arrow up, and k = 2
  // stands to its left with the arrow down.
  for (int k = 1; k <= 2; ++k) {
    const int right = caption.right - (k - 1) * caption_height;
    canvas.raised({right - caption_height, caption.top, right, caption.bottom}, light_grey);
    const int mid = right - caption_height / 2;
    for (int row = 0; row < 4 * unit; ++row) {
      // Row 0 is the tip, one pixel wide, and each further row is two pixels wider: 1, 3, 5, 7 at
      // unit 1. Going down from the tip makes an arrow that points up, going up from it one that
      // points down.
      const int y = k == 1 ? caption.top + 6 * unit + row : caption.bottom - 6 * unit - row;
      canvas.fill({mid - row, y, mid + row + 1, y + 1}, black);
    }
  }
  // The extra row is for the black line drawn next.
  int client_top = caption.bottom + 1;
  canvas.fill({inner.left, caption.bottom, inner.right, caption.bottom + 1}, black);
  if (menu_bar) {
    const int menu_height = 18 * unit;
    canvas.fill({inner.left, client_top, inner.right, client_top + menu_height}, white);
    // Short dark strokes stand for the menu's words.
    for (int k = 0; k < 4; ++k) {
      // Strokes start every 48 units and are 28 or 34 units long in turn, so at least 14 units
      // stay free between them.
      const int left = inner.left + 8 * unit + k * 48 * unit;
      canvas.fill(
          {left, client_top + 7 * unit, left + (28 + 6 * (k % 2)) * unit, client_top + 11 * unit},
          black);
    }
    client_top += menu_height;
    canvas.fill({inner.left, client_top, inner.right, client_top + 1}, black);
    ++client_top;
  }
  // At unit 1 the client area begins 42 rows below the top of the frame with a menu bar and 23
  // without, and ends 4 above its bottom. In a very small frame the box can be empty or inside
  // out, so callers must allow for that.
  return {inner.left, client_top, inner.right, inner.bottom};
}

// A program icon: a 32 x 32 (times unit) shape in a few strong colours.
void draw_icon(Canvas& canvas, int left, int top, int unit, int kind) {
  // Turns coordinates of the 32 x 32 design into a box on the screen. With unit 2 and the icon at
  // (100, 50), at(6, 2, 26, 30) is {112, 54, 152, 110}.
  const auto at = [&](int x0, int y0, int x1, int y1) {
    return Box{left + x0 * unit, top + y0 * unit, left + x1 * unit, top + y1 * unit};
  };
  switch (kind % 4) {
    case 0:  // a file cabinet
      canvas.fill(at(6, 2, 26, 30), 0xC0A000);
      canvas.outline(at(6, 2, 26, 30), black);
      canvas.fill(at(9, 6, 23, 14), 0xFFFF00);
      canvas.fill(at(9, 18, 23, 26), 0xFFFF00);
      canvas.fill(at(14, 9, 18, 11), black);
      canvas.fill(at(14, 21, 18, 23), black);
      break;
    case 1:  // a monitor
      canvas.fill(at(3, 3, 29, 23), light_grey);
      canvas.outline(at(3, 3, 29, 23), black);
      canvas.fill(at(6, 6, 26, 20), 0x00FFFF);
      canvas.fill(at(8, 8, 16, 12), 0xFF0000);
      canvas.fill(at(12, 24, 20, 28), dark_grey);
      canvas.fill(at(7, 28, 25, 30), black);
      break;
    case 2:  // a command prompt
      canvas.fill(at(2, 4, 30, 28), black);
      canvas.fill(at(2, 4, 30, 8), active_caption);
      canvas.fill(at(5, 12, 13, 14), white);
      canvas.fill(at(5, 18, 9, 20), 0x00FF00);
      break;
    default:  // a clipboard with a picture
      canvas.fill(at(5, 3, 27, 30), 0x804000);
      canvas.fill(at(8, 7, 24, 27), white);
      canvas.fill(at(12, 1, 20, 5), dark_grey);
      canvas.fill(at(10, 10, 22, 16), 0xFF00FF);
      canvas.fill(at(10, 19, 22, 24), 0x0000FF);
      break;
  }
}

// A minimised group: a small window with coloured squares in it.
void draw_group_icon(Canvas& canvas, int left, int top, int unit, int variant) {
  static constexpr std::uint32_t colours[] = {0xFF0000, 0x00C000, 0xFFFF00,
                                              0x0000FF, 0xFF00FF, 0x00FFFF};
  const Box body{left + 2 * unit, top + 4 * unit, left + 30 * unit, top + 28 * unit};
  canvas.fill(body, white);
  canvas.outline(body, black);
  canvas.fill({body.left, body.top, body.right, body.top + 5 * unit}, active_caption);
  // Two columns and two rows: bit 0 of k picks the column, k / 2 the row. The colours start at
  // `variant` and run on, so neighbouring icons begin with different ones; the remainder keeps the
  // index inside the six entries.
  for (int k = 0; k < 4; ++k) {
    const int x = body.left + (3 + (k % 2) * 13) * unit;
    const int y = body.top + (8 + (k / 2) * 8) * unit;
    canvas.fill({x, y, x + 9 * unit, y + 6 * unit}, colours[(variant + k) % 6]);
  }
}

// The painting program's picture: sky, sun, hills and a house.
void draw_painting(Canvas& canvas, Box area) {
  canvas.fill(area, 0x87CEEB);
  const int horizon = area.top + area.height() * 3 / 5;
  canvas.fill({area.left, horizon, area.right, area.bottom}, 0x228B22);
  const int sun_x = area.left + area.width() * 3 / 4, sun_y = area.top + area.height() / 4;
  // At least 2, so that a low window still shows a sun.
  const int radius = std::max(2, area.height() / 8);
  for (int dy = -radius; dy <= radius; ++dy) {
    int half = 0;
    while ((half + 1) * (half + 1) + dy * dy <= radius * radius) ++half;
    // `half` is the largest reach that keeps the row inside the circle. For radius 2 the rows are
    // 1, 3, 5, 3 and 1 pixels wide.
    canvas.fill({sun_x - half, sun_y + dy, sun_x + half + 1, sun_y + dy + 1}, 0xFFD700);
  }
  const int house_left = area.left + area.width() / 6, house_width = area.width() / 4;
  const int house_top = horizon - area.height() / 5;
  canvas.fill({house_left, house_top, house_left + house_width, horizon + area.height() / 10},
              0xB22222);
  canvas.fill({house_left + house_width / 3, house_top + area.height() / 10,
               house_left + house_width * 2 / 3, horizon + area.height() / 10},
              0x8B4513);
  // The roof, narrowing row by row upwards.
  for (int row = 0; row < house_width / 2; ++row) {
    // Row 0 sits directly on the house at full width, and each row above loses a pixel on both
    // sides: a house 10 wide gets rows of 10, 8, 6, 4 and 2.
    canvas.fill(
        {house_left + row, house_top - 1 - row, house_left + house_width - row, house_top - row},
        0x800000);
  }
}

}  // namespace

std::vector<std::uint32_t> builtin_desktop(win::ScreenSize screen) {
  Canvas canvas(screen);
  const int w = screen.width, h = screen.height;
  // A whole number keeps lines and icons sharp: 640x480 gives 1, 1920x1080 gives 2. Smaller
  // screens would give 0, and everything measured in units would vanish, hence the lower limit of
  // 1.
  const int unit = std::max(1, std::min(w, h) / 480);

  // The program manager, active, with an open group window and three minimised groups.
  const Box manager{w * 5 / 100, h * 5 / 100, w * 68 / 100, h * 78 / 100};
  // The percentages multiply before they divide, since 5 / 100 alone is 0 in whole numbers. On
  // 640x480 the frame is {32, 24, 435, 374} and the client area {36, 66, 431, 370}.
  const Box manager_client = draw_window(canvas, manager, unit, true, true);
  canvas.fill(manager_client, white);
  const Box group{manager_client.left + 8 * unit, manager_client.top + 8 * unit,
                  manager_client.right - 8 * unit,
                  manager_client.top + manager_client.height() * 3 / 5};
  const Box group_client = draw_window(canvas, group, unit, false, false);
  canvas.fill(group_client, white);
  // As many icons as the group window holds, in rows.
  const int icon_step = 48 * unit;
  // Neither loop has a count; the tests for the bottom and right edges end them, at once if not
  // even one icon fits. On 640x480 the group's client area is {48, 97, 419, 244}, which holds 3
  // rows of 7 icons.
  for (int row = 0;; ++row) {
    const int y = group_client.top + 8 * unit + row * icon_step;
    if (y + 32 * unit > group_client.bottom) break;
    for (int column = 0;; ++column) {
      const int x = group_client.left + 10 * unit + column * icon_step;
      if (x + 32 * unit > group_client.right) break;
      // With column + row as the kind, icons side by side or one above the other differ.
      draw_icon(canvas, x, y, unit, column + row);
    }
  }
  for (int k = 0; k < 3; ++k) {
    const int x = manager_client.left + 12 * unit + k * 72 * unit;
    const int y = manager_client.bottom - 44 * unit;
    // An icon is left out when it would cross the right edge or reach up into the group window, as
    // can happen on small screens.
    if (x + 32 * unit <= manager_client.right && y >= group.bottom) {
      draw_group_icon(canvas, x, y, unit, k);
    }
  }

  // A painting program's window, inactive, overlapping the manager's lower right.
  const Box painter{w * 52 / 100, h * 48 / 100, w * 95 / 100, h * 94 / 100};
  // Drawn last, because it has to cover part of the manager.
  const Box painter_client = draw_window(canvas, painter, unit, false, true);
  // draw_painting would put its smallest sun even into an empty area, so a window without room
  // inside is skipped here.
  if (painter_client.width() > 0 && painter_client.height() > 0) {
    draw_painting(canvas, painter_client);
  }
  return canvas.take();
}

std::vector<std::uint32_t> centred_desktop(const Image& picture, win::ScreenSize screen) {
  std::vector<std::uint32_t> pixels(std::size_t(screen.width) * screen.height, black);
  // Offsets of the picture on the screen; negative where it is cropped.
  const int offset_x = (screen.width - picture.width) / 2;
  const int offset_y = (screen.height - picture.height) / 2;
  const int first_x = std::max(0, offset_x),
            last_x = std::min(screen.width, offset_x + picture.width);
  for (int y = std::max(0, offset_y); y < std::min(screen.height, offset_y + picture.height); ++y) {
    // Subtracting the offsets turns screen positions into picture positions. With the offset -80,
    // first_x is 0 and copying begins at column 80 of the picture; with 160 it begins at column 0.
    // One loop thus serves both cropping and margins, provided that the picture holds width *
    // height pixels in rows.
    const std::uint32_t* source =
        picture.pixels.data() + std::size_t(y - offset_y) * picture.width + (first_x - offset_x);
    std::copy(source, source + (last_x - first_x),
              pixels.begin() + std::size_t(y) * screen.width + first_x);
  }
  return pixels;
}

}  // namespace host
