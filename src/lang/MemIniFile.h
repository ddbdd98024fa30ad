// The text of a language file, held whole in memory: sections of keys and values.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace plindo {

// Takes the first line off `text`. Lines end at CR LF, LF or CR.
std::string_view TakeLine(std::string_view& text);

class TMemIniFile {
 public:
  explicit TMemIniFile(std::string text);
  TMemIniFile(const TMemIniFile&) = delete;

  // Names match in any letter case. Only the last section of a name is seen, and in it the last key.
  std::optional<std::string_view> ReadString(std::string_view section, std::string_view key) const;

  // Decimal, or hexadecimal after "$" or "0x". Anything else is no number.
  std::optional<std::int32_t> ReadInteger(std::string_view section, std::string_view key) const;

 private:
  struct Key {
    std::string_view name, value;
  };
  struct Section {
    std::string_view name;
    // The range of FKeys that it holds.
    size_t first, end;
  };

  const std::string FText;
  std::deque<Section> FSections;
  std::deque<Key> FKeys;
};

}  // namespace plindo
