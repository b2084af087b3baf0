/*
 * Reads the test settings from the environment into one static record on first use, and the
 * functions below share that record. Each call of the tick counter moves the run towards its
 * limit. At the limit the window's pixels are copied through a memory bitmap into a BMP file, and
 * the window is then destroyed unless it is a preview. A failed snapshot ends the process with
 * code 2 instead.
 */
#include "platform/win32/test_run.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/session.h"

namespace win32 {

namespace {

struct TestRun {
  std::optional<LONG> clock;
  unsigned long ticks = 0;  // 0: no limit
  std::string snapshot;
  std::string desktop;
  unsigned long seen = 0;
};

TestRun& test_run() {
  static TestRun run = [] {
    TestRun r;
    // Text without a leading number still sets the clock, to 0; for the ticks the same 0 means no
    // limit.
    if (const char* c = std::getenv("SPIEGELFLUG_TEST_CLOCK")) r.clock = std::strtol(c, nullptr, 10);
    if (const char* t = std::getenv("SPIEGELFLUG_TEST_TICKS")) r.ticks = std::strtoul(t, nullptr, 10);
    if (const char* s = std::getenv("SPIEGELFLUG_TEST_SNAPSHOT")) r.snapshot = s;
    if (const char* d = std::getenv("SPIEGELFLUG_TEST_DESKTOP")) r.desktop = d;
    return r;
  }();
  return run;
}

// Lowest byte first, as BMP fields need: 54 in 4 bytes becomes 54, 0, 0, 0.
void put(std::vector<unsigned char>& out, unsigned long value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// The client area as it is on the screen now.
bool write_snapshot(HWND window, const std::string& path) {
  RECT client;
  GetClientRect(window, &client);
  const int w = client.right, h = client.bottom;
  HDC window_dc = GetDC(window);
  HDC memory = CreateCompatibleDC(window_dc);
  HBITMAP bitmap = CreateCompatibleBitmap(window_dc, w, h);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, window_dc, 0, 0, SRCCOPY);
  // GetDIBits requires that the bitmap is not selected into a device context.
  SelectObject(memory, old);

  // BMP rows are padded to a multiple of 4 bytes: w = 5 gives 15 bytes, rounded up to 16.
  const int row = ((w * 3 + 3) / 4) * 4;
  std::vector<unsigned char> bits(static_cast<std::size_t>(row) * static_cast<std::size_t>(h));
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;  // bottom-up, as a BMP file stores it
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  const int lines = GetDIBits(memory, bitmap, 0, static_cast<UINT>(h), bits.data(), &info,
                              DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, window_dc);
  if (lines != h) return false;

  std::vector<unsigned char> file;
  file.push_back('B');
  file.push_back('M');
  // The pixels follow a 14-byte file header and a 40-byte info header, hence 54.
  put(file, 54 + bits.size(), 4);
  put(file, 0, 4);
  put(file, 54, 4);
  put(file, 40, 4);
  put(file, static_cast<unsigned long>(w), 4);
  put(file, static_cast<unsigned long>(h), 4);
  put(file, 1, 2);
  put(file, 24, 2);
  for (int i = 0; i < 6; ++i) put(file, 0, 4);
  file.insert(file.end(), bits.begin(), bits.end());
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  // Closing comes first, so the file is closed even after a short write, and a failed final flush
  // counts too.
  return std::fclose(out) == 0 && written;
}

}  // namespace

std::optional<LONG> test_clock() { return test_run().clock; }

std::optional<std::string> test_desktop() {
  const std::string& file = test_run().desktop;
  return file.empty() ? std::nullopt : std::optional(file);
}

void count_test_tick(HWND window) {
  TestRun& run = test_run();
  // Equality makes this act once: with a limit of 3, a preview's fourth tick returns here.
  if (run.ticks == 0 || ++run.seen != run.ticks) return;
  GdiFlush();
  if (!run.snapshot.empty() && !write_snapshot(window, run.snapshot)) {
    std::fprintf(stderr, "spiegelflug: cannot write the snapshot %s\n", run.snapshot.c_str());
    ExitProcess(2);
  }
  if (session().preview_parent != nullptr) return;
  // The saver window's WM_DESTROY ends the saver's message loop with exit code 0.
  DestroyWindow(window);
}

}  // namespace win32
