// Writes the module's resources as a Windows resource script for the native build:
// the string table, the dialog templates, the icon (as an .ico file beside the script),
// string 1 and the version resource. Runs on the build machine, before windres.
//
// Checklist: reads only resources/ (the one description of the module's data); writes
// spiegelflug.rc and spiegelflug.ico into the folder it is given. Texts stay
// Windows-1252: bytes outside printable ASCII are written as octal escapes under
// "#pragma code_page(1252)". Does not write menus, cursors or accelerators (the module
// has none), nor the exports of the module definition (Win32 calls no procedure by its
// exported name).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/number_fields.h"
#include "resources/description.h"
#include "resources/dialogs.h"
#include "resources/icon.h"
#include "resources/strings.h"

namespace {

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

// One 16-colour image in an .ico file: the colour bitmap and the transparency mask,
// both bottom-up.
std::vector<std::uint8_t> icon_file(const win::IconResource& icon) {
  const int w = icon.width, h = icon.height;
  const int colour_row = ((w * 4 + 31) / 32) * 4;
  const int mask_row = ((w + 31) / 32) * 4;
  const std::uint32_t image_size = 40 + 16 * 4 + static_cast<std::uint32_t>((colour_row + mask_row) * h);
  std::vector<std::uint8_t> out;
  put16(out, 0);  // reserved
  put16(out, 1);  // an icon
  put16(out, 1);  // one image
  out.push_back(static_cast<std::uint8_t>(w));
  out.push_back(static_cast<std::uint8_t>(h));
  out.push_back(16);  // colours
  out.push_back(0);
  put16(out, 1);   // planes
  put16(out, 4);   // bits per pixel
  put32(out, image_size);
  put32(out, 22);  // where the image starts
  put32(out, 40);
  put32(out, static_cast<std::uint32_t>(w));
  put32(out, static_cast<std::uint32_t>(h * 2));  // colour bitmap and mask
  put16(out, 1);
  put16(out, 4);
  for (int i = 0; i < 6; ++i) put32(out, 0);
  for (win::DWORD rgb : icon.palette) {
    out.push_back(static_cast<std::uint8_t>(rgb));
    out.push_back(static_cast<std::uint8_t>(rgb >> 8));
    out.push_back(static_cast<std::uint8_t>(rgb >> 16));
    out.push_back(0);
  }
  for (int y = h - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(colour_row), 0);
    for (int x = 0; x < w; ++x) {
      const char c = icon.rows[static_cast<std::size_t>(y)][x];
      const int index = c == ' ' ? 0 : digit(c);
      row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(x % 2 == 0 ? index << 4 : index);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  for (int y = h - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(mask_row), 0);
    for (int x = 0; x < w; ++x) {
      if (icon.rows[static_cast<std::size_t>(y)][x] == ' ') {
        row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// The dialog's controls as the native build makes them: each number field wider and
// scrolling (number_fields.h), and whatever stands right of it on its row moved along.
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
      } else if (same_row && item.x >= field.x + field.cx) {
        item.x = static_cast<std::int16_t>(item.x + widening);
      }
    }
  }
  return items;
}

std::string script(const std::string& folder) {
  const std::string_view description = spiegelflugModuleDescription;
  const std::string_view listed =
      description.substr(std::string_view(descriptionPrefix).size());
  std::string rc;
  rc += "// Generated from resources/ by platform/win32/resource_script.cpp.\n";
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

  // The module description of the module definition, where Windows shows a program's
  // description today.
  rc += "1 VERSIONINFO\nFILEVERSION 1, 0, 0, 0\nPRODUCTVERSION 1, 0, 0, 0\n"
        "FILEOS 0x40004\nFILETYPE 0x1\nBEGIN\n"
        "  BLOCK \"StringFileInfo\"\n  BEGIN\n    BLOCK \"040704E4\"\n    BEGIN\n";
  rc += "      VALUE \"FileDescription\", " + quoted(description) + "\n";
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
  if (argc != 2) {
    std::fprintf(stderr, "usage: resource_script FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  for (const win::IconResource& icon : spiegelflugIcons) {
    const std::vector<std::uint8_t> ico = icon_file(icon);
    if (!write_file(folder + "/icon" + std::to_string(icon.id) + ".ico", ico.data(), ico.size())) {
      return 1;
    }
  }
  const std::string rc = script(folder);
  return write_file(folder + "/spiegelflug.rc", rc.data(), rc.size()) ? 0 : 1;
}
