/*
 * Converts between 8-bit and wide text by calling the system twice, once for the length and once
 * to fill the string, and raises when a call fails.
 */
#include "platform/com/Text.h"

#include <algorithm>

#include "platform/com/Errors.h"

namespace plindo {

std::wstring ToWide(std::string_view text, UINT codePage) {
  // The system call fails for a length of zero, so without this test an empty text would raise.
  if (text.empty()) return {};
  const auto convert = [&](std::wstring& into) {
    return Win32Check(MultiByteToWideChar(codePage, 0, text.data(), text.size(), into.data(), into.size()));
  };
  std::wstring result;
  // The string is still empty here, and a buffer size of 0 asks only for the length. No ending
  // null is counted, since the input length is explicit.
  result.resize(convert(result));
  convert(result);
  return result;
}

std::string ToAnsi(std::wstring_view text, UINT codePage) {
  if (text.empty()) return {};
  const auto convert = [&](std::string& into) {
    return Win32Check(WideCharToMultiByte(codePage, 0, text.data(), text.size(), into.data(), into.size(),
                                          nullptr, nullptr));
  };
  std::string result;
  result.resize(convert(result));
  convert(result);
  return result;
}

std::wstring ToWide(REFGUID guid) {
  // A GUID's text takes 38 characters and a null, 39 in all.
  wchar_t text[40];
  StringFromGUID2(guid, text, std::size(text));
  return text;
}

bool SameText(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  return std::ranges::equal(a, b, {}, lower, lower);
}

Bstr::Bstr(std::wstring_view text) {
  if (text.empty()) return;
  FText = SysAllocStringLen(text.data(), text.size());
  if (!FText) throw EOleSysError(E_OUTOFMEMORY);
}

}  // namespace plindo
