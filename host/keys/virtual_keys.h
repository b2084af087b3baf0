// The virtual-key codes of Windows that the live backends translate their keys into.
//
// Contract: constants only; a backend maps its own key names onto these and hands them
// to the platform as InputEvent::virtual_key.
#pragma once

#include <cstdint>

namespace host::vk {

constexpr std::uint16_t back = 0x08, tab = 0x09, clear = 0x0C, enter = 0x0D, shift = 0x10,
                        control = 0x11, menu = 0x12, pause = 0x13, capital = 0x14,
                        escape = 0x1B, space = 0x20, prior = 0x21, next = 0x22, end = 0x23,
                        home = 0x24, left = 0x25, up = 0x26, right = 0x27, down = 0x28,
                        snapshot = 0x2C, insert = 0x2D, del = 0x2E, numpad0 = 0x60,
                        multiply = 0x6A, add = 0x6B, subtract = 0x6D, decimal = 0x6E,
                        divide = 0x6F, f1 = 0x70, numlock = 0x90, scroll = 0x91;

}  // namespace host::vk
