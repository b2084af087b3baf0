// The shared password encoding: the encoded text keeps the typed length, every byte the
// encoding rewrites is a safe character (a profile line carries it unchanged), and the
// letter case of the typed text makes no difference.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/ansi.h"
#include "program/password/encoding.h"

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "password fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A typed password: up to 20 bytes, none of them zero.
  char typed[passwordBufferSize] = {};
  std::size_t length = 0;
  for (std::size_t i = 0; i < size && length < std::size_t(passwordMaximumLength); ++i)
    if (data[i] != 0) typed[length++] = static_cast<char>(data[i]);

  char upper[passwordBufferSize];
  char lower[passwordBufferSize];
  char encoded[passwordBufferSize];
  for (std::size_t i = 0; i <= length; ++i) {
    upper[i] = win::ansi::to_upper(typed[i]);
    lower[i] = win::ansi::to_lower(typed[i]);
  }
  std::memcpy(encoded, typed, sizeof typed);
  EncodePassword(encoded);

  if (std::strlen(encoded) != length) fail("the encoded text has another length");
  for (std::size_t i = 0; i < length; ++i) {
    const auto byte = static_cast<win::BYTE>(encoded[i]);
    if (encoded[i] != upper[i] && !IsSafePasswordCharacter(byte))
      fail("the encoding wrote an unsafe character");
  }
  EncodePassword(upper);
  EncodePassword(lower);
  if (std::memcmp(encoded, upper, length) != 0 || std::memcmp(encoded, lower, length) != 0)
    fail("the letter case of the typed text changes the encoding");
  return 0;
}
