// wsprintf: the formatter of Windows, with its 16-bit integer arguments.
//
// Supported: flags '-' (left-justify) and '0' (pad with zeros), a width, a precision
// (strings: most characters taken; numbers: fewest digits), the 'l' prefix for 32-bit
// integers, and the conversions d i u x X c s %. Without 'l' an integer argument keeps
// its low 16 bits. Anything else in a conversion is a fault of the format and aborts
// with a diagnostic, since Windows would print something the caller did not mean.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win.h"

namespace win {

namespace {

// Windows writes at most 1024 bytes, the terminating zero included.
constexpr std::size_t output_limit = 1024;

class Output {
 public:
  explicit Output(LPSTR buffer) : buffer_(buffer) {}
  void put(char c) {
    if (count_ < output_limit - 1) buffer_[count_++] = c;
  }
  void put(std::string_view text) {
    for (char c : text) put(c);
  }
  void pad(std::size_t count, char c) {
    for (std::size_t i = 0; i < count && count_ < output_limit - 1; ++i) put(c);
  }
  std::int16_t finish() {
    buffer_[count_] = '\0';
    return static_cast<std::int16_t>(count_);
  }

 private:
  LPSTR buffer_;
  std::size_t count_ = 0;
};

struct Conversion {
  bool left = false;
  bool zeros = false;
  std::size_t width = 0;
  std::optional<std::size_t> precision;
  bool long_size = false;
};

[[noreturn]] void unsupported(LPCSTR format, const char* at) {
  std::fprintf(stderr, "spiegelflug: wsprintf format \"%s\": unsupported conversion at \"%s\"\n",
               format, at);
  std::abort();
}

// Reads a decimal count; larger than any output, it saturates.
std::size_t read_count(const char*& p) {
  std::size_t value = 0;
  while (*p >= '0' && *p <= '9') {
    value = std::min<std::size_t>(value * 10 + static_cast<std::size_t>(*p - '0'), output_limit);
    ++p;
  }
  return value;
}

void emit_padded(Output& out, const Conversion& conversion, std::string_view sign, std::string_view body) {
  const std::size_t length = sign.size() + body.size();
  const std::size_t fill = conversion.width > length ? conversion.width - length : 0;
  if (conversion.left) {
    out.put(sign);
    out.put(body);
    out.pad(fill, ' ');
  } else if (conversion.zeros && !conversion.precision) {
    out.put(sign);
    out.pad(fill, '0');
    out.put(body);
  } else {
    out.pad(fill, ' ');
    out.put(sign);
    out.put(body);
  }
}

void emit_number(Output& out, const Conversion& conversion, std::uint32_t magnitude, bool negative,
                 unsigned base, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string body;
  do {
    body.insert(body.begin(), digits[magnitude % base]);
    magnitude /= base;
  } while (magnitude != 0);
  if (conversion.precision && body.size() < *conversion.precision) {
    body.insert(0, *conversion.precision - body.size(), '0');
  }
  emit_padded(out, conversion, negative ? "-" : "", body);
}

}  // namespace

std::int16_t wsprintf(LPSTR buffer, LPCSTR format, ...) {
  if (buffer == nullptr) return 0;
  Output out(buffer);
  if (format == nullptr) return out.finish();
  va_list args;
  va_start(args, format);
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      out.put(*p);
      continue;
    }
    const char* start = p++;
    if (*p == '%') {
      out.put('%');
      continue;
    }
    Conversion conversion;
    for (;; ++p) {
      if (*p == '-') {
        conversion.left = true;
      } else if (*p == '0') {
        conversion.zeros = true;
      } else {
        break;
      }
    }
    conversion.width = read_count(p);
    if (*p == '.') {
      ++p;
      conversion.precision = read_count(p);
    }
    if (*p == 'l') {
      conversion.long_size = true;
      ++p;
    }
    // An argument passes as a promoted int (a 16-bit value, or a LONG / DWORD with 'l').
    switch (*p) {
      case 'd':
      case 'i': {
        const auto raw = static_cast<std::uint32_t>(va_arg(args, int));
        const std::int32_t value =
            conversion.long_size ? static_cast<std::int32_t>(raw)
                           : static_cast<std::int16_t>(static_cast<std::uint16_t>(raw & 0xFFFFu));
        // The magnitude in unsigned arithmetic, so that the most negative value is safe.
        const std::uint32_t magnitude =
            value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
        emit_number(out, conversion, magnitude, value < 0, 10, false);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        std::uint32_t value = va_arg(args, unsigned int);
        if (!conversion.long_size) value &= 0xFFFFu;
        emit_number(out, conversion, value, false, *p == 'u' ? 10 : 16, *p == 'X');
        break;
      }
      case 'c': {
        const char c = static_cast<char>(va_arg(args, int) & 0xFF);
        emit_padded(out, conversion, "", std::string_view(&c, 1));
        break;
      }
      case 's': {
        const char* text = va_arg(args, const char*);
        std::string_view body = text == nullptr ? "(null)" : text;
        if (conversion.precision) body = body.substr(0, *conversion.precision);
        emit_padded(out, conversion, "", body);
        break;
      }
      default:
        va_end(args);
        unsupported(format, start);
    }
  }
  va_end(args);
  return out.finish();
}

}  // namespace win
