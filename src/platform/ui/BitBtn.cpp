/*
 * Paints a push button itself, glyph left of caption, and turns its click into a modal result.
 * Painting starts with a reflected WM_DRAWITEM: Reflected hands Draw an off-screen canvas, which
 * is then copied to the item's DC. Clicks take the way of TButtonControl, whose Click ends in
 * Clicked here.
 */
#include "platform/ui/BitBtn.h"

#include <algorithm>

#include "platform/ui/Form.h"

namespace plindo {
namespace {

constexpr int kGlyphGap = 4;
constexpr int kFocusInset = 3;

}  // namespace

TBitBtn::TBitBtn(TWinControl& parent, const TDesign& design, const Options& options)
    : TButtonControl(parent, design, BS_OWNERDRAW), FOptions(options), FGlyph(options.glyph) {
  // The transparent colour is read from the bottom left of the whole bitmap, so the normal image
  // decides it for the disabled one too.
  FGlyph.Transparent = true;
}

void TBitBtn::Clicked() {
  // On a form that is not a TForm the cast gives null, and the click just raises OnClick.
  if (auto* dialog = dynamic_cast<TForm*>(&Form())) dialog->SetModalResult(FOptions.modalResult);
  TButtonControl::Clicked();
}

LRESULT TBitBtn::WndProc(const TMessage& message) {
  switch (message.id) {
    // Draw covers the whole client area, so erasing first would merely flicker.
    case WM_ERASEBKGND: return TRUE;
    // An owner-drawn button would swallow the second of two quick clicks.
    case WM_LBUTTONDBLCLK:
      return TButtonControl::WndProc({message.window, WM_LBUTTONDOWN, message.wParam, message.lParam});
  }
  return TButtonControl::WndProc(message);
}

std::optional<LRESULT> TBitBtn::Reflected(const TMessage& message) {
  if (message.id != WM_DRAWITEM) return TButtonControl::Reflected(message);
  const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(message.lParam);
  TCanvas(item.hDC).Buffered(ClientArea(), [&](TCanvas& canvas) { Draw(canvas, item.itemState); });
  return TRUE;
}

void TBitBtn::Draw(TCanvas& canvas, UINT state) {
  const bool pushed = state & ODS_SELECTED, focused = state & ODS_FOCUS;
  RECT face = ClientArea().Rect();
  if (focused) {
    canvas.Fill(ClientArea(), clBlack);
    InflateRect(&face, -1, -1);
  }
  DrawFrameControl(canvas.Handle(), &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));

  TFont font = Font();
  if (!Enabled()) font.Color = clGrayText;
  const SIZE text = canvas.TextExtent(Caption(), font);
  // The two images share the width: a 32 by 16 bitmap holds two of 16 by 16, the disabled one
  // starting at x = 16.
  const int glyphWidth = FGlyph.Width() / 2, glyphHeight = FGlyph.Height();
  // Centres glyph, gap and text as one block: (75 - 16 - 4 - 25) / 2 = 15. A caption too wide
  // would give a negative start, so that stops at 3. `pushed` adds one pixel.
  const int left =
      std::max<int>(kFocusInset, (Bounds().width - glyphWidth - kGlyphGap - text.cx) / 2) + pushed;
  const auto top = [&](int height) { return (Bounds().height - height) / 2 + pushed; };
  canvas.StretchDraw({left, top(glyphHeight), glyphWidth, glyphHeight}, FGlyph,
                     {Enabled() ? 0 : glyphWidth, 0, glyphWidth, glyphHeight});
  canvas.Text({left + glyphWidth + kGlyphGap, top(text.cy), text.cx, text.cy}, Caption(), font,
              TAlignment::kLeft, false);

  if (!focused) return;
  // The face already shrank by 1 for the black border, so 2 more make the inset 3.
  InflateRect(&face, -kFocusInset + 1, -kFocusInset + 1);
  DrawFocusRect(canvas.Handle(), &face);
}

}  // namespace plindo
