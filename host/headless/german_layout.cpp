/*
 * Translates between Windows-1252 characters and the virtual keys of a German keyboard, in both
 * directions. key_for_character holds the whole mapping: letters and digits by arithmetic, the
 * shifted digit row by position in a string, the remaining keys from a list of pairs.
 * typed_character goes the other way: it settles the modifiers and control keys first and then
 * searches through key_for_character, so a change to the mapping changes both directions.
 */
#include "host/headless/german_layout.h"

#include <string_view>

#include "platform/platform.h"

namespace host {

namespace {

using win::KeyModifier;

// The keys of the German layout that have no VK_ name of their own in the platform.
constexpr std::uint16_t vk_oem_1 = 0xBA;       // ü
constexpr std::uint16_t vk_oem_plus = 0xBB;    // + *
constexpr std::uint16_t vk_oem_comma = 0xBC;   // , ;
constexpr std::uint16_t vk_oem_minus = 0xBD;   // - _
constexpr std::uint16_t vk_oem_period = 0xBE;  // . :
constexpr std::uint16_t vk_oem_2 = 0xBF;       // # '
constexpr std::uint16_t vk_oem_3 = 0xC0;       // ö
constexpr std::uint16_t vk_oem_4 = 0xDB;       // ß ?
constexpr std::uint16_t vk_oem_5 = 0xDC;       // ^ °
constexpr std::uint16_t vk_oem_6 = 0xDD;       // ´ `
constexpr std::uint16_t vk_oem_7 = 0xDE;       // ä
constexpr std::uint16_t vk_oem_102 = 0xE2;     // < >

// The character that a key types with or without Shift, the inverse of key_for_character.
std::uint8_t character_of_key(std::uint16_t virtual_key, bool shift) {
  // Runs from low to high and takes the first match: key '7' with Shift ends at '/' (0x2F).
  // Virtual key 0 must not be passed, as it would match '@', the first character that has no key.
  for (int c = 0x20; c <= 0xFF; ++c) {
    const KeyStroke stroke = key_for_character(std::uint8_t(c));
    if (stroke.virtual_key == virtual_key && stroke.shift == shift) return std::uint8_t(c);
  }
  return 0;
}

}  // namespace

KeyStroke key_for_character(std::uint8_t c) {
  if (c >= 'a' && c <= 'z') return {std::uint16_t(c - 'a' + 'A'), false};
  if (c >= 'A' && c <= 'Z') return {c, true};
  if (c >= '0' && c <= '9') return {c, false};
  static constexpr std::string_view digit_row_shifted = "=!\"\xA7$%&/()";  // shift+0..9
  // The position in the string is the digit on the key: '/' stands at 7, which gives key '7' with
  // Shift.
  if (const std::size_t at = digit_row_shifted.find(char(c)); at != std::string_view::npos) {
    return {std::uint16_t('0' + at), true};
  }
  struct Pair {
    std::uint8_t plain, shifted;
    std::uint16_t virtual_key;
  };
  static constexpr Pair pairs[] = {
      {0xFC, 0xDC, vk_oem_1},    {'+', '*', vk_oem_plus},   {',', ';', vk_oem_comma},
      {'-', '_', vk_oem_minus},  {'.', ':', vk_oem_period}, {'#', '\'', vk_oem_2},
      {0xF6, 0xD6, vk_oem_3},    {0xDF, '?', vk_oem_4},     {'^', 0xB0, vk_oem_5},
      {0xB4, '`', vk_oem_6},     {0xE4, 0xC4, vk_oem_7},    {'<', '>', vk_oem_102},
      {' ', ' ', win::VK_SPACE},
  };
  // The plain column is tested first, so the space, which stands in both columns, comes back
  // without Shift.
  for (const Pair& pair : pairs) {
    if (c == pair.plain) return {pair.virtual_key, false};
    if (c == pair.shifted) return {pair.virtual_key, true};
  }
  if (c == '\t') return {win::VK_TAB, false};
  return {0, false};
}

std::uint8_t typed_character(std::uint16_t virtual_key, KeyModifier modifiers) {
  // Tested before Alt, so Ctrl and Alt together carry no character even on a letter key.
  if (has(modifiers, KeyModifier::ctrl)) return 0;
  // Alt with a letter or digit still types it, so that TranslateMessage makes the
  // WM_SYSCHAR that the dialogs' & mnemonics answer.
  if (has(modifiers, KeyModifier::alt)) {
    const bool letter_or_digit = (virtual_key >= 'A' && virtual_key <= 'Z') ||
                                 (virtual_key >= '0' && virtual_key <= '9');
    return letter_or_digit ? character_of_key(virtual_key, has(modifiers, KeyModifier::shift))
                           : 0;
  }
  // These characters lie below 0x20, where the search in character_of_key does not look, so they
  // are given here.
  switch (virtual_key) {
    case win::VK_RETURN:
      return 13;
    case win::VK_TAB:
      return 9;
    case win::VK_BACK:
      return 8;
    case win::VK_ESCAPE:
      return 27;
    default:
      break;
  }
  const bool letter_or_digit_or_space = (virtual_key >= 'A' && virtual_key <= 'Z') ||
                                        (virtual_key >= '0' && virtual_key <= '9') ||
                                        virtual_key == win::VK_SPACE;
  if (!letter_or_digit_or_space) return 0;
  return character_of_key(virtual_key, has(modifiers, KeyModifier::shift));
}

}  // namespace host
