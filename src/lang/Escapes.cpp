/*
 * Turns backslash escapes into the bytes they stand for. DecodeEscapes takes bytes off the front
 * and lets the helpers try whatever follows a backslash. They shorten the view only when an escape
 * is recognised, so an unknown one, or a backslash at the very end, stays in the text as written.
 */
#include "lang/Escapes.h"

#include <charconv>
#include <climits>
#include <optional>

namespace plindo {
namespace {

constexpr std::pair<char, char> kSimpleEscapes[] = {
    {'"', '"'},  {'\'', '\''}, {'?', '?'},  {'\\', '\\'}, {'a', '\a'}, {'b', '\b'},
    {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},  {'v', '\v'},
};

// Takes the number that begins `skip` bytes into `text`, if there is one.
std::optional<char> TakeNumber(std::string_view& text, size_t skip, int base, size_t mostDigits) {
  const std::string_view digits = text.substr(skip, mostDigits);
  unsigned number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, base);
  if (error != std::errc()) return {};
  // Three octal digits can reach 511, so \400 (256) raises. Two hexadecimal digits stop at 255.
  if (number > UCHAR_MAX) throw EJclError(L"Numeric constant too large.");
  // Measured from the start of `text`, so the skipped x goes too: "x41B" yields 0x41 and leaves
  // "B".
  text.remove_prefix(end - text.data());
  return static_cast<char>(number);
}

// Takes what follows a backslash, if it forms an escape.
std::optional<char> TakeEscape(std::string_view& text) {
  if (text.empty()) return {};
  for (const auto& [letter, byte] : kSimpleEscapes) {
    if (text.front() != letter) continue;
    text.remove_prefix(1);
    return byte;
  }
  return text.front() == 'x' ? TakeNumber(text, 1, 16, 2) : TakeNumber(text, 0, 8, 3);
}

}  // namespace

std::string DecodeEscapes(std::string_view value) {
  std::string text;
  text.reserve(value.size());
  while (!value.empty()) {
    const char byte = value.front();
    value.remove_prefix(1);
    text += byte == '\\' ? TakeEscape(value).value_or(byte) : byte;
  }
  return text;
}

}  // namespace plindo
