#include "program/intro/intro.h"
#include "program/saver/random.h"
#include "program/settings/settings.h"

using namespace win;

namespace {

// introType values with a meaning of their own; every other value selects a kind by
// its remainder modulo introKinds.
constexpr std::int16_t introTypeNone = -3;
constexpr std::int16_t introTypeBlack = -2;
constexpr std::int16_t introTypeRandom = -1;
constexpr std::int16_t introKinds = 14;

// The choice, made on the first tick of the run. Returns false when no intro is wanted.
bool ChooseIntro() {
  const std::int16_t v =
      GetPrivateProfileInt(collectionSection, keyIntroType, introTypeRandom,
                           SaverTexts.profileFile);
  if (v == introTypeNone) {
    IntroState.kind = 0;
    IntroState.running = 0;
    return false;
  }
  if (v == introTypeBlack) {
    IntroState.kind = introKindBlackAtOnce;
  } else if (v == introTypeRandom) {
    // Written back so that the key stands in the profile after the first run even where
    // it was missing.
    WriteProfileNumber(collectionSection, keyIntroType, introTypeRandom);
    IntroState.kind = static_cast<WORD>(NextRandom() % introKinds);
  } else {
    // The division truncates towards zero, so a negative v leaves
    // a negative remainder; as a word it reads above 12 and ends the intro at once.
    IntroState.kind = static_cast<WORD>(static_cast<std::int16_t>(v % introKinds));
  }
  IntroState.running = 1;
  return true;
}

}  // namespace

std::int16_t IntroStep(HWND window) {
  if (IntroState.kind == introKindUnchosen && !ChooseIntro()) return 0;
  if (IntroState.running == 0) return 0;

  RECT client;
  GetClientRect(window, &client);
  const HDC dc = GetDC(window);
  // Windows draws the cursor into the screen itself; hidden, it cannot be copied along
  // with the picture by the blits of a step.
  ShowCursor(FALSE);
  RunIntroEffect(dc, client);
  if (IntroState.running == 0) {
    // The effect ended on this tick: whatever it left, the client area ends black.
    FillRect(dc, &client, HBRUSH(GetStockObject(BLACK_BRUSH)));
  }
  ShowCursor(TRUE);
  ReleaseDC(window, dc);
  return 1;
}

void RunIntroEffect(HDC dc, const RECT& client) {
  const WORD kind = IntroState.kind;
  if (kind > 12) {
    IntroState.running = 0;
    return;
  }
  const std::int16_t k = static_cast<std::int16_t>(kind);
  switch (k) {
    case 0:
    case 1:
      IntroFrames(k, client, dc);
      break;
    case 2:
      IntroBlackSquares(client, dc);
      break;
    case 3:
    case 4:
    case 5:
    case 6:
      IntroPush(static_cast<std::int16_t>(k - 3), client, dc);
      break;
    case 7:
    case 8:
    case 9:
    case 10:
      IntroBlockShuffle(static_cast<std::int16_t>(k - 7), client, dc);
      break;
    case 11:
      IntroShrink(client, dc);
      break;
    default:
      IntroDrips(client, dc);
      break;
  }
}
