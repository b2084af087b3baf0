// Memory that a local X server maps as well: a System V shared memory segment.
//
// Contract: the segment is marked for removal as soon as it is mapped here, so it goes
// with its last user whatever happens to this process; Linux still lets an X server
// attach it afterwards by its id, on as many connections as want it (each attaches it
// for itself, shared_image.h and ximage_pixels.cpp). The memory stays mapped here while
// a SharedMemory lives. Only for a server on this machine (shares_memory() in
// shared_image.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace host::x11 {

class SharedMemory {
 public:
  // `bytes` of fresh memory (zero until written); null where the system refuses it.
  static std::shared_ptr<SharedMemory> create(std::size_t bytes);
  ~SharedMemory();
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  int id() const { return id_; }
  char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::uint32_t* pixels() const { return reinterpret_cast<std::uint32_t*>(data_); }
  // Asks the system for the pages of [offset, offset + bytes) now, writable; a system
  // that cannot leaves them to the first write.
  void populate(std::size_t offset, std::size_t bytes) const;

  // While one lives, a few threads ask for all of the memory's pages, while the caller
  // goes on writing it. A fresh page costs a fault on its first write; a screenful of
  // them comes several times sooner on several cores. Its end waits for them.
  class Prefault {
   public:
    explicit Prefault(const SharedMemory& memory);
    ~Prefault();
    Prefault(const Prefault&) = delete;
    Prefault& operator=(const Prefault&) = delete;

   private:
    std::vector<std::thread> threads_;
  };

 private:
  SharedMemory(int id, char* data, std::size_t size) : id_(id), data_(data), size_(size) {}

  int id_;
  char* data_;
  std::size_t size_;
};

}  // namespace host::x11
