/*
 * Maps a System V segment for as long as its object lives, and spreads the populating of its pages
 * over at most four threads. Prefault cuts the memory into page-aligned shares, and populate()
 * clips each to the segment's end.
 */
#include "host/x11/shared_memory.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace host::x11 {

std::shared_ptr<SharedMemory> SharedMemory::create(std::size_t bytes) {
  if (bytes == 0) return nullptr;
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return nullptr;
  void* address = shmat(id, nullptr, 0);
  // Marked before the result of the attach is checked, so that a failed attach leaves no segment
  // behind.
  shmctl(id, IPC_RMID, nullptr);
  if (address == reinterpret_cast<void*>(-1)) return nullptr;
  return std::shared_ptr<SharedMemory>(new SharedMemory(id, static_cast<char*>(address), bytes));
}

SharedMemory::~SharedMemory() { shmdt(data_); }

SharedMemory::Prefault::Prefault(const SharedMemory& memory) {
  // The caller's own writes fault in what the threads have not reached.
  constexpr unsigned most = 4;
  const unsigned count = std::clamp(std::thread::hardware_concurrency() / 2, 1u, most);
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // Rounded up to whole pages: 5000 bytes for four threads and 4096-byte pages give shares of
  // 4096, so those from 8192 and 12288 start past the end and populate() drops them.
  const std::size_t share = (memory.size() / count + page - 1) / page * page;
  for (unsigned i = 0; i < count; ++i) {
    try {
      threads_.emplace_back([&memory, from = share * i, share] { memory.populate(from, share); });
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the writes take the faults
    }
  }
}

SharedMemory::Prefault::~Prefault() {
  // The threads hold a reference to the SharedMemory, which must therefore outlive this object.
  for (std::thread& thread : threads_) thread.join();
}

void SharedMemory::populate(std::size_t offset, std::size_t bytes) const {
#ifdef MADV_POPULATE_WRITE
  if (offset >= size_) return;
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t first = offset / page * page;
  madvise(data_ + first, std::min(offset + bytes, size_) - first, MADV_POPULATE_WRITE);
#else
  (void)offset;
  (void)bytes;
#endif
}

}  // namespace host::x11
