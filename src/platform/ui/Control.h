// A component that can be seen: what windowed and windowless controls have in common.
#pragma once

#include <functional>
#include <optional>

#include "platform/ui/Canvas.h"
#include "platform/ui/Component.h"
#include "platform/ui/Cursor.h"

namespace plindo {

class TCustomForm;
class TWinControl;

using TNotifyEvent = std::function<void()>;
using TMouseEvent = std::function<void(TPoint)>;

// A control as its form lays it out.
struct TDesign {
  const char* name = "";
  // For a form, the size is that of the client area.
  TBounds bounds = {};
  const char* caption = "";
  // Without these, the control takes its parent's.
  std::optional<TColor> color = {};
  std::optional<TFont> font = {};
  bool visible = true;
  bool enabled = true;
};

class TControl : public TComponent {
 public:
  // On a form, or on a control of one; the form is the owner.
  TControl(TWinControl& parent, const TDesign& design);
  ~TControl() override;

  std::string Hint;
  TNotifyEvent OnClick, OnDblClick;
  TMouseEvent OnMouseDown, OnMouseMove, OnMouseUp;

  TWinControl* Parent() const { return FParent; }
  // The form that the control is on, or is.
  TCustomForm& Form();

  const TBounds& Bounds() const { return FBounds; }
  TBounds ClientArea() const { return {0, 0, FBounds.width, FBounds.height}; }
  void SetBounds(const TBounds& bounds);

  bool Visible() const { return FVisible; }
  void SetVisible(bool visible);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled);
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& caption);
  TColor Color() const;
  void SetColor(TColor color);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor cursor);

  const TFont& Font() const { return FFont; }
  // Gives the control a font of its own, which ends ParentFont.
  void SetFont(const TFont& font);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool follow);

  // Marks the control for repainting.
  virtual void Invalidate() = 0;
  // Paints what is marked, at once.
  virtual void Update() = 0;
  void Repaint();

  // As if the person had clicked. A dialog takes none once it has its result, or while it asks a question.
  void Click();

  void SetStringProperty(std::string_view name, const std::string& value) override;

 protected:
  enum class Change { kBounds, kVisible, kEnabled, kCaption, kColor, kCursor, kFont };

  // For a form.
  TControl(TComponent* owner, const TDesign& design);

  virtual void Changed(Change change);
  virtual void Clicked();
  virtual void MouseDown(TPoint at);
  virtual void MouseMove(TPoint at);
  // The palette that the control needs for its colours, if any.
  virtual HPALETTE Palette() const { return nullptr; }
  // The font that ParentFont follows.
  virtual std::optional<TFont> InheritedFont() const;
  void FollowParentFont();

 private:
  friend class TWinControl;
  friend class TCustomControl;

  template <class T>
  void Set(T& field, const T& value, Change change);

  TWinControl* FParent = nullptr;
  TBounds FBounds;
  std::string FCaption;
  std::optional<TColor> FColor;
  TFont FFont;
  bool FParentFont, FVisible, FEnabled;
  TCursor FCursor = crDefault;
};

// A control without a window, which its parent paints and passes the mouse to.
class TGraphicControl : public TControl {
 public:
  TGraphicControl(TWinControl& parent, const TDesign& design) : TControl(parent, design) {}

  void Invalidate() override;
  void Update() override;

 protected:
  friend class TCustomControl;

  // Both draw in the control's own coordinates.
  virtual void EraseBackground(TCanvas& canvas) { canvas.Fill(ClientArea(), Color()); }
  virtual void Paint(TCanvas& canvas) = 0;
};

}  // namespace plindo
