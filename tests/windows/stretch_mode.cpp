// Shows how the Windows implementation it runs on shrinks a colour picture with
// StretchBlt in the default stretching mode, BLACKONWHITE. Windows documents that mode as
// a Boolean AND of the colour values of the eliminated and the kept pixels; the
// platform does that (as Windows 3.1 did). Four rows of a 32-bit picture are shrunk to
// two: rows 0x7F0080 and 0x800080 give 0x000080 under AND, and rows 0x00FF00 and
// 0x0000FF give 0x000000; an implementation that keeps one row of each pair instead gives
// one of the two colours.
//
// Then nine rows, row k of colour bit k, are shrunk to eight: a kept row shows its bit,
// two rows combined with AND show 0, which tells which source rows each destination row
// takes. The platform gives destination row i the source rows ceil(9i/8) to
// ceil(9(i+1)/8) - 1, so it combines rows 0 and 1 ("0 2 3 4 5 6 7 8" for the kept rows,
// "-" for a combined one: "- 2 3 4 5 6 7 8").
//
// Prints what it found. Exit status 0 when the rows are combined with AND, 1 otherwise.
#include <windows.h>

#include <cstdio>

namespace {

HBITMAP make_picture(HDC dc, int height, DWORD** bits) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 1;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(bits), nullptr, 0);
}

}  // namespace

int main() {
  HDC screen = GetDC(nullptr);
  HDC source = CreateCompatibleDC(screen);
  HDC destination = CreateCompatibleDC(screen);
  DWORD* from = nullptr;
  DWORD* to = nullptr;
  HGDIOBJ old_source = SelectObject(source, make_picture(screen, 4, &from));
  HGDIOBJ old_destination = SelectObject(destination, make_picture(screen, 2, &to));
  from[0] = 0x7F0080;
  from[1] = 0x800080;
  from[2] = 0x00FF00;
  from[3] = 0x0000FF;
  std::printf("stretching mode %d (BLACKONWHITE is %d)\n", GetStretchBltMode(destination),
              BLACKONWHITE);
  StretchBlt(destination, 0, 0, 1, 2, source, 0, 0, 1, 4, SRCCOPY);
  GdiFlush();
  const bool anded = (to[0] & 0xFFFFFF) == 0x000080 && (to[1] & 0xFFFFFF) == 0x000000;
  std::printf("rows 0x%06lX 0x%06lX: %s\n", to[0] & 0xFFFFFF, to[1] & 0xFFFFFF,
              anded ? "and" : "keeps rows");
  DeleteObject(SelectObject(source, old_source));
  DeleteObject(SelectObject(destination, old_destination));

  old_source = SelectObject(source, make_picture(screen, 9, &from));
  old_destination = SelectObject(destination, make_picture(screen, 8, &to));
  for (int k = 0; k < 9; ++k) from[k] = 1u << k;
  StretchBlt(destination, 0, 0, 1, 8, source, 0, 0, 1, 9, SRCCOPY);
  GdiFlush();
  std::printf("9 rows to 8, the source row of each:");
  for (int i = 0; i < 8; ++i) {
    const DWORD v = to[i] & 0xFFFFFF;
    int row = -1;
    for (int k = 0; k < 9; ++k) {
      if (v == (1u << k)) row = k;
    }
    if (row < 0) std::printf(" -");
    else std::printf(" %d", row);
  }
  std::printf("\n");
  DeleteObject(SelectObject(source, old_source));
  DeleteObject(SelectObject(destination, old_destination));
  DeleteDC(source);
  DeleteDC(destination);
  ReleaseDC(nullptr, screen);
  return anded ? 0 : 1;
}
