// A COM server's entries under HKEY_CLASSES_ROOT.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace plindo {

struct RegistryEntry {
  std::wstring key;
  // Without data, only the key is made.
  std::optional<std::wstring> data = {};
  // Empty for the key's default value.
  std::wstring valueName = {};
};

// Writes the entries in order; a key must come before its subkeys.
void WriteRegistryEntries(std::span<const RegistryEntry> entries);

// Deletes the entries' keys in reverse order. A key that is already gone is no failure.
void DeleteRegistryEntries(std::span<const RegistryEntry> entries);

}  // namespace plindo
