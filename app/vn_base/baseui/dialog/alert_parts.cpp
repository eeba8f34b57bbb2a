/*
 * Turns the alert options into ready pieces: the header glyph, the close box, and the option sets
 * for the footer's buttons and checkbox. The option functions make no widgets; a footer calls them
 * each time it applies its options and hands the results to widgets it keeps. Theme colours are
 * read at the moment of the call, so a result goes stale when the theme changes and must be made
 * again.
 */
#include "dialog/alert_parts_p.h"

#include <QtWidgets/QHBoxLayout>

#include "icon/glyph_icon.h"
#include "k_color.h"
#include "kit/kit_interaction.h"
#include "kit/kit_router.h"
#include "kit/kit_theme.h"

namespace vn::kit::alert {

namespace {
// The icon size of the toolkit's icon theme.
constexpr double kHeadGlyphSize = 24;
}  // namespace

GlyphIcon* makeHeadGlyph(const std::optional<PexaIconData>& iconData, std::optional<Level> level,
                         std::optional<QColor> iconColor, QWidget* parent) {
  if (!iconData && !level) return nullptr;
  // With a glyph but no level this is the danger style, so a custom glyph without iconColor takes
  // the danger colour.
  const IconStyle style = iconStyleOfLevel(level);
  return new GlyphIcon({.icon = iconData.value_or(style.icon), .size = kHeadGlyphSize,
                        .color = iconColor.value_or(style.color)},
                       parent);
}

CloseBox::CloseBox(std::optional<QColor> color, std::function<void()> onTap, QWidget* parent) : QWidget(parent) {
  setFixedSize(20, 20);
  setCursor(Qt::PointingHandCursor);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _glyph = new GlyphIcon({.icon = PexaIconData(59068), .size = 12, .color = color}, this);
  // The box, not the glyph, handles taps: without this a press on the glyph would be delivered to
  // the glyph first.
  _glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(_glyph, 0, Qt::AlignCenter);
  _interaction = new KitInteraction(this, {.takesTaps = true});
  _interaction->onTap = std::move(onTap);
}

void CloseBox::setColor(std::optional<QColor> color) { _glyph->setColor(color); }

void closeDialogFrom(const QWidget* context, bool isRouterMode) {
  if (isRouterMode) {
    popKitRoute(context);
  } else {
    maybePopKitNavigator(context);
  }
}



// `themed` supplies bg4 when no bgColor is set. An unset label becomes an empty string; leaving
// the button out is up to the caller.
PexaButtonOptions cancelButtonOptions(const FooterButtons& buttons, const QWidget* themed) {
  return {.showFocusRing = true,
          .backgroundColor = buttons.bgColor.value_or(vn::kit::theme(themed).bg4),
          .height = 44,
          .text = buttons.cancelText.value_or(QString()),
          .textColor = Qt::white,
          .focusBorderColor = KColor::darkPexablueDisabled(),
          .themeColor = buttons.cancelBtnThemeColor,
          .radius = 6,
          .size = BtnSize::middle,
          .type = buttons.cancelBtnType,
          .onTap = buttons.cancelCallback,
          .disabled = false};
}

// Takes no widget because none of its colours come from the theme.
PexaButtonOptions sureButtonOptions(const FooterButtons& buttons) {
  return {.showFocusRing = true,
          .height = 44,
          .text = buttons.sureText.value_or(QString()),
          .textColor = Qt::white,
          .focusBorderColor = KColor::darkPexablueDisabled(),
          .focusColor = QColor::fromRgba(0xFF3773F5),
          .themeColor = buttons.sureBtnThemeColor,
          .radius = 6,
          .size = BtnSize::middle,
          .type = buttons.sureBtnType,
          .onTap = buttons.sureCallback,
          .disabled = buttons.sureBtnDisabled};
}

// onToggle carries no value: the owner flips its own copy and passes it back in as `value`.
PexaCheckbox::Options dontRemindOptions(bool value, const std::optional<QString>& text, const QWidget* themed,
                                        std::function<void()> onToggle) {
  return {.value = value,
          .onChanged = std::move(onToggle),
          .text = text.value_or(QString()),
          .textColor = vn::kit::theme(themed).text1};
}

}  // namespace vn::kit::alert
