/*
 * Creates and deletes a server's keys and values, raising on the first failure; entries handled
 * before it are not rolled back.
 */
#include "platform/com/Registry.h"

#include <memory>
#include <ranges>

#include "platform/com/Errors.h"

namespace plindo {
namespace {

void Check(LSTATUS status) { OleCheck(HRESULT_FROM_WIN32(status)); }

}  // namespace

void WriteRegistryEntries(std::span<const RegistryEntry> entries) {
  for (const auto& [path, data, valueName] : entries) {
    HKEY key = nullptr;
    Check(RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
    const std::unique_ptr<HKEY__, decltype(&RegCloseKey)> owner(key, RegCloseKey);
    if (!data) continue;
    // The size is in bytes and counts the ending null: the text "abc" takes 8.
    Check(RegSetValueExW(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data->c_str()),
                         (data->size() + 1) * sizeof(wchar_t)));
  }
}

void DeleteRegistryEntries(std::span<const RegistryEntry> entries) {
  for (const RegistryEntry& entry : entries | std::views::reverse) {
    // With its subkeys, since tools add their own (component categories) below a class's key.
    const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, entry.key.c_str());
    // Entries may share a key, say one for its default value and one for a named value; the first
    // deletion then leaves nothing for the next.
    if (status != ERROR_FILE_NOT_FOUND) Check(status);
  }
}

}  // namespace plindo
