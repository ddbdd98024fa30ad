// Applying a language file to forms and messages.
#include "lang/Escapes.h"
#include "lang/IniLang.h"
#include "platform/ui/ItemComponents.h"

namespace plindo {
namespace {

// Works on a copy, so whatever else the font holds carries over. An empty gFontName keeps the
// control's own face, while size and character set are replaced in every case.
void ApplyFontSettings(TControl& control) {
  TFont font = control.Font();
  if (!gFontName.empty()) font.Name = gFontName;
  font.SetSize(gFontSize);
  font.Charset = gFontCharSet;
  control.SetFont(font);
}

// The keys of one component: its prefix, a dot, and a property.
class ComponentKeys {
 public:
  // The section is kept by reference and must outlive this object. The prefix is copied, since
  // callers pass temporaries: "Form1.Button1" is stored as "Form1.Button1." and with "Caption"
  // gives the key "Form1.Button1.Caption".
  ComponentKeys(const TMemIniFile& ini, const std::string& section, const std::string& prefix)
      : FIni(ini), FSection(section), FPrefix(prefix + ".") {}

  std::optional<std::string_view> Raw(const std::string& property) const {
    return FIni.ReadString(FSection, FPrefix + property);
  }

  void ApplyProperty(TComponent& component, const std::string& property) const {
    if (const auto value = Raw(property)) SetStrPropByName(component, property, DecodeEscapes(*value));
  }

  // Indexes count from zero, as in "Caption[0]". The text is taken as it stands, without
  // DecodeEscapes, and a missing key leaves the old one.
  void ApplyItem(std::string& text, const std::string& property, size_t index) const {
    if (const auto value = Raw(property + "[" + std::to_string(index) + "]")) text = *value;
  }

  void ApplyItems(std::vector<std::string>& texts, const std::string& property) const {
    for (size_t i = 0; i < texts.size(); ++i) ApplyItem(texts[i], property, i);
  }

  // Nodes are numbered in tree order.
  void ApplyNodes(std::vector<TTreeNode>& nodes, size_t& next) const {
    // The counter is shared through the recursion, so a node's children are numbered before its
    // next sibling: A with children B and C, then D, read items[0] to items[3]. A node without a
    // key still uses up its number.
    for (TTreeNode& node : nodes) {
      ApplyItem(node.Text, "items", next++);
      ApplyNodes(node.Children, next);
    }
  }

  void ApplyLines(std::vector<std::string>& lines, const std::string& property) const {
    const auto value = Raw(property);
    if (!value) return;
    // Decoded before it is split, so a line break that comes out of an escape separates lines too.
    // The string needs a name because `rest` is only a view of it.
    const std::string text = DecodeEscapes(*value);
    lines.clear();
    for (std::string_view rest = text; !rest.empty();) lines.emplace_back(TakeLine(rest));
  }

 private:
  const TMemIniFile& FIni;
  const std::string& FSection;
  const std::string FPrefix;
};

void TranslateChild(TComponent& child, const ComponentKeys& keys) {
  if (auto* control = dynamic_cast<TControl*>(&child); control && !control->ParentFont()) {
    ApplyFontSettings(*control);
  }
  keys.ApplyProperty(child, "Caption");
  keys.ApplyProperty(child, "Hint");

  if (auto* list = dynamic_cast<TListView*>(&child)) {
    keys.ApplyItems(list->ColumnCaptions, "Caption");
  } else if (auto* tree = dynamic_cast<TTreeView*>(&child)) {
    size_t next = 0;
    keys.ApplyNodes(tree->Items, next);
  } else if (auto* dataSet = dynamic_cast<TDataSet*>(&child)) {
    keys.ApplyItems(dataSet->DisplayLabels, "DisplayLabel");
  } else if (auto* navigator = dynamic_cast<TDBNavigator*>(&child)) {
    keys.ApplyLines(navigator->Hints, "Hints");
  } else {
    for (const char* property : {"DataField", "Filter", "Title", "DialogTitle"}) {
      keys.ApplyProperty(child, property);
    }
  }
}

}  // namespace

// The component's own caption goes by its name, its children's keys by the section. With section
// "Main" and a form Form1, [Main] holds "Form1.Caption" and "Main.Button1.Caption". Only direct
// children are visited.
void TranslateComponent(TComponent* component, const TMemIniFile& ini, const std::string& section) {
  if (!component) return;
  if (auto* dialog = dynamic_cast<TForm*>(component)) dialog->Scaled = false;
  if (auto* control = dynamic_cast<TControl*>(component)) ApplyFontSettings(*control);
  ComponentKeys(ini, section, component->Name()).ApplyProperty(*component, "Caption");
  for (TComponent* child : component->Components()) {
    TranslateChild(*child, ComponentKeys(ini, section, section + "." + child->Name()));
  }
}

void TranslateForms(std::span<TCustomForm* const> forms, const TMemIniFile& ini) {
  for (TCustomForm* form : forms) TranslateComponent(form, ini, form->Name());
}

// Guarded's result is dropped: an error ends the translation quietly, and what was already
// translated stays so.
void TranslateForm(TCustomForm& form, const std::string& section) {
  if (gLangIni)
    Guarded([&] { TranslateComponent(&form, *gLangIni, section.empty() ? form.Name() : section); });
}

std::string ReadLangMessage(std::string_view key, std::string_view defaultText) {
  if (!gLangIni) return std::string(defaultText);
  return DecodeEscapes(gLangIni->ReadString("MSGResource", key).value_or(defaultText));
}

// An empty value counts as no translation, so a language file can't blank a property this way.
void SetStrPropByName(TComponent& instance, std::string_view name, const std::string& value) {
  if (!value.empty()) instance.SetStringProperty(name, value);
}

}  // namespace plindo
