/*
 * Parses a language file once and answers lookups with views into the stored text. The constructor
 * cuts the text into trimmed lines and appends sections and keys in file order, so a section needs
 * no more than a range of FKeys. Lookups search backwards, first for the section and then within
 * its range. The views point into FText and must not outlive the object.
 */
#include "lang/MemIniFile.h"

#include <algorithm>
#include <charconv>

#include "platform/com/Text.h"

namespace plindo {
namespace {

std::string_view Trim(std::string_view text) {
  // Compared as unsigned, since bytes from 0x80 up, as in Chinese text, could otherwise be
  // negative and count as blank.
  const auto blank = [](unsigned char c) { return c <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Leaves `text` untouched when the prefix doesn't match, so calls can be chained as alternatives.
bool TakePrefix(std::string_view& text, std::string_view prefix) {
  if (!SameText(text.substr(0, prefix.size()), prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

template <class Iterator>
typename Iterator::pointer FindLast(Iterator first, Iterator end, std::string_view name) {
  while (end != first) {
    --end;
    if (end->name.size() == name.size() && SameText(end->name, name)) return &*end;
  }
  return nullptr;
}

}  // namespace

std::string_view TakeLine(std::string_view& text) {
  const std::string_view line(text.begin(),
                              std::ranges::find_if(text, [](char c) { return c == '\r' || c == '\n'; }));
  text.remove_prefix(line.size());
  // CR LF goes as one ending, but LF CR counts as two and gives an empty line between.
  if (text.starts_with('\r')) text.remove_prefix(1);
  if (text.starts_with('\n')) text.remove_prefix(1);
  return line;
}

TMemIniFile::TMemIniFile(std::string text) : FText(std::move(text)) {
  // A zero byte ends the text.
  for (std::string_view rest = FText.c_str(); !rest.empty();) {
    const std::string_view line = Trim(TakeLine(rest));
    const size_t equals = line.find('=');
    // Tested before the equals sign, so "[a=b]" is a heading.
    if (line.starts_with('[') && line.ends_with(']')) {
      // A new section begins as an empty range at the current end of FKeys and grows with each key
      // added.
      FSections.push_back({Trim(line.substr(1, line.size() - 2)), FKeys.size(), FKeys.size()});
    } else if (!FSections.empty() && !line.starts_with(';') && equals != line.npos) {
      // Split at the first equals sign: "a=b=c" gives the key "a" and the value "b=c". Keys before
      // the first heading are dropped.
      FKeys.push_back({Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))});
      ++FSections.back().end;
    }
  }
}

std::optional<std::string_view> TMemIniFile::ReadString(std::string_view section,
                                                        std::string_view key) const {
  const Section* found = FindLast(FSections.begin(), FSections.end(), section);
  const Key* entry =
      found ? FindLast(FKeys.begin() + found->first, FKeys.begin() + found->end, key) : nullptr;
  if (!entry) return {};
  // A key with nothing after its equals sign gives an empty view, which differs from no value.
  return entry->value;
}

std::optional<std::int32_t> TMemIniFile::ReadInteger(std::string_view section, std::string_view key) const {
  std::string_view digits = ReadString(section, key).value_or("");
  // At most one sign is taken, and it stands before the hexadecimal mark: "-$10" is -16, while
  // "+-5" is no number.
  const bool negative = !TakePrefix(digits, "+") && TakePrefix(digits, "-");
  const bool hexadecimal = TakePrefix(digits, "$") || TakePrefix(digits, "0x");

  std::uint32_t size = 0;
  const char* const end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, size, hexadecimal ? 16 : 10);
  // Trailing characters make the whole value invalid, as in "12pt", and so does an empty value.
  if (error != std::errc() || stop != end) return {};
  // Hexadecimal digits give the number's 32 bits; a decimal number has to fit.
  if (!hexadecimal && size > std::uint32_t{INT32_MAX} + negative) return {};
  // Negating in unsigned arithmetic avoids signed overflow, so -2147483648 works. "$FFFFFFFF"
  // gives -1.
  return static_cast<std::int32_t>(negative ? 0 - size : size);
}

}  // namespace plindo
