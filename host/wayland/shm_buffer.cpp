/*
 * Creates an anonymous memory file, maps it here and lends it to the compositor as a pool, from
 * which wl_buffers over the same bytes are made. The main buffer's release event clears busy_,
 * which mark_busy sets; buffers from same_pixels_as get no listener here and leave it alone.
 */
#include "host/wayland/shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host::wayland {

namespace {

void released(void* data, wl_buffer*) { *static_cast<bool*>(data) = false; }
constexpr wl_buffer_listener buffer_listener{released};

}  // namespace

std::unique_ptr<ShmBuffer> ShmBuffer::create(wl_shm* shm, int width, int height,
                                             std::string& error, std::uint32_t format) {
  std::unique_ptr<ShmBuffer> made(new ShmBuffer);
  made->width_ = width;
  made->height_ = height;
  // Widened before multiplying, so a large size cannot overflow int; a negative one wraps, but is
  // refused before the value is used.
  made->bytes_ = static_cast<std::size_t>(width) * height * 4;
  // wl_shm_pool sizes are signed 32-bit.
  if (width <= 0 || height <= 0 || made->bytes_ > 0x7FFFFFFF) {
    error = "a screen of " + std::to_string(width) + "x" + std::to_string(height) +
            " does not fit a shared-memory buffer";
    return nullptr;
  }
  // The new file is empty; without ftruncate, touching the mapped pages would raise SIGBUS.
  const int fd = memfd_create("spiegelflug-screen", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(made->bytes_)) != 0) {
    error = std::string("cannot make shared memory for the screen: ") + std::strerror(errno);
    if (fd >= 0) close(fd);
    return nullptr;
  }
  void* mapped = mmap(nullptr, made->bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (mapped == MAP_FAILED) {
    error = std::string("cannot map shared memory for the screen: ") + std::strerror(errno);
    close(fd);
    return nullptr;
  }
  made->pixels_ = static_cast<std::uint32_t*>(mapped);
  // The pool keeps the compositor's mapping of the file, which is not needed again.
  made->pool_ = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(made->bytes_));
  close(fd);
  made->buffer_ = made->same_pixels_as(format);
  // The listener holds the address of busy_, which stays valid because the object lives on the
  // heap and cannot be copied.
  wl_buffer_add_listener(made->buffer_, &buffer_listener, &made->busy_);
  return made;
}

wl_buffer* ShmBuffer::same_pixels_as(std::uint32_t format) const {
  return wl_shm_pool_create_buffer(pool_, 0, width_, height_, width_ * 4, format);
}

// Also runs when create gives up halfway, hence the null checks.
ShmBuffer::~ShmBuffer() {
  if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
  if (pool_ != nullptr) wl_shm_pool_destroy(pool_);
  if (pixels_ != nullptr) munmap(pixels_, bytes_);
}

}  // namespace host::wayland
