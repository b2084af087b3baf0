/*
 * Reads the PNG that --desktop names and centres it on the run's screen, or returns nothing and
 * puts the option's name before the reader's error.
 */
#include "host/live/desktop_file.h"

#include "host/pictures/desktop_picture.h"
#include "host/pictures/png_io.h"

namespace host::live {

std::optional<std::vector<std::uint32_t>> load_desktop_file(const std::string& path,
                                                            win::ScreenSize screen,
                                                            std::string& error) {
  std::optional<Image> picture = read_png(path, error);
  if (!picture) {
    error = "--desktop " + error;
    return std::nullopt;
  }
  return centred_desktop(*picture, screen);
}

}  // namespace host::live
