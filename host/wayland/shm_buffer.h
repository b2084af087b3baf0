// A picture in memory shared with the compositor (wl_shm), 32 bits a pixel, rows without
// padding. XRGB8888, the default, is the platform framebuffer's own 0x00RRGGBB words, so
// a buffer can hold the framebuffer directly.
//
// Implements: the anonymous shared file (memfd), its mapping, the wl_buffer over it, more
// wl_buffers over the same pixels in another 32-bit format (for a compositor that writes
// a screencopy in a format of its choice), and whether the compositor still reads it
// (attached and not yet released).
// Does not implement: formats of other pixel sizes.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <string>

namespace host::wayland {

class ShmBuffer {
 public:
  // nullptr with `error` set when the memory cannot be had.
  static std::unique_ptr<ShmBuffer> create(wl_shm* shm, int width, int height,
                                           std::string& error,
                                           std::uint32_t format = WL_SHM_FORMAT_XRGB8888);
  ~ShmBuffer();
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  wl_buffer* get() const { return buffer_; }
  // A wl_buffer over the same pixels in another format of 32 bits a pixel, which the
  // caller destroys before this buffer goes.
  wl_buffer* same_pixels_as(std::uint32_t format) const;
  std::uint32_t* pixels() const { return pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return width_; }  // pixels from one row to the next

  // The compositor may read the pixels from the commit that attached the buffer until
  // it releases it; until then nothing may change them.
  bool busy() const { return busy_; }
  void mark_busy() { busy_ = true; }

 private:
  ShmBuffer() = default;

  wl_shm_pool* pool_ = nullptr;
  wl_buffer* buffer_ = nullptr;
  std::uint32_t* pixels_ = nullptr;
  std::size_t bytes_ = 0;
  int width_ = 0, height_ = 0;
  bool busy_ = false;
};

}  // namespace host::wayland
