// An independent model of the intro transitions for the tests: the pictures that the
// transitions must leave on the screen, drawn with plain loops on a plain image.
//
// It shares no code with the program. It has its own copy of the random generator and
// its own reading of the introType rules, and formulates the geometry its own way where
// that is simpler: the push and frame effects as closed forms of the step number, the
// random effects by replaying their draws. Pixels that the platform defines (those that
// the shrinking picture's StretchBlt writes) are marked as unknown and not compared.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace intro_model {

inline constexpr std::uint32_t black = 0x000000;

// The system's generator: state * 214013 + 2531011 modulo 2^32, bits 16..30.
class Generator {
 public:
  explicit Generator(std::uint32_t state) : state_(state) {}
  int next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }
  std::uint32_t state() const { return state_; }

 private:
  std::uint32_t state_;
};

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::vector<std::uint8_t> unknown;  // 1 where the platform decides the pixel

  Image(int w, int h, std::vector<std::uint32_t> p)
      : width(w), height(h), pixels(std::move(p)), unknown(pixels.size(), 0) {}
  std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

  // Sets the pixels of columns l..r-1 and rows t..b-1 that lie on the screen.
  void fill(int l, int t, int r, int b, std::uint32_t colour);
  // A 1-pixel outline: columns l and r-1, rows t and b-1 of the same area.
  void outline(int l, int t, int r, int b, std::uint32_t colour);
  enum class Op { copy, and_, xor_ };
  // Every destination pixel combined with the source as it was before the copy began.
  void blit(int dx, int dy, int w, int h, int sx, int sy, Op op);
  void mark_unknown(int l, int t, int r, int b);
};

// What introType says the intro is, read the system's way.
struct Choice {
  bool intro = true;     // false for -3: no intro at all
  bool writes_back = false;
  int kind = 0;          // 0..13; 13 for every kind that ends at once
};
// introType absent is std::nullopt. The generator is used only for the random choice.
Choice choose(std::optional<int> intro_type, Generator& random);

// Drawing steps of a kind on a W x H screen, as the table and the formulas give them.
int expected_steps(int kind, int width, int height);

// One transition on the model screen, tick by tick.
class Transition {
 public:
  Transition(int kind, Image desktop, Generator random);
  // Runs one tick; returns what IntroStep returns on it (1 while the intro works,
  // including the ending tick with its black fill; 0 afterwards).
  int tick();
  const Image& screen() const { return screen_; }
  const Generator& random() const { return random_; }

 private:
  void closed_form(int steps_done);
  bool random_step();  // kinds 2, 7..10, 12; false when the effect is done
  bool shrink_step();

  int kind_;
  Image desktop_;
  Image screen_;
  Generator random_;
  int steps_done_ = 0;
  bool over_ = false;
};

}  // namespace intro_model
