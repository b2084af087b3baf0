// A table of records named by 16-bit handles: a slot index plus a generation.
//
// Contract: a handle is (generation << slot_bits) | slot, with generations 1..63, so a
// handle is never 0 and never below 1 << slot_bits (small integers such as colour
// indexes never pass for a handle). Freeing a record bumps its slot's generation, so
// the old handle stops finding anything; freed slots are reused in the order they were
// freed, so a stale handle stays detectable for as long as possible. Callers check the
// kind of the record they find; the table only knows slots. Once a slot exists, freeing
// and reusing it allocates nothing (beyond what the record itself holds).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace win::gdi {

template <class Record>
class HandleTable {
 public:
  static constexpr int slot_bits = 10;
  static constexpr std::uint16_t capacity = 1u << slot_bits;
  static constexpr std::uint16_t max_generation = (1u << (16 - slot_bits)) - 1;

  // The handle of the new record, or 0 when every slot is taken.
  std::uint16_t insert(Record record) {
    std::uint16_t slot = 0;
    if (free_count_ > 0) {
      slot = free_[free_first_];
      free_first_ = static_cast<std::uint16_t>((free_first_ + 1) % capacity);
      --free_count_;
    } else if (slots_.size() < capacity) {
      slot = static_cast<std::uint16_t>(slots_.size());
      slots_.emplace_back();
    } else {
      return 0;
    }
    Slot& s = slots_[slot];
    s.record.emplace(std::move(record));
    return make_handle(slot, s.generation);
  }

  Record* find(std::uint16_t handle) {
    const std::uint16_t slot = handle & (capacity - 1);
    if (slot >= slots_.size()) return nullptr;
    Slot& s = slots_[slot];
    if (!s.record || make_handle(slot, s.generation) != handle) return nullptr;
    return &*s.record;
  }
  const Record* find(std::uint16_t handle) const {
    return const_cast<HandleTable*>(this)->find(handle);
  }

  // Frees the record; a handle that finds nothing is ignored.
  void erase(std::uint16_t handle) {
    if (find(handle) == nullptr) return;
    const std::uint16_t slot = handle & (capacity - 1);
    Slot& s = slots_[slot];
    s.record.reset();
    s.generation = s.generation == max_generation ? 1 : static_cast<std::uint8_t>(s.generation + 1);
    // A slot is in the ring at most once, so the ring never overflows.
    free_[(free_first_ + free_count_) % capacity] = slot;
    ++free_count_;
  }

  template <class F>
  void for_each(F&& visit) const {
    for (const Slot& s : slots_)
      if (s.record) visit(*s.record);
  }

 private:
  struct Slot {
    std::optional<Record> record;
    std::uint8_t generation = 1;
  };
  static std::uint16_t make_handle(std::uint16_t slot, std::uint8_t generation) {
    return static_cast<std::uint16_t>((generation << slot_bits) | slot);
  }

  std::vector<Slot> slots_;
  // The freed slots, oldest first: a ring, free_count_ of them from free_first_ on.
  std::array<std::uint16_t, capacity> free_{};
  std::uint16_t free_first_ = 0;
  std::uint16_t free_count_ = 0;
};

}  // namespace win::gdi
