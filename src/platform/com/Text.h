// 8-bit text, wide text and automation strings, and the conversions between them.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/com/Com.h"

namespace plindo {

std::wstring ToWide(std::string_view text, UINT codePage = CP_THREAD_ACP);
std::string ToAnsi(std::wstring_view text, UINT codePage = CP_THREAD_ACP);
std::wstring ToWide(REFGUID guid);

// Compares without regard to the case of ASCII letters.
bool SameText(std::string_view a, std::string_view b);

// A null BSTR is the empty text.
inline std::wstring_view View(BSTR text) { return {text, SysStringLen(text)}; }

// The sole owner of a BSTR; the empty text is held as null. _bstr_t shares its buffer between copies,
// which rules it out as an in-and-out argument, and can't give up an empty string.
class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(std::wstring_view text);
  Bstr(Bstr&& other) noexcept : FText(other.Detach()) {}
  Bstr& operator=(Bstr other) noexcept {
    std::swap(FText, other.FText);
    return *this;
  }
  ~Bstr() { SysFreeString(FText); }

  BSTR Get() const { return FText; }
  // For a callee to fill or replace.
  BSTR* Address() { return &FText; }
  BSTR Detach() { return std::exchange(FText, nullptr); }

  operator std::wstring_view() const { return View(FText); }
  bool operator==(std::wstring_view other) const { return View(FText) == other; }

 private:
  BSTR FText = nullptr;
};

}  // namespace plindo
