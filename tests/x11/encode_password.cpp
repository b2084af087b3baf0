// Prints a password (Windows-1252 bytes, the first argument) in the stored encoding, for
// the live tests' control.ini.
#include <cstdio>
#include <cstring>

#include "program/password/encoding.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::strlen(argv[1]) > passwordMaximumLength) {
    std::fputs("usage: x11_encode_password PASSWORD (at most 20 bytes)\n", stderr);
    return 2;
  }
  char text[passwordBufferSize] = {};
  std::strcpy(text, argv[1]);
  EncodePassword(text);
  std::puts(text);
  return 0;
}
