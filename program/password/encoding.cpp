#include "program/password/encoding.h"

using namespace win;

bool IsSafePasswordCharacter(BYTE value) {
  // No controls and no space; '=', '[' and ']' carry meaning in a profile line. The
  // shared format also leaves out 0x7F..0x9F, all but the quotation marks 0x91, 0x92.
  if (value <= 0x20) return false;
  if (value == '=' || value == '[' || value == ']') return false;
  if (value >= 0x7F && value <= 0x90) return false;
  if (value >= 0x93 && value <= 0x9F) return false;
  return true;
}

std::int16_t XorIfSafe(BYTE& byte, WORD value) {
  const auto t = static_cast<BYTE>(byte ^ (value & 0xFF));
  if (!IsSafePasswordCharacter(t)) return 0;
  byte = t;
  return 1;
}

void ScramblePassword(char* text) {
  const std::int16_t n = lstrlen(text);
  if (n <= 0) return;
  const auto length = static_cast<WORD>(n);
  auto* bytes = reinterpret_cast<BYTE*>(text);

  // Forward pass: each position chains to the one just rewritten before it. A refused
  // step leaves the working byte as it was for the next step.
  for (int i = 0; i < n; ++i) {
    BYTE working = bytes[i];
    XorIfSafe(working, length);
    if (i == 0) {
      XorIfSafe(working, passwordChainingByte);
    } else {
      const BYTE neighbour = bytes[i - 1];
      XorIfSafe(working, static_cast<WORD>(i));
      XorIfSafe(working, neighbour);
    }
    bytes[i] = working;
  }
  if (n < 2) return;

  // Backward pass over the forward pass's result, chaining to the byte after.
  for (int i = n - 1; i >= 0; --i) {
    BYTE working = bytes[i];
    XorIfSafe(working, length);
    if (i == n - 1) {
      XorIfSafe(working, passwordChainingByte);
    } else {
      const BYTE neighbour = bytes[i + 1];
      XorIfSafe(working, static_cast<WORD>(i));
      XorIfSafe(working, neighbour);
    }
    bytes[i] = working;
  }
}

void EncodePassword(char* text) {
  AnsiUpper(text);
  ScramblePassword(text);
}
