// Icons: the system's pictures (IDI_*), module icons from the resources, DrawIcon.
//
// The system icons are drawn here in the Windows 3.1 manner: a 32x32 sign with a black
// outline. HICON values index the dialog manager's picture table; an icon lives as
// long as the platform, as Windows' icons of the system and of a loaded module do.
#include <cmath>
#include <cstdlib>

#include "platform/gdi/gdi.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_manager.h"
#include "platform/user/unsupported.h"
#include "platform/user/user.h"

namespace win::user {

namespace {

constexpr int icon_size = 32;
// Written as 0xRRGGBB, with red in the high byte, the reverse of a COLORREF.
constexpr std::uint32_t black = 0x000000, white = 0xFFFFFF, red = 0xFF0000,
                        yellow = 0xFFFF00, blue = 0x0000FF, navy = 0x000080,
                        silver = 0xC0C0C0;

// Starts fully transparent. The zero pixels equal black, so only `opaque` tells a black pixel from
// an empty one.
IconPicture blank() {
  IconPicture p;
  p.width = p.height = icon_size;
  p.pixels.assign(icon_size * icon_size, 0);
  p.opaque.assign(icon_size * icon_size, false);
  return p;
}

// Sets colour and opacity together, and ignores points outside the picture.
void put(IconPicture& p, int x, int y, std::uint32_t colour) {
  if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
  p.pixels[std::size_t(y * p.width + x)] = colour;
  p.opaque[std::size_t(y * p.width + x)] = true;
}

// Right and bottom are exclusive: 14, 6, 18, 20 fills 4 columns and 14 rows.
void box(IconPicture& p, int left, int top, int right, int bottom, std::uint32_t colour) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) put(p, x, y, colour);
}

// A round sign: a disc of `face` with a black rim.
IconPicture disc(std::uint32_t face) {
  IconPicture p = blank();
  for (int y = 0; y < icon_size; ++y)
    for (int x = 0; x < icon_size; ++x) {
      // The centre lies between pixels 15 and 16, which keeps the disc symmetric in an even size.
      // Pixel (15, 3) is about 12.5 away and gets the face, (15, 2) just over 13.5 and gets the
      // rim, and the corners stay transparent.
      const double d = std::hypot(x - 15.5, y - 15.5);
      if (d <= 13.5) put(p, x, y, face);
      else if (d <= 15.0) put(p, x, y, black);
    }
  return p;
}

// The stop sign: a red octagon with a black rim and a white bar across.
IconPicture stop_sign() {
  IconPicture p = blank();
  for (int y = 0; y < icon_size; ++y)
    for (int x = 0; x < icon_size; ++x) {
      const double dx = std::abs(x - 15.5), dy = std::abs(y - 15.5);
      // The largest of the straight distances and the scaled diagonal one, which cuts the square's
      // corners. Pixel (2, 15) has a reach of 13.5 and is red, (0, 15) has 15.5 and is black, and
      // (2, 2) has 27 / 1.35 = 20 and stays transparent.
      const double reach = std::max({dx, dy, (dx + dy) / 1.35});
      if (reach <= 13.6) put(p, x, y, red);
      else if (reach <= 15.5) put(p, x, y, black);
    }
  box(p, 7, 13, 25, 19, white);
  return p;
}

IconPicture exclamation() {
  IconPicture p = disc(yellow);
  // The stroke ends before row 20 and the dot begins at row 22, so two rows of yellow part them.
  box(p, 14, 6, 18, 20, black);
  box(p, 14, 22, 18, 26, black);
  return p;
}

IconPicture asterisk() {
  IconPicture p = disc(blue);
  box(p, 14, 6, 18, 10, white);
  box(p, 14, 12, 18, 26, white);
  box(p, 12, 12, 14, 14, white);
  box(p, 12, 24, 20, 26, white);
  return p;
}

IconPicture question() {
  IconPicture p = disc(white);
  // The hook is pieced together from overlapping boxes; the last box is the dot.
  box(p, 11, 6, 20, 8, black);
  box(p, 19, 7, 22, 14, black);
  box(p, 10, 7, 13, 11, black);
  box(p, 15, 13, 20, 16, black);
  box(p, 14, 15, 18, 20, black);
  box(p, 14, 22, 18, 26, black);
  return p;
}

// A window: white client area under a blue caption bar.
IconPicture application() {
  IconPicture p = blank();
  // The black box comes first, and the smaller ones laid over it leave its edge as the outline and
  // row 10 as the line under the caption.
  box(p, 2, 4, 30, 28, black);
  box(p, 3, 5, 29, 10, navy);
  box(p, 3, 5, 8, 10, silver);
  box(p, 3, 11, 29, 27, white);
  return p;
}

