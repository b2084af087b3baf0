#include "platform/user/control_state.h"

#include <algorithm>
#include <cstddef>

namespace win::user {

void WipedText::insert(std::size_t at, std::string_view text) {
  if (bytes_.size() + text.size() > bytes_.capacity()) {
    // A growing vector would free its old buffer with the text still in it.
    std::vector<char> grown;
    grown.reserve(std::max<std::size_t>(32, 2 * (bytes_.size() + text.size())));
    grown.assign(bytes_.begin(), bytes_.end());
    wipe();
    bytes_.swap(grown);
  }
  bytes_.insert(bytes_.begin() + std::ptrdiff_t(at), text.begin(), text.end());
}

void WipedText::erase(std::size_t at, std::size_t count) {
  bytes_.erase(bytes_.begin() + std::ptrdiff_t(at),
               bytes_.begin() + std::ptrdiff_t(at + count));
  // The characters that moved down left their old copies behind the end.
  volatile char* tail = bytes_.data() + bytes_.size();
  for (std::size_t i = 0; i < count; ++i) tail[i] = 0;
}

void WipedText::wipe() {
  volatile char* data = bytes_.data();
  for (std::size_t i = 0; i < bytes_.capacity(); ++i) data[i] = 0;
  bytes_.clear();
}

}  // namespace win::user
