/*
 * Turns the flags and callbacks in the options into a fixed-height row of entries and paints the
 * bar behind them. The entries are chosen once, in the constructor, so a change of flags needs a
 * new toolbar. The list widget keeps the items, and labels() reads them back from there.
 */
#include "powerboard_bottom_toolbar.h"

#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "detail_frame_widgets.h"
#include "icon/pexa_icon_data.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"

using namespace Qt::Literals::StringLiterals;

PowerboardBottomToolbar::PowerboardBottomToolbar(Options options, QWidget* parent) : QWidget(parent) {
  setObjectName(u"powerboardBottomToolbar"_s);
  setFixedHeight(kHeight);
  const AppLocalizations& texts = getLocalizations(this);
  QList<DetailTabItem> items;
  // Entries appear in the order of the calls below, and a hidden one leaves no gap because it is
  // never appended.
  auto add = [&items](bool shown, int glyph, const QString& label, std::function<void()> onTap) {
    if (shown) items.append({.icon = PexaIconData(glyph), .label = label, .secondLine = std::nullopt, .onTap = std::move(onTap)});
  };
  add(options.showElectricCensus, kElectricGlyph, texts.electricQuantity(), options.onElectricCensus);
  add(options.showElectricLog, kElectricLogGlyph, texts.electricLog(), options.onElectricLog);
  add(options.showTemperatureHumidity, kTempHumidityGlyph, texts.hwTempHumidity(), options.onTemperatureHumidity);
  add(options.showLogQuery, kLogQueryGlyph, texts.hwPduLogQuery(), options.onLogQuery);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 0, 8, 0);
  _list = new DetailOperateListWidget(std::move(items), this);
  column->addWidget(_list, 0, Qt::AlignVCenter);
}

QStringList PowerboardBottomToolbar::labels() const {
  QStringList labels;
  for (const DetailTabItem& item : _list->items()) labels << item.label;
  return labels;
}

void PowerboardBottomToolbar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
  painter.fillRect(rect(), colors.bg1);
  // The top border, half a pixel.
  painter.setRenderHint(QPainter::Antialiasing);
  // Drawn after the background, which would otherwise cover it; antialiasing lets the half-high
  // strip blend into the first pixel row.
  painter.fillRect(QRectF(0, 0, width(), 0.5), colors.border1);
}
