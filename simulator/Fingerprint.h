// The simulator's make-believe fingerprints: their images and their templates.
#pragma once

#include <string>

#include "platform/com/Com.h"

namespace simulator {

enum class TemplateKind { kRegistration, kVerification };

// Such as "reg/9/A": it differs by kind, version and finger, so that no mix-up goes unnoticed.
std::wstring TemplateText(TemplateKind kind, std::wstring_view version, char finger);
bool IsTemplate(std::wstring_view text);
bool Match(std::wstring_view registration, std::wstring_view verification);

// A template's variant form is an array of its text's bytes, which may be padded with zeros. The text of
// a padded one ends in "#" and its length; that of any other variant is empty.
_variant_t ToVariant(std::wstring_view text, size_t length = 0);
std::wstring ToText(const VARIANT& value);

// Ridges that differ by finger; a poor image is smudged.
void PaintRidges(HDC dc, const RECT& area, char finger, bool poor);

}  // namespace simulator
