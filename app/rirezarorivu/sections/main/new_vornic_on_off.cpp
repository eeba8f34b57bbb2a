/*
 * Draws a fixed-size text and arrow by hand and leaves the pointer handling to a KitInteraction.
 * Its change signal triggers a repaint, paintEvent reads the hover state back from it to choose
 * the colour, and its tap runs the callback given to the constructor. The tooltip and the painted
 * label both take their wording from text().
 */
#include "new_vornic_on_off.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include "app_localizations.h"
#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "kit/kit_interaction.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "tooltip/kit_hover_tooltip.h"

using namespace Qt::StringLiterals;

NewVornicOnOff::NewVornicOnOff(std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
  setObjectName(u"newVornicOnOff"_s);
  setFixedSize(kWidth, kHeight);
  _interaction = new vn::kit::KitInteraction(this, {});
  _interaction->onTap = [this] {
    // Calling an empty std::function throws, so a null callback makes the tap do nothing.
    if (_onTap) _onTap();
  };
  // QWidget::update is overloaded; qOverload<>() picks the version without arguments.
  connect(_interaction, &vn::kit::KitInteraction::changed, this, qOverload<>(&QWidget::update));
  // The text in the language in effect at each show: a live switch leaves this widget in place.
  _tooltip = new vn::kit::KitHoverTooltip(
      this, {.message = text(),
             .waitMs = 200,
             .refresh = [](const QWidget* target, vn::kit::KitHoverTooltip::Options& tooltip) {
               tooltip.message = static_cast<const NewVornicOnOff*>(target)->text();
             }});
}

NewVornicOnOff::~NewVornicOnOff() = default;

bool NewVornicOnOff::isHovered() const { return _interaction->hovered(); }

QString NewVornicOnOff::text() const { return getLocalizations(this).classicVersion(); }

QSize NewVornicOnOff::sizeHint() const { return {kWidth, kHeight}; }

void NewVornicOnOff::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& theme = vn::kit::theme(this);
  const QColor color = isHovered() ? theme.primary : theme.text1;
  constexpr double glyph = 13;
  const QFont font = vn::kit::font(this, 12);
  const QFontMetricsF metrics(font);
  // The text gets at most 56 - 13 = 43 px; a longer translation is elided so that the arrow still
  // fits.
  const QString shown = metrics.elidedText(text(), Qt::ElideRight, width() - glyph);
  const double textWidth = std::min(metrics.horizontalAdvance(shown), width() - glyph);
  // Text and arrow are centred as one block: a 30 px text gives left = (56 - 30 - 13) / 2 = 6.5,
  // and the arrow starts at 36.5.
  const double left = (width() - textWidth - glyph) / 2;
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(QRectF(left, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
  PexaIconFonts::paint(painter, QRectF(left + textWidth, (height() - glyph) / 2, glyph, glyph), PexaIconData(kGlyph), color);
}
