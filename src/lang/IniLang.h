// The current language file and its font settings, shared by every control in the process: finding a file,
// installing it, and translating forms from it.
#pragma once

#include <memory>
#include <span>

#include "lang/MemIniFile.h"
#include "platform/ui/Form.h"

namespace plindo {

inline std::shared_ptr<const TMemIniFile> gLangIni;
inline std::string gFontName;
inline int gFontSize = 0;
inline BYTE gFontCharSet = 0;

// Both answer null for a missing file and raise for an unreadable one. They set the font settings: by
// name only with a file, by locale even without one.
std::unique_ptr<TMemIniFile> OpenLangFile(const std::string& fileName);
std::unique_ptr<TMemIniFile> OpenLangFileForLocale(LCID locale);

// Both install the file and translate every open form. They never raise; after false, what was done stays.
bool LoadLanguageFile(const std::string& fileName);
// Falls back to English.
bool LoadLanguageForLocale(LCID locale);

// The library's start-up: loads the file for the calling thread's locale.
void InitializeIniLang();

// Both stop at the first value that can't be decoded, and raise.
void TranslateComponent(TComponent* component, const TMemIniFile& ini, const std::string& section);
void TranslateForms(std::span<TCustomForm* const> forms, const TMemIniFile& ini);

// From the current file, if any, and from the form's own section unless another is named. Never raises.
void TranslateForm(TCustomForm& form, const std::string& section = {});

std::string ReadLangMessage(std::string_view key, std::string_view defaultText);

// An empty value changes nothing.
void SetStrPropByName(TComponent& instance, std::string_view name, const std::string& value);

}  // namespace plindo
