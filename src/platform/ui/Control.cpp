/*
 * Holds the properties that controls share and tells the derived class when one changes. Most
 * setters go through Set, which stores a value only if it differs and then calls the virtual
 * Changed; by default that marks the control for repainting. Colour is looked up through the
 * parents at each call, whereas a parent's font is copied and has to be followed. Click asks the
 * form for permission before Clicked raises OnClick.
 */
#include "platform/ui/Control.h"

#include "platform/com/Text.h"
#include "platform/ui/Form.h"

namespace plindo {

TControl::TControl(TComponent* owner, const TDesign& design)
    : TComponent(owner, design.name),
      FBounds(design.bounds),
      FCaption(design.caption),
      FColor(design.color),
      FFont(design.font.value_or(TFont{})),
      FParentFont(false),
      FVisible(design.visible),
      FEnabled(design.enabled) {}

// The form becomes the owner, while the parent lists the control in creation order. The parent
// must already be on a form.
TControl::TControl(TWinControl& parent, const TDesign& design) : TControl(&parent.Form(), design) {
  FParent = &parent;
  FParentFont = !design.font;
  if (FParentFont) FFont = parent.Font();
  parent.FControls.push_back(this);
}

TControl::~TControl() {
  if (FParent) FParent->RemoveControl(*this);
}

// Climbs to the control without a parent, which must be a TCustomForm: the cast is not checked.
TCustomForm& TControl::Form() { return FParent ? FParent->Form() : static_cast<TCustomForm&>(*this); }

template <class T>
void TControl::Set(T& field, const T& value, Change change) {
  if (field == value) return;
  field = value;
  Changed(change);
}

void TControl::SetBounds(const TBounds& bounds) {
  if (bounds == FBounds) return;
  // Marks the old place while FBounds still holds it; Changed then marks the new one.
  Invalidate();
  FBounds = bounds;
  Changed(Change::kBounds);
}

void TControl::SetVisible(bool visible) { Set(FVisible, visible, Change::kVisible); }

void TControl::SetEnabled(bool enabled) { Set(FEnabled, enabled, Change::kEnabled); }

void TControl::SetCaption(const std::string& caption) { Set(FCaption, caption, Change::kCaption); }

TColor TControl::Color() const { return FColor ? *FColor : FParent ? FParent->Color() : clBtnFace; }

// From here on the control has a colour of its own and no longer takes its parent's.
void TControl::SetColor(TColor color) { Set(FColor, std::optional(color), Change::kColor); }

void TControl::SetCursor(TCursor cursor) { Set(FCursor, cursor, Change::kCursor); }

void TControl::SetFont(const TFont& font) {
  // Done before the comparison, so even an equal font ends ParentFont.
  FParentFont = false;
  Set(FFont, font, Change::kFont);
}

void TControl::SetParentFont(bool follow) {
  // Turning it on takes the parent's font at once; turning it off keeps the current one.
  FParentFont = follow;
  FollowParentFont();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::Click() {
  if (Form().TakesClicks()) Clicked();
}

void TControl::SetStringProperty(std::string_view name, const std::string& value) {
  if (SameText(name, "Caption")) SetCaption(value);
  if (SameText(name, "Hint")) Hint = value;
}

void TControl::Changed(Change change) {
  if (change != Change::kCursor) Invalidate();
}

void TControl::Clicked() {
  if (OnClick) OnClick();
}

void TControl::MouseDown(TPoint at) {
  if (OnMouseDown) OnMouseDown(at);
}

void TControl::MouseMove(TPoint at) {
  if (OnMouseMove) OnMouseMove(at);
}

std::optional<TFont> TControl::InheritedFont() const {
  if (!FParent) return {};
  return FParent->Font();
}

void TControl::FollowParentFont() {
  if (!FParentFont) return;
  // Raises Changed only if the font really differs.
  if (const auto font = InheritedFont()) Set(FFont, *font, Change::kFont);
}

void TGraphicControl::Invalidate() { Parent()->InvalidateArea(Bounds()); }

void TGraphicControl::Update() { Parent()->Update(); }

}  // namespace plindo
