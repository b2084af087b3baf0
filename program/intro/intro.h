// The intro transition: chosen once per run, driven one step per timer tick, turning
// the screen image that the saver window still shows into black.
//
// Contract: SCREENSAVERPROC calls IntroStep on every WM_TIMER and runs an animation step
// only when it returns 0. IntroStep alone calls RunIntroEffect, and RunIntroEffect alone
// calls the effect routines. Every routine draws at most one step into the DC it is
// handed, clipped to the client area, and selects back and deletes every pen and brush
// it creates before it returns, so the DC goes back as it came. No memory is allocated;
// all the intro keeps from one tick to the next is IntroState. Coordinates are client
// pixels; all arithmetic on them wraps at 16 bits signed.
#pragma once

#include <cstdint>

#include "platform/win.h"

// IntroState.kind before the choice; no choice can produce it.
inline constexpr win::WORD introKindUnchosen = 0xED99;
// The IntroKind that ends the intro at once with the black fill (no effect routine).
inline constexpr win::WORD introKindBlackAtOnce = 13;

// The intro's progress. One process-wide instance, never reset: the intro runs at most
// once per run of the program.
struct IntroStateRecord {
  win::WORD kind = introKindUnchosen;  // IntroKind: 0..13 or a remainder -1..-13 (as a
                                       // 16-bit word), or introKindUnchosen
  win::WORD running = 0;               // 1 while the intro runs
  std::int16_t step = 0;               // the running effect's counter or edge position
  win::WORD started = 0;               // push effects: 1 once step holds the start edge
};

extern IntroStateRecord IntroState;

// Runs this tick's intro work on the saver window: nonzero when it did (an effect step
// or the ending tick's black fill), 0 when no intro runs.
std::int16_t IntroStep(win::HWND window);

// Hands one step to the effect routine of IntroState.kind; a kind above 12 (read as an
// unsigned word) ends the intro without drawing.
void RunIntroEffect(win::HDC dc, const win::RECT& client);

// The effect routines. client is the client rectangle read on this tick (left and top 0).
// variant: 0 closing frames, 1 interleaved frames.
void IntroFrames(std::int16_t variant, const win::RECT& client, win::HDC dc);
void IntroBlackSquares(const win::RECT& client, win::HDC dc);
// direction: 0 down, 1 up, 2 right, 3 left.
void IntroPush(std::int16_t direction, const win::RECT& client, win::HDC dc);
// op: index into RasterOps, 0..3.
void IntroBlockShuffle(std::int16_t op, const win::RECT& client, win::HDC dc);
void IntroShrink(const win::RECT& client, win::HDC dc);
void IntroDrips(const win::RECT& client, win::HDC dc);

// The raster operations of block shuffle, indexed by op = kind - 7.
extern const win::DWORD RasterOps[4];
