/*
 * Wraps the two voltage charts of a PDU, a thumbnail and a full page, around ChartWebView. Each
 * passes it a page address, a factory for the handler of that page's events and a function that
 * picks the background from the theme. Both pass 0 as the outlet, so they show the whole device.
 */
#include "pdu_voltage_log_widgets.h"

#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "chart_page_handlers.h"
#include "detail_frame_widgets.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "chart_url_utils.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

PduVoltageLogThumbnailWidget::PduVoltageLogThumbnailWidget(std::shared_ptr<WakeupDeviceItem> hardware, int index,
                                                           QWidget* parent)
    : ChartWebView({UrlUtils::voltageThumbnailUrl(),
                    [](std::weak_ptr<WebViewController> controller) {
                      // The handler gets only a weak reference to the controller, so it does not
                      // keep it alive after the view is gone.
                      return std::make_shared<PduVoltageLogThumbnailHandler>(std::move(controller));
                    },
                    [](const PexaThemeExtension& colors) { return colors.bg4; }, true},
                   std::move(hardware), 0, parent) {
  Q_UNUSED(index);
  setObjectName(u"pduVoltageLogThumbnail"_s);
}

PduVoltageLogWidget::PduVoltageLogWidget(std::shared_ptr<WakeupDeviceItem> hardware, std::function<void()> onBack,
                                         QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"pduVoltageLog"_s);
  const AppLocalizations& texts = getLocalizations(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  DetailNavWidget::Options nav;
  nav.title = texts.hwTotalVoltage();
  nav.onBack = std::move(onBack);
  column->addWidget(new DetailNavWidget(std::move(nav), this));
  _chart = new ChartWebView({UrlUtils::voltageLogUrl(),
                             [](std::weak_ptr<WebViewController> controller) {
                               return std::make_shared<PduVoltageLogHandler>(std::move(controller));
                             },
                             [](const PexaThemeExtension& colors) { return colors.bg2; }, false, u"pduVoltageLog"_s},
                            std::move(hardware), 0, this);
  _chart->setObjectName(u"pduVoltageLogChart"_s);
  // The stretch of 1 gives the chart all the height left below the navigation bar.
  column->addWidget(_chart, 1);
}

// The colour is looked up at each paint, so a repaint after a theme change uses the new one. It is
// the same bg2 the chart uses, which keeps the two backgrounds alike.
void PduVoltageLogWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), PexaThemeFunction::theme(this).bg2);
}
