#include "program/saver/saver_window.h"

#include "program/intro/intro.h"
#include "program/saver/animation.h"
#include "program/settings/settings.h"
#include "program/shell/wake.h"

using namespace win;

std::int16_t firstEraseDone = 0;
UINT saverTimer = 0;

LRESULT SCREENSAVERPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      LoadTexts();
      LoadSettings();
      // Without a timer no tick ever comes: the window keeps showing the screen image,
      // and input still ends the saver.
      saverTimer = SetTimer(window, saverTimerId, SaverSettings.Speed, nullptr);
      SeedAnimation(SaverSettings);
      firstEraseDone = 0;
      break;

    case WM_TIMER:
      // The timer id is not looked at: the window has only the one timer.
      if (IntroStep(window) == 0) AnimationStep(window);
      break;

    case WM_ERASEBKGND:
      // The first erase paints nothing, so the new window still shows the screen that
      // lay beneath it; the intro works on that image.
      if (firstEraseDone != 0) {
        RECT client;
        GetClientRect(window, &client);
        FillRect(HDC(wParam), &client, HBRUSH(GetStockObject(BLACK_BRUSH)));
      } else {
        firstEraseDone = 1;
      }
      return 0;

    case WM_DESTROY:
      if (saverTimer != 0) KillTimer(window, saverTimerId);
      break;

    default:
      break;
  }
  return SaverDefaultProc(window, message, wParam, lParam);
}
