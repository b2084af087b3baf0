// The rectangle animation: mirrored, bouncing rectangle outlines in a drifting colour,
// with a ring that erases the oldest rectangle in black as each new one is drawn.
//
// Contract: SCREENSAVERPROC calls SeedAnimation once at WM_CREATE, after the settings
// are loaded, and AnimationStep once per timer tick after the intro is over. Each step
// gets, selects, selects back, deletes and releases every DC, pen and brush it uses
// before it returns, and allocates nothing. Coordinates are client pixels of the saver
// window; all arithmetic on them wraps at 16 bits signed.
#pragma once

#include <cstdint>

#include "platform/win.h"
#include "program/settings/settings.h"

// The ring has one slot more than the rectangles that stay visible: slot `current` is
// being drawn while the slot after it is erased.
inline constexpr int ringSlots = 26;
inline constexpr std::int16_t minimumUsedObjects = 1;
inline constexpr std::int16_t maximumUsedObjects = ringSlots - 1;

struct RectangleRingState {
  win::POINT cornerA[ringSlots];  // CornerA of each slot, client pixels
  win::POINT cornerB[ringSlots];  // CornerB of each slot, client pixels
  std::int16_t current = 0;       // slot of the newest rectangle
  std::int16_t drawn = 0;         // steps run, held at usedObjects once it gets there
  std::int16_t usedObjects = 0;   // rectangles on screen; slots 0..usedObjects in use
  win::POINT velocityA;           // pixels per step added to CornerA
  win::POINT velocityB;           // pixels per step added to CornerB
};

// The colour of the pen for new rectangles; each component stays within 0..255.
struct PenColourState {
  win::WORD red = 64;
  win::WORD green = 128;
  win::WORD blue = 192;
};

extern RectangleRingState RectangleRing;
extern PenColourState PenColour;

// Puts both corners of the seed slot on the start point, sets both velocities and the
// ring size, seeds the random generator from the clock and speeds CornerB up two to
// four times on each axis. usedObjects is limited to 1..25 here, so that a hand-edited
// profile cannot make the ring outgrow its slots.
void SeedAnimation(const SaverSettingsRecord& settings);
// One step: move, bounce and clamp both corners, walk the colour, draw the new
// rectangle four-fold and erase the oldest.
void AnimationStep(win::HWND window);
// Draws the rectangle and its mirror images about the client area's centre lines with
// the pen and brush selected in dc.
void DrawMirrored(win::HDC dc, const win::RECT& client, std::int16_t left, std::int16_t top,
                  std::int16_t right, std::int16_t bottom);
// The slot n places before slot in the ring of usedObjects + 1 slots.
std::int16_t RingBack(std::int16_t slot, std::int16_t n);
