/*
 * Builds and compares make-believe templates, and paints images by formula. A template is a short
 * text of kind, version and finger, and Match compares what follows the kind. ToVariant and ToText
 * carry that text into a byte array and back, with "#" and the array's length standing for zero
 * padding.
 */
#include "simulator/Fingerprint.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/com/Errors.h"

namespace simulator {
namespace {

constexpr std::wstring_view kRegistration = L"reg/", kVerification = L"ver/";

// Without a "#" find gives npos, and substr then keeps the whole text.
std::wstring_view Unpadded(std::wstring_view text) { return text.substr(0, text.find(L'#')); }

}  // namespace

// Any version but "9" is written as 10.
std::wstring TemplateText(TemplateKind kind, std::wstring_view version, char finger) {
  if (!finger) return {};
  return std::wstring(kind == TemplateKind::kRegistration ? kRegistration : kVerification) +
         (version == L"9" ? L"9/" : L"10/") + static_cast<wchar_t>(finger);
}

bool IsTemplate(std::wstring_view text) {
  return text.starts_with(kRegistration) || text.starts_with(kVerification);
}

// "reg/9/A" matches "ver/9/A#2048", as both come down to "9/A"; "ver/10/A" differs in version.
bool Match(std::wstring_view registration, std::wstring_view verification) {
  return registration.starts_with(kRegistration) && verification.starts_with(kVerification) &&
         Unpadded(registration).substr(kRegistration.size()) ==
             Unpadded(verification).substr(kVerification.size());
}

_variant_t ToVariant(std::wstring_view text, size_t length) {
  text = Unpadded(text);
  _variant_t value;
  value.parray = plindo::Win32Check(SafeArrayCreateVector(VT_UI1, 0, std::max(text.size(), length)));
  // Set only once the array exists, so that a failure above leaves an empty variant to destroy.
  value.vt = VT_ARRAY | VT_UI1;
  std::ranges::copy(text, static_cast<BYTE*>(value.parray->pvData));
  return value;
}

std::wstring ToText(const VARIANT& value) {
  if (value.vt == (VT_VARIANT | VT_BYREF)) return ToText(*value.pvarVal);
  if (value.vt != (VT_ARRAY | VT_UI1) || !value.parray) return {};
  const auto* bytes = static_cast<const BYTE*>(value.parray->pvData);
  const size_t length = value.parray->rgsabound[0].cElements;
  // Stops at the first zero: "reg/9/A" in ten bytes comes back as "reg/9/A#10".
  const std::wstring text(bytes, std::find(bytes, bytes + length, 0));
  return text.size() == length ? text : text + L"#" + std::to_wstring(length);
}

void PaintRidges(HDC dc, const RECT& area, char finger, bool poor) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return;
  // A whorl, whose core, slant and winding depend on the finger.
  const float coreX = width * (0.38f + 0.08f * (finger % 4)), coreY = height * (0.36f + 0.1f * (finger % 3));
  const float slant = 0.2f * (finger % 5 - 2), winding = finger % 2 + 1;
  std::vector<RGBQUAD> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float dy = (y - coreY) * 0.72f, dx = x - coreX + slant * dy, angle = std::atan2(dy, dx);
      const float radius = std::sqrt(dx * dx + dy * dy);
      const float ridge = std::sin(radius * (1.05f + 0.05f * std::sin(3 * angle + finger)) + winding * angle);
      // Both ranges fit a byte: 166 to 214 when poor, 50 to 240 otherwise.
      const auto grey = static_cast<BYTE>(poor ? 190 + 24 * ridge : 145 + 95 * ridge);
      pixels.push_back({grey, grey, grey, 0});
    }
  }
  // The negative height puts the top row first, as the loop wrote it.
  const BITMAPINFO info{{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, {}};
  SetDIBitsToDevice(dc, area.left, area.top, width, height, 0, 0, 0, height, pixels.data(), &info,
                    DIB_RGB_COLORS);
}

}  // namespace simulator
