// Writes the module's resources as a Windows resource script for the native build:
// the string table, the dialog templates (number fields widened, number_fields.h), the
// icon (as an .ico file beside the script, in 16, 32, 48 and 256 pixels), string 1, the
// help file, the application manifest and the version resource. Runs on the build
// machine, before windres.
//
// Checklist: reads only program/resources/ (the one description of the module's data) and names
// the files program/resources/ZEMLARO.HLP and platform/win32/spiegelflug.manifest of the source
// folder it is given; writes spiegelflug.rc and the icon files into the output folder.
// Texts stay Windows-1252: bytes outside printable ASCII are written as octal escapes
// under "#pragma code_page(1252)". Does not write menus, cursors or accelerators (the module
// has none), nor the exports of the module definition (Win32 calls no procedure by its
// exported name).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/number_fields.h"
#include "program/resources/description.h"
#include "program/resources/dialogs.h"
#include "program/resources/icon.h"
#include "program/resources/strings.h"

namespace {

// The help file of program/resources/, under the name the saver hands to WinHelp.
constexpr const char* help_file_name = "ZEMLARO.HLP";

// A string literal of the resource script.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"') {
      out += "\"\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (b < 0x20 || b >= 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", b);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

int digit(char c) { return c >= 'A' ? c - 'A' + 10 : c - '0'; }

// The sizes in which today's Windows shows a program's icon (lists, title bars,
// Explorer's views); each is made from the 32 x 32 art.
constexpr int icon_sizes[] = {16, 32, 48, 256};

struct Pixel {
  double b = 0, g = 0, r = 0, a = 0;  // colour premultiplied by a, 0..255
};

// How much of each source pixel covers destination pixel `d` when `source` pixels become
// `destination` ones: an area average, which keeps an integral enlargement's pixels
// sharp and averages a reduction's.
std::vector<std::pair<int, double>> coverage(int d, int source, int destination) {
  const double scale = static_cast<double>(source) / destination;
  const double from = d * scale, to = (d + 1) * scale;
  std::vector<std::pair<int, double>> weights;
  for (int s = static_cast<int>(from); s < source && s < to; ++s) {
    const double part = std::min<double>(to, s + 1) - std::max<double>(from, s);
    if (part > 0) weights.emplace_back(s, part / scale);
  }
  return weights;
}

