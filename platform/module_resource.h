// The module's data formats: the string table, dialog templates, icons and module
// definition that program/resources/ describes, standing in for a program's .rc and .def files.
//
// Contract: program/resources/ fills these in as constant data; the host hands the module to
// Platform::run, which loads it (platform/kernel/module.h). The saver's folders never
// see these types. A native build turns the same description into real Windows
// resources at build time.
#pragma once

#include <cstdint>
#include <span>

#include "platform/win.h"

namespace win {

struct StringResource {
  UINT id;
  LPCSTR text;  // Windows-1252, zero-terminated
};

// One control of a dialog template. Positions and sizes are in dialog units.
struct DialogItemResource {
  LPCSTR className;  // "static", "edit" or "button"
  std::int16_t id;
  LPCSTR text;
  std::int16_t x, y, cx, cy;
  DWORD style;
};

struct DialogResource {
  UINT id;
  DWORD style;
  std::int16_t x, y, cx, cy;  // dialog units
  LPCSTR caption;
  LPCSTR fontName;  // with DS_SETFONT
  std::int16_t pointSize;
  std::span<const DialogItemResource> items;
};

// A 16-colour icon: each row is a string of one hex digit per pixel, an index into
// `palette` (0x00RRGGBB); ' ' marks a transparent pixel.
struct IconResource {
  UINT id;
  std::int16_t width, height;
  std::span<const DWORD, 16> palette;
  std::span<const LPCSTR> rows;
};

struct ExportResource {
  LPCSTR name;
  WORD ordinal;
};

using WINMAINPROC = std::int16_t (*)(HINSTANCE instance, HINSTANCE previousInstance,
                                     LPSTR commandLine, std::int16_t showCommand);

// The module definition: who the program is, what it exports and what it carries.
struct ModuleResource {
  LPCSTR name;         // module name
  LPCSTR description;  // module description
  WORD heapSize;
  WORD stackSize;
  std::span<const ExportResource> exports;
  std::span<const StringResource> strings;
  std::span<const DialogResource> dialogs;
  std::span<const IconResource> icons;
  WINMAINPROC winMain;
};

}  // namespace win
