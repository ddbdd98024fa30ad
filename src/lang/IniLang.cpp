// Finding and installing a language file. Translation is in Translate.cpp.
#include "lang/IniLang.h"

#include "platform/System.h"
#include "platform/com/Errors.h"

namespace plindo {
namespace {

constexpr LCID kEnglish = 1033;
constexpr LCID kChineseTaiwan = 1028;
constexpr LCID kChinesePrc = 2052;

struct FontSettings {
  const char* name;
  int size;
  BYTE charSet;
};

constexpr FontSettings kWesternFont{"MS Sans Serif", 8, DEFAULT_CHARSET};

FontSettings FontForLocale(LCID locale) {
  switch (locale) {
    case kChineseTaiwan: return {"MingLiU", 9, CHINESEBIG5_CHARSET};
    case kChinesePrc: return {"宋体", 9, GB2312_CHARSET};
    default: return kWesternFont;
  }
}

// The defaults go in first, so the settings are complete without a file. With one, each setting is
// overridden separately, and a missing or malformed entry keeps its default.
void SetFontSettings(const FontSettings& defaults, const TMemIniFile* ini) {
  constexpr char kSection[] = "LanguageOptions";
  gFontName = defaults.name;
  gFontSize = defaults.size;
  gFontCharSet = defaults.charSet;
  if (!ini) return;
  gFontName = ini->ReadString(kSection, "FontName").value_or(defaults.name);
  gFontSize = ini->ReadInteger(kSection, "FontSize").value_or(defaults.size);
  gFontCharSet = static_cast<BYTE>(ini->ReadInteger(kSection, "FontCharSet").value_or(defaults.charSet));
}

std::unique_ptr<TMemIniFile> OpenIfPresent(const std::string& path) {
  return FileExists(path) ? std::make_unique<TMemIniFile>(ReadWholeFile(path)) : nullptr;
}

// The full language code is tried before its first two letters, and the host's own name before the
// common one. For app.exe and ENU the order is app.ENU, murvel.ENU, app.EN, murvel.EN.
std::unique_ptr<TMemIniFile> OpenFirstCandidate(const std::string& language) {
  if (language.empty()) return nullptr;
  constexpr size_t kExtensionLength = 3;
  const std::string host = HostProgramPath();
  // Cuts a three-letter extension but keeps the dot, so "app.exe" becomes "app.".
  const std::string stems[] = {host.substr(0, host.size() - kExtensionLength),
                               HostProgramFolder() + "murvel."};
  for (const std::string& extension : {language, language.substr(0, 2)}) {
    for (const std::string& stem : stems) {
      if (auto ini = OpenIfPresent(stem + extension)) return ini;
    }
  }
  return nullptr;
}

// Opens, installs and translates within one guard, so that a failure at any of these steps becomes
// the answer false.
template <class Open>
bool Load(Open open) {
  const HRESULT status = Guarded([&] {
    // This reference keeps the file alive during translation even if another load replaces
    // gLangIni meanwhile.
    const std::shared_ptr<const TMemIniFile> ini = open();
    if (!ini) return S_FALSE;
    // Installed before translating, so the new file stays current even if a form then fails.
    gLangIni = ini;
    // A host that hears of a control's new font may create or release controls, or load another file.
    const std::vector<TCustomForm*> forms = TCustomForm::OpenForms();
    // Holds a reference to each form, without which the plain pointers in `forms` could dangle
    // before TranslateForms is done.
    std::vector<ComPtr<IUnknown>> alive;
    for (const TCustomForm* form : forms) alive.push_back(form->Identity());
    TranslateForms(forms, *ini);
    return S_OK;
  });
  // S_FALSE, the answer for a missing file, is a success code too, so SUCCEEDED would not do here.
  return status == S_OK;
}

}  // namespace

std::unique_ptr<TMemIniFile> OpenLangFile(const std::string& fileName) {
  // A bare name is looked for in the host program's folder. One with a backslash is used as it
  // stands.
  auto ini = OpenIfPresent(fileName.find('\\') == fileName.npos ? HostProgramFolder() + fileName : fileName);
  if (ini) SetFontSettings(kWesternFont, ini.get());
  return ini;
}

std::unique_ptr<TMemIniFile> OpenLangFileForLocale(LCID locale) {
  auto ini = OpenFirstCandidate(AbbreviatedLanguageName(locale));
  SetFontSettings(FontForLocale(locale), ini.get());
  return ini;
}

bool LoadLanguageFile(const std::string& fileName) {
  return Load([&] { return OpenLangFile(fileName); });
}

bool LoadLanguageForLocale(LCID locale) {
  return Load([&] {
    auto ini = OpenLangFileForLocale(locale);
    // The second call also sets the fonts for English, replacing those just set for the locale
    // that has no file.
    return ini ? std::move(ini) : OpenLangFileForLocale(kEnglish);
  });
}

void InitializeIniLang() {
  const LCID locale = GetThreadLocale();
  LoadLanguageForLocale(locale ? locale : kEnglish);
}

}  // namespace plindo
