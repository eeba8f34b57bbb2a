/*
 * Sets up the weekly and the detailed electricity chart, both web pages run by ChartWebView, and
 * the full page around the detailed one. The two chart classes differ only in the Kind they pass
 * to the base class: the address, the handler and the display settings. The full page hands its
 * device and outlet on to the chart unchanged.
 */
#include "electric_chart_widgets.h"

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

namespace {

// Both kinds pass this function itself, so the base class receives a rule for finding the colour
// in a theme instead of a fixed colour.
QColor raisedFill(const PexaThemeExtension& colors) { return colors.bg3; }

ChartWebView::Kind weekKind() {
  return {UrlUtils::electricWeekUrl(),
          [](std::weak_ptr<WebViewController> controller) {
            // The factory is given a weak pointer, so passing the controller to the handler adds
            // no owner to it.
            return std::make_shared<ElectricChartWeekHandler>(std::move(controller));
          },
          raisedFill, true};
}

ChartWebView::Kind detailKind() {
  return {UrlUtils::electricDetailUrl(),
          [](std::weak_ptr<WebViewController> controller) {
            return std::make_shared<ElectricChartDetailHandler>(std::move(controller));
          },
          raisedFill, false, u"electricChartDetail"_s};
}

}  // namespace

ElectricChartWeekWidget::ElectricChartWeekWidget(std::shared_ptr<WakeupDeviceItem> hardware,
                                                 std::optional<int> index, QWidget* parent)
    : ChartWebView(weekKind(), std::move(hardware), index, parent) {
  setObjectName(u"electricChartWeek"_s);
}

ElectricChartDetailWidget::ElectricChartDetailWidget(std::shared_ptr<WakeupDeviceItem> hardware,
                                                     std::optional<int> index, QWidget* parent)
    : ChartWebView(detailKind(), std::move(hardware), index, parent) {
  setObjectName(u"electricChartDetail"_s);
}

ElectricStatisticsChartWidget::ElectricStatisticsChartWidget(std::function<void()> onBack,
                                                             std::shared_ptr<WakeupDeviceItem> hardware,
                                                             std::optional<int> outletIndex, QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"electricStatisticsChart"_s);
  const AppLocalizations& texts = getLocalizations(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  DetailNavWidget::Options nav;
  nav.title = texts.electricDetail();
  nav.onBack = std::move(onBack);
  column->addWidget(new DetailNavWidget(std::move(nav), this));
  _chart = new ElectricChartDetailWidget(std::move(hardware), outletIndex, this);
  // The stretch of 1 gives the chart all the height that the navigation bar leaves.
  column->addWidget(_chart, 1);
}

void ElectricStatisticsChartWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The colour is looked up at each paint, so a changed theme shows at the next repaint.
  painter.fillRect(rect(), PexaThemeFunction::theme(this).bg2);
}
