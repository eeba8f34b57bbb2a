/*
 * Turns a button's options, colour theme and state into the three colours it paints. initColor()
 * makes the theme's base set, and pexaButtonLook() asks fillOf(), borderOf() and labelOf() for one
 * colour each under the same state. These three branch on the type and hand pick() its candidates
 * in the order normal, hover, active, focus, disabled. Where a candidate has a fallback chain, the
 * owner's options come first and the theme or palette colour last.
 */
#include "pexa_button_colors.h"

#include "k_color.h"
#include "pexa_theme_extension.h"

using vn::kit::KitState;
using vn::kit::pick;

namespace {

QColor rgb(QRgb value) { return QColor::fromRgba(value); }

// The first candidate that is set.
QColor first(std::optional<QColor> a, const QColor& b) { return a.value_or(b); }
// Callers put the more specific option first: a hover border colour that is set wins over the
// hover colour, which wins over the theme's.
QColor first(std::optional<QColor> a, std::optional<QColor> b, const QColor& c) { return a.value_or(b.value_or(c)); }

// The primary type does not read backgroundColor here; it can arrive only through s.defaultColor,
// as initColor() sets it. The border type keeps one fill in all states, transparent when no
// background is given.
QColor fillOf(const PexaButtonOptions& o, const PexaButtonStateColors& s, const PexaThemeExtension& t, KitState st) {
  const QColor background = o.backgroundColor.value_or(Qt::transparent);
  switch (o.type) {
    case BtnType::primary:
      return pick<QColor>(st, first(o.color, s.defaultColor), first(o.hoverColor, s.hoverColor),
                          first(o.activeColor, s.activeColor), first(o.focusColor, s.focusColor),
                          first(o.disabledColor, s.disabledColor));
    case BtnType::border:
      return background;
    case BtnType::noborder:
      return pick<QColor>(st, background, t.fill2, t.fill3, t.fill2, background);
    case BtnType::general:
      return pick<QColor>(st, background, background, background, background, t.fill1);
  }
  // Every enumerator returns above, so this serves only a value outside the enum.
  return background;
}

QColor borderOf(const PexaButtonOptions& o, const PexaButtonStateColors& s, const PexaThemeExtension& t, KitState st) {
  const QColor none = Qt::transparent;
  switch (o.type) {
    case BtnType::primary:
      // Transparent, though the border still takes its pixel in the layout; only the focus state
      // can colour it, when focusBorderColor or focusColor is set.
      return pick<QColor>(st, none, none, none, first(o.focusBorderColor, o.focusColor, none), none);
    case BtnType::border:
      return pick<QColor>(st, first(o.borderColor, o.color, s.defaultColor),
                          first(o.hoverBorderColor, o.hoverColor, s.hoverColor),
                          first(o.activeBorderColor, o.activeColor, s.activeColor),
                          first(o.focusBorderColor, o.focusColor, s.focusColor),
                          first(o.disabledBorderColor, o.disabledColor, s.disabledColor));
    case BtnType::noborder:
      // The same palette roles as in fillOf(), so under hover, press and focus the border merges
      // with the fill.
      return pick<QColor>(st, none, t.fill2, t.fill3, t.fill2, none);
    case BtnType::general:
      return pick<QColor>(st, first(o.borderColor, o.color, t.border2),
                          first(o.hoverBorderColor, o.hoverColor, s.hoverColor),
                          first(o.activeBorderColor, o.activeColor, s.activeColor),
                          first(o.focusBorderColor, o.color, s.defaultColor),
                          first(o.disabledBorderColor, o.disabledColor, t.border2));
  }
  return none;
}

QColor labelOf(const PexaButtonOptions& o, const PexaButtonStateColors& s, const PexaThemeExtension& t, KitState st) {
  switch (o.type) {
    case BtnType::primary:
      return pick<QColor>(st, o.textColor, first(o.hoverTextColor, o.textColor), first(o.activeTextColor, o.textColor),
                          first(o.focusTextColor, o.textColor), first(o.disabledTextColor, o.textColor));
    case BtnType::border:
      // Here color gives the resting label and textColor is not read. It does not carry over to
      // the other states: with only color set, to green, label and border are green at rest and
      // take s.hoverColor under the pointer.
      return pick<QColor>(st, first(o.color, s.defaultColor), first(o.hoverTextColor, o.hoverColor, s.hoverColor),
                          first(o.activeTextColor, o.activeColor, s.activeColor),
                          first(o.focusTextColor, o.focusColor, s.focusColor),
                          first(o.disabledTextColor, o.disabledColor, s.disabledColor));
    case BtnType::noborder:
      // The label keeps the theme colour while only the fill answers the pointer.
      return pick<QColor>(st, first(o.color, s.defaultColor), first(o.hoverTextColor, o.hoverColor, s.defaultColor),
                          first(o.activeTextColor, o.activeColor, s.defaultColor),
                          first(o.focusTextColor, o.focusColor, s.defaultColor),
                          first(o.disabledTextColor, o.disabledColor, s.disabledColor));
    case BtnType::general:
      return pick<QColor>(st, first(o.color, t.text1), first(o.hoverTextColor, o.hoverColor, s.hoverColor),
                          first(o.activeTextColor, o.activeColor, s.activeColor),
                          first(o.focusTextColor, o.focusColor, s.focusColor),
                          first(o.disabledTextColor, o.disabledColor, t.text5));
  }
  return o.textColor;
}

}  // namespace

double btnFontSize(BtnSize size) { return size == BtnSize::xLarge ? 16 : size == BtnSize::mini ? 12 : 14; }

// QMargins takes left, top, right, bottom. The border is not included: the middle size adds 5 + 5
// + 2 = 12 pixels to the content height.
QMargins btnPadding(BtnSize size) {
  switch (size) {
    case BtnSize::xLarge:
      return {24, 11, 24, 11};
    case BtnSize::large:
      return {20, 7, 20, 7};
    case BtnSize::middle:
      return {16, 5, 16, 5};
    case BtnSize::small:
      return {16, 3, 16, 3};
    case BtnSize::mini:
      return {12, 2, 12, 2};
  }
  return {16, 5, 16, 5};
}

PexaButtonStateColors PexaButtonStateColors::initColor(const PexaButtonOptions& options) {
  if (options.themeColor == BtnThemeColor::red) {
    return {rgb(KColor::kRed), rgb(0xFFE1597F), rgb(0xFFB9244C), rgb(0xFFE1597F), KColor::pexaredDisabled()};
  }
  // backgroundColor replaces only the resting colour, and only when themeColor is set to blue; an
  // unset themeColor gives kBlue. The other four colours are the same either way.
  const QColor normal = options.themeColor == BtnThemeColor::blue ? options.backgroundColor.value_or(rgb(KColor::kBlue))
                                                                   : rgb(KColor::kBlue);
  return {normal, rgb(KColor::kBlueHover), rgb(KColor::kBluePressed), rgb(KColor::kBlueHover),
          KColor::buttonDisabledPrimaryColor()};
}

PexaButtonLook pexaButtonLook(const PexaButtonOptions& options, const PexaButtonStateColors& colors,
                              const PexaThemeExtension& theme, KitState state) {
  return {fillOf(options, colors, theme, state), borderOf(options, colors, theme, state),
          labelOf(options, colors, theme, state)};
}
