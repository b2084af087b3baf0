// The password encoding that the screen savers of the system share.
//
// Contract: passwords are never stored or compared as typed. EncodePassword upper-cases
// a typed password and scrambles it in place; the result has the same length and is
// what section "ScreenSaver", key "Password" of control.ini holds. Nothing ever decodes
// it: a typed password is checked by encoding it and comparing the encoded texts. The
// routines keep nothing between calls; callers clear their buffers themselves.
#pragma once

#include <cstdint>

#include "platform/win.h"

// Typed and encoded passwords: at most 20 characters in a 21-byte buffer.
inline constexpr int passwordMaximumLength = 20;
inline constexpr int passwordBufferSize = passwordMaximumLength + 1;

// Takes the place of the index and neighbour steps at the first position of each pass.
// It belongs to the stored format: another value makes every stored password unmatchable.
inline constexpr win::BYTE passwordChainingByte = 0x2A;  // '*'

// True for the 189 byte values that a scramble step may write: printable, and harmless
// inside a profile-file line.
bool IsSafePasswordCharacter(win::BYTE value);

// Upper-cases text in the Windows character set, then scrambles it.
void EncodePassword(char* text);
// Two chained XOR passes (forward, then backward; one pass for a single character).
void ScramblePassword(char* text);
// Replaces byte by byte ^ (value & 0xFF) when that is a safe character: 1 when it did,
// 0 when the byte stays as it was.
std::int16_t XorIfSafe(win::BYTE& byte, win::WORD value);