// Nothing is scaled: a larger icon is cut to its top left 32x32 pixels, a smaller one sits in that
// corner. Spaces, short rows and absent rows stay transparent.
IconPicture from_resource(const IconResource& resource) {
  IconPicture p = blank();
  for (int y = 0; y < std::min<int>(resource.height, icon_size); ++y) {
    if (std::size_t(y) >= resource.rows.size()) break;
    const std::string_view row(resource.rows[std::size_t(y)]);
    for (int x = 0; x < std::min<int>(resource.width, icon_size); ++x) {
      if (std::size_t(x) >= row.size() || row[std::size_t(x)] == ' ') continue;
      const char c = row[std::size_t(x)];
      // A character above '9' is taken as a letter, and | 0x20 folds its case: 'B' becomes 'b' and
      // gives 11. Anything else falls outside 0 to 15 and is refused below.
      const int index = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
      if (index < 0 || index > 15) unsupported("an icon row holds a character that is no hex digit");
      put(p, x, y, resource.palette[std::size_t(index)]);
    }
  }
  return p;
}

HICON remember(DialogManager& manager, std::uintptr_t source, IconPicture picture) {
  manager.icons.push_back(std::move(picture));
  // The size after the push is the index plus one, so the first icon is 1 and 0 stays the null
  // handle. draw_icon takes the one off again.
  const HICON icon(WORD(manager.icons.size()));
  manager.icon_by_source.emplace(source, icon);
  return icon;
}

}  // namespace

}  // namespace win::user

namespace win {

// Each picture is made on its first request and found in icon_by_source later, so loading an icon
// again gives the same handle. System icons are keyed by their number, module icons by the address
// of their resource, which must therefore stay in place.
HICON user::load_icon(user::DialogManager& manager, HINSTANCE instance, LPCSTR name) {
  if (!instance) {
    if (!IS_INTRESOURCE(name)) return nullptr;
    const auto id = reinterpret_cast<std::uintptr_t>(name);
    if (auto found = manager.icon_by_source.find(id); found != manager.icon_by_source.end())
      return found->second;
    user::IconPicture picture;
    switch (id) {
      case 32512: picture = user::application(); break;
      case 32513: picture = user::stop_sign(); break;
      case 32514: picture = user::question(); break;
      case 32515: picture = user::exclamation(); break;
      case 32516: picture = user::asterisk(); break;
      // Returns before anything is remembered, so an unknown number takes no place in the table.
      default: return nullptr;
    }
    return user::remember(manager, id, std::move(picture));
  }
  const IconResource* resource = manager.user().kernel().find_icon(instance, name);
  if (resource == nullptr) return nullptr;
  const auto source = reinterpret_cast<std::uintptr_t>(resource);
  if (auto found = manager.icon_by_source.find(source); found != manager.icon_by_source.end())
    return found->second;
  return user::remember(manager, source, user::from_resource(*resource));
}

BOOL user::draw_icon(user::DialogManager& manager, HDC dc, std::int16_t x, std::int16_t y,
                     HICON icon) {
  // Valid handles run from 1 to the size of the table.
  if (!icon || icon.value() > manager.icons.size()) return FALSE;
  gdi::Gdi& g = manager.user().gdi();
  const gdi::DeviceContext* record = g.device_context(dc);
  if (record == nullptr) return FALSE;
  const user::IconPicture& picture = manager.icons[icon.value() - 1u];
  for (int row = 0; row < picture.height; ++row)
    for (int col = 0; col < picture.width;) {
      const std::size_t at = std::size_t(row * picture.width + col);
      if (!picture.opaque[at]) {
        ++col;
        continue;
      }
      // A run of one colour becomes one fill.
      int end = col + 1;
      // Opacity is tested along with colour because a transparent pixel holds 0 and would
      // otherwise extend a black run.
      while (end < picture.width && picture.opaque[at + std::size_t(end - col)] &&
             picture.pixels[at + std::size_t(end - col)] == picture.pixels[at])
        ++end;
      // From picture to device coordinates: with an origin of 100, x = 10 and a run over columns 3
      // to 7, the fill goes from 113 to 118, the right edge exclusive.
      const int sx = record->origin_x + x + col, sy = record->origin_y + y + row;
      g.fill_clipped(*record, PixelRect{sx, sy, sx + end - col, sy + 1}, picture.pixels[at]);
      col = end;
    }
  return TRUE;
}

}  // namespace win
