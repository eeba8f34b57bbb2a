/*
 * Shows one icon button whose menu offers switching everything on or off, and hands the choice to
 * the caller's callbacks. The enabled flag in the options decides the glyph's colour, whether a
 * tap is wired and whether the menu may open. A change of that flag replaces the button and its
 * tooltip instead of updating them.
 */
#include "powerboard_all_power_nav_icon_widget.h"

#include <QtWidgets/QHBoxLayout>

#include "app_localizations.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icon_data.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "pop_menu/pexa_pop_menu_mgr.h"
#include "tooltip/kit_hover_tooltip.h"

using namespace Qt::Literals::StringLiterals;

PowerboardAllPowerNavIconWidget::PowerboardAllPowerNavIconWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"powerboardAllPowerNavIcon"_s);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  const AppLocalizations& texts = getLocalizations(this);
  setAccessibleName(texts.hwPowerAllOn() + u" / "_s + texts.hwPowerAllOff());
  // Needs the layout and the accessible name set above, since the button joins the first and
  // copies the second, also as tooltip text.
  rebuild();
}

void PowerboardAllPowerNavIconWidget::setIconEnabled(bool enabled) {
  if (enabled == _options.enabled) return;
  _options.enabled = enabled;
  rebuild();
}

void PowerboardAllPowerNavIconWidget::rebuild() {
  if (_button) {
    layout()->removeWidget(_button);
    _button->hide();
    // Deferred, because a rebuild may be reached while the old button is still handling an event.
    _button->deleteLater();
  }
  const bool enabled = _options.enabled;
  GlyphIcon::Options glyph;
  glyph.icon = PexaIconData(kPowerGlyph);
  glyph.size = 18;
  glyph.themeColor = [enabled](const PexaThemeExtension& colors) { return enabled ? colors.text1 : colors.text5; };
  PexaIconButton::Options options;
  options.icon = new GlyphIcon(glyph);
  options.size = 32;
  if (enabled) {
    options.onTap = [this] { _showMenu(); };
  }
  _button = new PexaIconButton(options, this);
  _button->setObjectName(u"powerboardAllPowerButton"_s);
  _button->setAccessibleName(accessibleName());
  _button->setEnabled(enabled);
  layout()->addWidget(_button);
  vn::kit::KitHoverTooltip::Options tip;
  tip.message = accessibleName();
  tip.waitMs = kTooltipWaitMs;
  _tooltip = new vn::kit::KitHoverTooltip(_button, tip);
}

void PowerboardAllPowerNavIconWidget::_showMenu() {
  // The method is public, so it checks the flag itself and does not rely on the missing tap.
  if (!_options.enabled) return;
  const AppLocalizations& texts = getLocalizations(this);
  PexaPopMenuShowOptions<int> menu;
  menu.items = {{.id = u"hwPowerAllOn"_s, .title = texts.hwPowerAllOn(), .value = 1},
                {.id = u"hwPowerAllOff"_s, .title = texts.hwPowerAllOff(), .value = 0}};
  // The callbacks are copied instead of capturing this, so a choice does not depend on the widget
  // still existing.
  menu.callback = [on = _options.onAllOn, off = _options.onAllOff](int, const PexaPopMenuItem<int>& item) {
    // Tests that a value is present, not that it is non-zero: 0 is the value of the off entry.
    if (!item.value) return;
    if (*item.value == 1 && on) on();
    if (*item.value == 0 && off) off();
  };
  menu.position = _options.position;
  PexaPopMenuMgr::showMenu(window(), _button, std::move(menu));
}
