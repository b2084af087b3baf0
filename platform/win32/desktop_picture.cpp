/*
 * Keeps at most one picture between two calls. take_desktop_picture fills `waiting` from the
 * screen or the test file, and show_desktop_picture copies it to the window's top left corner,
 * unscaled, and deletes the bitmap.
 */
#include "platform/win32/desktop_picture.h"

#include <cstdio>

#include "platform/win32/test_run.h"

namespace win32 {

namespace {

struct Picture {
  HBITMAP bitmap = nullptr;
  int width = 0, height = 0;
};

// Owns its bitmap; a null bitmap means that no picture waits.
Picture waiting;

Picture load_test_desktop(const std::string& file) {
  auto* bitmap = static_cast<HBITMAP>(
      LoadImageA(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  if (bitmap == nullptr) {
    std::fprintf(stderr, "spiegelflug: cannot read the test desktop %s\n", file.c_str());
    ExitProcess(2);
  }
  BITMAP size = {};
  // The file's own size counts here, not the area asked for.
  GetObjectA(bitmap, sizeof size, &size);
  return {bitmap, size.bmWidth, size.bmHeight};
}

Picture capture_screen(const RECT& area) {
  // The corners may be negative: left -1920 and right 0 still give a width of 1920.
  Picture picture{nullptr, area.right - area.left, area.bottom - area.top};
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return {};
  HDC memory = CreateCompatibleDC(screen);
  picture.bitmap = CreateCompatibleBitmap(screen, picture.width, picture.height);
  if (memory != nullptr && picture.bitmap != nullptr) {
    HGDIOBJ old = SelectObject(memory, picture.bitmap);
    // CAPTUREBLT takes layered windows (tooltips, shadows) into the picture too.
    BitBlt(memory, 0, 0, picture.width, picture.height, screen, area.left, area.top,
           SRCCOPY | CAPTUREBLT);
    // A bitmap can be selected into one DC at a time, so it has to leave this one before
    // show_desktop_picture selects it again.
    SelectObject(memory, old);
  }
  if (memory != nullptr) DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  // Without a picture the window starts black, as a new window does today.
  if (picture.bitmap == nullptr) return {};
  return picture;
}

}  // namespace

void take_desktop_picture(const RECT& area) {
  if (waiting.bitmap != nullptr) DeleteObject(waiting.bitmap);
  const std::optional<std::string> test_file = test_desktop();
  waiting = test_file ? load_test_desktop(*test_file) : capture_screen(area);
}

void show_desktop_picture(HWND window, HDC dc) {
  if (waiting.bitmap == nullptr) return;
  const Picture picture = waiting;
  // Emptied first: the bitmap now belongs to this call, and a later call returns at once.
  waiting = {};
  HDC target = dc != nullptr ? dc : GetDC(window);
  HDC memory = CreateCompatibleDC(target);
  HGDIOBJ old = SelectObject(memory, picture.bitmap);
  BitBlt(target, 0, 0, picture.width, picture.height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  if (dc == nullptr) ReleaseDC(window, target);
  DeleteObject(picture.bitmap);
}

}  // namespace win32