// One 32-bit image with alpha and its AND mask, as an .ico file holds it (bottom-up).
std::vector<std::uint8_t> icon_image(const win::IconResource& icon, int size) {
  std::vector<Pixel> art(static_cast<std::size_t>(icon.width * icon.height));
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      const char c = icon.rows[static_cast<std::size_t>(y)][x];
      if (c == ' ') continue;
      const win::DWORD rgb = icon.palette[static_cast<std::size_t>(digit(c))];
      art[static_cast<std::size_t>(y * icon.width + x)] = {
          static_cast<double>(rgb & 0xFF), static_cast<double>((rgb >> 8) & 0xFF),
          static_cast<double>((rgb >> 16) & 0xFF), 255.0};
    }
  }
  const int mask_row = ((size + 31) / 32) * 4;
  std::vector<std::uint8_t> colour, mask;
  for (int y = size - 1; y >= 0; --y) {
    std::vector<std::uint8_t> mask_bits(static_cast<std::size_t>(mask_row), 0);
    for (int x = 0; x < size; ++x) {
      Pixel p;
      for (const auto& [sy, wy] : coverage(y, icon.height, size)) {
        for (const auto& [sx, wx] : coverage(x, icon.width, size)) {
          const Pixel& q = art[static_cast<std::size_t>(sy * icon.width + sx)];
          const double w = wx * wy * q.a / 255.0;
          p.b += q.b * w;
          p.g += q.g * w;
          p.r += q.r * w;
          p.a += q.a * wx * wy;
        }
      }
      const auto byte = [](double v) {
        return static_cast<std::uint8_t>(std::clamp(v + 0.5, 0.0, 255.0));
      };
      // Stored straight, not premultiplied, as icons are.
      const double unmultiply = p.a > 0 ? 255.0 / p.a : 0.0;
      colour.push_back(byte(p.b * unmultiply));
      colour.push_back(byte(p.g * unmultiply));
      colour.push_back(byte(p.r * unmultiply));
      colour.push_back(byte(p.a));
      if (byte(p.a) == 0) {
        mask_bits[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    mask.insert(mask.end(), mask_bits.begin(), mask_bits.end());
  }
  std::vector<std::uint8_t> out;
  put32(out, 40);
  put32(out, static_cast<std::uint32_t>(size));
  put32(out, static_cast<std::uint32_t>(size * 2));  // colour image and mask
  put16(out, 1);
  put16(out, 32);
  put32(out, 0);  // BI_RGB
  put32(out, static_cast<std::uint32_t>(colour.size() + mask.size()));
  for (int i = 0; i < 4; ++i) put32(out, 0);
  out.insert(out.end(), colour.begin(), colour.end());
  out.insert(out.end(), mask.begin(), mask.end());
  return out;
}

std::vector<std::uint8_t> icon_file(const win::IconResource& icon) {
  std::vector<std::vector<std::uint8_t>> images;
  for (int size : icon_sizes) images.push_back(icon_image(icon, size));
  std::vector<std::uint8_t> out;
  put16(out, 0);  // reserved
  put16(out, 1);  // an icon
  put16(out, static_cast<std::uint16_t>(images.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int size = icon_sizes[i];
    out.push_back(static_cast<std::uint8_t>(size == 256 ? 0 : size));  // 0 stands for 256
    out.push_back(static_cast<std::uint8_t>(size == 256 ? 0 : size));
    out.push_back(0);  // no palette
    out.push_back(0);
    put16(out, 1);   // planes
    put16(out, 32);  // bits per pixel
    put32(out, static_cast<std::uint32_t>(images[i].size()));
    put32(out, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

// Dialog units kept between a widened number field and what stands right of it.
constexpr std::int16_t number_field_gap = 2;

// The dialog's controls as the native build makes them: each number field wider and
// scrolling (number_fields.h), and what the wider field would reach on its row (the
// "ms" after the first) moved along; what stands further right stays.
std::vector<win::DialogItemResource> native_items(const win::DialogResource& dialog) {
  std::vector<win::DialogItemResource> items(dialog.items.begin(), dialog.items.end());
  for (const win::DialogItemResource& field : dialog.items) {
    if (!win32::is_number_field(field) || field.cx >= win32::number_field_width) continue;
    const auto widening = static_cast<std::int16_t>(win32::number_field_width - field.cx);
    for (win::DialogItemResource& item : items) {
      const bool same_row = item.y < field.y + field.cy && field.y < item.y + item.cy;
      if (item.id == field.id && item.x == field.x && item.y == field.y) {
        item.cx = win32::number_field_width;
        item.style |= win::ES_AUTOHSCROLL;
      } else if (same_row && item.x >= field.x + field.cx &&
                 item.x < field.x + win32::number_field_width + number_field_gap) {
        item.x = static_cast<std::int16_t>(item.x + widening);
      }
    }
  }
  return items;
}

std::string script(const std::string& folder, const std::string& sources) {
  const std::string_view description = spiegelflugModuleDescription;
  const std::string_view listed =
      description.substr(std::string_view(descriptionPrefix).size());
  std::string rc;
  rc += "// Generated from program/resources/ by platform/win32/resource_script.cpp.\n";
  rc += "#pragma code_page(1252)\n";
  rc += "LANGUAGE 0x07, 0x01\n\n";

  rc += "STRINGTABLE\nBEGIN\n";
  // String 1 names the saver in the screen-saver list of today's Windows.
  rc += "  1, " + quoted(listed) + "\n";
  for (const win::StringResource& s : spiegelflugStrings) {
    rc += "  " + std::to_string(s.id) + ", " + quoted(s.text) + "\n";
  }
  rc += "END\n\n";

  for (const win::IconResource& icon : spiegelflugIcons) {
    rc += std::to_string(icon.id) + " ICON " + quoted(folder + "/icon" + std::to_string(icon.id) + ".ico") + "\n";
  }
  rc += "\n";

  for (const win::DialogResource& d : spiegelflugDialogs) {
    rc += std::to_string(d.id) + " DIALOG " + std::to_string(d.x) + ", " + std::to_string(d.y) +
          ", " + std::to_string(d.cx) + ", " + std::to_string(d.cy) + "\n";
    rc += "STYLE " + hex(d.style) + "\n";
    rc += "CAPTION " + quoted(d.caption) + "\n";
    if (d.fontName != nullptr) {
      rc += "FONT " + std::to_string(d.pointSize) + ", " + quoted(d.fontName) + "\n";
    }
    rc += "BEGIN\n";
    for (const win::DialogItemResource& item : native_items(d)) {
      rc += "  CONTROL " + quoted(item.text) + ", " + std::to_string(item.id) + ", " +
            quoted(item.className) + ", " + hex(item.style) + ", " + std::to_string(item.x) +
            ", " + std::to_string(item.y) + ", " + std::to_string(item.cx) + ", " +
            std::to_string(item.cy) + "\n";
    }
    rc += "END\n\n";
  }

  // The help file, which WinHelp shows from the module (help_window.h).
  rc += quoted(help_file_name) + " RCDATA " +
        quoted(sources + "/program/resources/" + help_file_name) + "\n\n";
  // The application manifest (resource type 24, id 1: the one a process starts with).
  rc += "1 24 " + quoted(sources + "/platform/win32/spiegelflug.manifest") + "\n\n";

  // Task Manager and Explorer show the file description as the program's name: the
  // saver's name, without the "SCRNSAVE :" of the module definition, which the
  // screen-saver list of Windows 3.1 read.
  rc += "1 VERSIONINFO\nFILEVERSION 1, 0, 0, 0\nPRODUCTVERSION 1, 0, 0, 0\n"
        "FILEOS 0x40004\nFILETYPE 0x1\nBEGIN\n"
        "  BLOCK \"StringFileInfo\"\n  BEGIN\n    BLOCK \"040704E4\"\n    BEGIN\n";
  rc += "      VALUE \"FileDescription\", " + quoted(listed) + "\n";
  rc += "      VALUE \"InternalName\", " + quoted(spiegelflugModuleName) + "\n";
  rc += "      VALUE \"OriginalFilename\", \"spiegelflug.scr\"\n";
  rc += "      VALUE \"ProductName\", " + quoted(listed) + "\n";
  rc += "      VALUE \"FileVersion\", \"1.0\"\n";
  rc += "    END\n  END\n"
        "  BLOCK \"VarFileInfo\"\n  BEGIN\n    VALUE \"Translation\", 0x0407, 1252\n  END\n"
        "END\n";
  return rc;
}

bool write_file(const std::string& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) {
    std::fprintf(stderr, "resource_script: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: resource_script FOLDER SOURCE_FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::string sources = argv[2];
  for (const win::IconResource& icon : spiegelflugIcons) {
    const std::vector<std::uint8_t> ico = icon_file(icon);
    if (!write_file(folder + "/icon" + std::to_string(icon.id) + ".ico", ico.data(), ico.size())) {
      return 1;
    }
  }
  const std::string rc = script(folder, sources);
  return write_file(folder + "/spiegelflug.rc", rc.data(), rc.size()) ? 0 : 1;
}
