// The chart views of the electricity and voltage pages: one web view made once the address is
// ready, reloaded in place for a new theme, made anew only for another device or outlet, and
// none at all for a page closed before its address came.

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

#include <memory>
#include <stdexcept>

#include "chart_page_handlers.h"
#include "chart_web_view.h"
#include "detail_bars.h"
#include "electric_cards.h"
#include "electric_chart_widgets.h"
#include "electric_statistics_widget.h"
#include "hardware_detail_view_model.h"
#include "kit_test_support.h"
#include "localization_scope.h"
#include "pdu_electric_tab_page.h"
#include "pdu_voltage_log_widgets.h"
#include "pexa_theme_mode.h"
#include "rire_dedodir_controller.h"
#include "rire_dedodir_webview.h"
#include "chart_url_utils.h"
#include "vn_hardware_mgr.h"
#include "wakeup_device_item.h"
#include "webview_option.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A web view that makes its controller as the real one does (handler factory first, then the
// creation callback) but starts no browser.
class FakeChartView final : public IWebviewPlatform {
 public:
  FakeChartView(std::shared_ptr<WebViewOption> option, QWidget* parent, int* disposed)
      : IWebviewPlatform(parent), option(std::move(option)), _disposed(disposed) {
    controller = std::make_shared<RireDedOdir2Controller>(this->option, true);
    if (this->option->eventHandler) handler = (*this->option->eventHandler)(controller);
    if (this->option->onControllerCreated) this->option->onControllerCreated(controller);
  }
  std::shared_ptr<RireDedOdir2Controller> getController() const override { return controller; }
  std::shared_ptr<RireDedOdir2Controller> currentController() const override { return controller; }
  void webview_dispose() override {
    ++*_disposed;
    controller->dispose();
  }

  std::shared_ptr<WebViewOption> option;
  std::shared_ptr<RireDedOdir2Controller> controller;
  std::shared_ptr<IWebviewEventHandler> handler;
  int wheels = 0;

 protected:
  // As the browser does: every wheel is the page's.
  void wheelEvent(QWheelEvent* event) override {
    ++wheels;
    event->accept();
  }

 public:

 private:
  int* _disposed;
};

class ChartWebViewTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    ChartWebViewServices& services = ChartWebViewServices::instance();
    services.urlHandler = [this](QString base, const QWidget*, std::optional<int> index, QString sn,
                                 QString theme) -> QCoro::Task<QString> {
      ++addressesAsked;
      if (failAddress) throw std::runtime_error("token store locked");
      if (holdAddress) co_await QCoro::sleepFor(std::chrono::milliseconds(200));
      co_return base + u"?theme="_s + theme + u"&sn="_s + sn +
          (index ? u"&index="_s + QString::number(*index) : QString());
    };
    services.createWebview = [this](std::shared_ptr<WebViewOption> option, QWidget* parent) -> IWebviewPlatform* {
      auto* view = new FakeChartView(std::move(option), parent, &disposed);
      views.append(view);
      return view;
    };
    socket = device(7, u"H4B2A0007001"_s, u"H4"_s);
    root()->resize(420, 800);
    showRoot();
  }
  void TearDown() override {
    ChartWebViewServices::reset();
    KitTest::TearDown();
  }
  static std::shared_ptr<WakeupDeviceItem> device(qint64 id, const QString& sn, const QString& model) {
    auto item = std::make_shared<WakeupDeviceItem>();
    item->deviceId = id;
    item->sn = sn;
    item->model = model;
    item->type = 5;
    return item;
  }
  static void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  const LocalizationScope english{vn::l10n::Locale(u"en")};
  std::shared_ptr<WakeupDeviceItem> socket;
  QList<QPointer<FakeChartView>> views;
  int disposed = 0;
  int addressesAsked = 0;
  bool failAddress = false;
  bool holdAddress = false;
};

TEST_F(ChartWebViewTest, TheWeeklyChartMakesOneViewAndReloadsItInPlaceForANewTheme) {
  auto* chart = new ElectricChartWeekWidget(socket, std::nullopt, root());
  chart->setGeometry(0, 0, 380, 240);
  chart->show();
  settle();
  ASSERT_EQ(views.size(), 1);
  EXPECT_FALSE(chart->isLoading());
  EXPECT_EQ(chart->currentUrl(), UrlUtils::electricWeekUrl() + u"?theme=light&sn=H4B2A0007001"_s)
      << "a socket's weekly chart names no outlet";
  EXPECT_NE(dynamic_cast<ElectricChartWeekHandler*>(views.first()->handler.get()), nullptr);
  EXPECT_EQ(chart->controller(), views.first()->controller);

  setMode(PexaThemeMode::dark);
  settle();
  if (chart->themeValue() != u"dark"_s) chart->_onModeChange(PexaThemeMode::dark);  // no app-wide theme here
  settle();
  EXPECT_EQ(views.size(), 1) << "the same view loads the new address";
  EXPECT_EQ(chart->themeValue(), u"dark"_s);
  EXPECT_EQ(views.first()->controller->currentUrl(), UrlUtils::electricWeekUrl() + u"?theme=dark&sn=H4B2A0007001"_s);

  chart->setHardware(socket, std::nullopt);
  settle();
  EXPECT_EQ(views.size(), 1) << "the same device and outlet keep the view";
  EXPECT_EQ(disposed, 0);
  delete chart;
  EXPECT_EQ(disposed, 1) << "closing releases the view";
}

TEST_F(ChartWebViewTest, AnotherDeviceOrOutletDisposesTheOldViewBeforeTheNewOne) {
  auto* chart = new ElectricChartWeekWidget(socket, 0, root());
  chart->show();
  settle();
  ASSERT_EQ(views.size(), 1);
  chart->setHardware(socket, 3);
  EXPECT_EQ(disposed, 1) << "disposed at once, before the new address is built";
  settle();
  ASSERT_EQ(views.size(), 2);
  EXPECT_TRUE(chart->currentUrl().endsWith(u"&index=3"_s));
  chart->setHardware(device(8, u"J9PR00007003"_s, u"J9Pro"_s), 3);
  settle();
  EXPECT_EQ(disposed, 2);
  ASSERT_EQ(views.size(), 3);
  EXPECT_TRUE(chart->currentUrl().contains(u"sn=J9PR00007003"_s));
  EXPECT_EQ(chart->controller(), views.last()->controller) << "the newest view's controller";
  delete chart;
}

TEST_F(ChartWebViewTest, AFailedAddressShowsTheErrorAndAClosedPageMakesNoView) {
  failAddress = true;
  auto* failing = new ElectricChartDetailWidget(socket, std::nullopt, root());
  failing->show();
  settle();
  EXPECT_TRUE(views.isEmpty());
  EXPECT_EQ(failing->messageText(), u"Error: token store locked"_s);
  EXPECT_FALSE(failing->isLoading());
  delete failing;

  failAddress = false;
  holdAddress = true;
  auto* closing = new PduVoltageLogThumbnailWidget(socket, 0, root());
  closing->show();
  settle();
  EXPECT_TRUE(closing->isLoading());
  delete closing;
  QTest::qWait(300);
  EXPECT_TRUE(views.isEmpty()) << "the address came after the page was closed";
}

TEST_F(ChartWebViewTest, EachPageAsksForItsOwnChartWithItsOwnHandler) {
  const auto hardware = device(9, u"J9PR00007003"_s, u"J9Pro"_s);
  auto* detailPage = new ElectricStatisticsChartWidget([] {}, hardware, 5, root());
  auto* voltagePage = new PduVoltageLogWidget(hardware, [] {}, root());
  auto* thumbnail = new PduVoltageLogThumbnailWidget(hardware, 4, root());
  for (QWidget* page : {static_cast<QWidget*>(detailPage), static_cast<QWidget*>(voltagePage),
                        static_cast<QWidget*>(thumbnail)}) {
    page->resize(380, 500);
    page->show();
  }
  settle();
  EXPECT_EQ(detailPage->chart()->currentUrl(),
            UrlUtils::electricDetailUrl() + u"?theme=light&sn=J9PR00007003&index=5"_s);
  EXPECT_EQ(voltagePage->chart()->currentUrl(), UrlUtils::voltageLogUrl() + u"?theme=light&sn=J9PR00007003&index=0"_s);
  EXPECT_EQ(thumbnail->currentUrl(), UrlUtils::voltageThumbnailUrl() + u"?theme=light&sn=J9PR00007003&index=0"_s)
      << "the thumbnail always shows the whole device";
  ASSERT_EQ(views.size(), 3);
  const auto handlerOf = [this](ChartWebView* chart) -> IWebviewEventHandler* {
    for (const auto& view : views) {
      if (view && view->controller == chart->controller()) return view->handler.get();
    }
    return nullptr;
  };
  EXPECT_NE(dynamic_cast<ElectricChartDetailHandler*>(handlerOf(detailPage->chart())), nullptr);
  EXPECT_NE(dynamic_cast<PduVoltageLogHandler*>(handlerOf(voltagePage->chart())), nullptr);
  EXPECT_NE(dynamic_cast<PduVoltageLogThumbnailHandler*>(handlerOf(thumbnail)), nullptr);
  for (const auto& view : views) {
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->option->requestInterceptors.isEmpty());
    EXPECT_FALSE(view->option->ignoreCertificateErrors);
    ASSERT_EQ(view->option->channels.size(), 1);
    EXPECT_EQ(view->option->channels.first().name, u"WebChannel"_s);
  }
  delete detailPage;
  delete voltagePage;
  delete thumbnail;
}

TEST_F(ChartWebViewTest, TheStatisticsCardsHoldTheirCharts) {
  HardwareDetailViewModel::Services services;
  services.attachOutletStatus = [](const auto&) {};
  services.attachSensor = [](const auto&) {};
  services.fetchHardwareLogs = [](QString, qint64) -> QCoro::Task<HardwareLogsPageResult> { co_return {}; };
  HardwareDetailViewModel detail(VNHardwareMgr::share(), services);
  const auto pdu = device(3, u"J9PR00007003"_s, u"J9Pro"_s);
  pdu->powerboardFlag = true;
  pdu->outletCount = 8;
  for (const auto& hardware : {socket, pdu}) {
    SCOPED_TRACE(hardware->sn.toStdString());
    views.clear();
    detail.setSelectedHardware(hardware);
    ElectricStatisticsWidget::Options options;
    options.hardware = hardware;
    options.showHeader = false;
    options.detail = &detail;
    options.overviewServices.getPlugElectric = [](QString) -> QCoro::Task<PlugElectricInfo> { co_return {}; };
    options.overviewServices.getSmartPlugElectric = [](QString, QString) -> QCoro::Task<SmartPlugElectricInfo> {
      co_return {};
    };
    options.loadFuncList = [](QString) -> QCoro::Task<std::optional<FuncListInfo>> { co_return std::nullopt; };
    options.loadPduTodayAll = [](QString, QString) -> QCoro::Task<SmartPlugElectricInfo> { co_return {}; };
    options.onOpenFullscreenOnParent = [](ElectricStatisticsSubPage, std::optional<qint64>) {};
    auto* page = new ElectricStatisticsWidget(std::move(options), root());
    page->setGeometry(root()->rect());
    page->show();
    settle();
    if (hardware == socket) {
      auto* week = page->detailCard()->findChild<ElectricChartWeekWidget*>();
      ASSERT_NE(week, nullptr);
      EXPECT_EQ(week->index(), std::nullopt);
      EXPECT_EQ(week->height(), 240) << "the card gives its chart 240";
    } else {
      PduElectricTabPage* all = page->pduTab(0);
      ASSERT_NE(all, nullptr);
      ASSERT_NE(all->voltageLogCard(), nullptr);
      EXPECT_NE(all->voltageLogCard()->findChild<PduVoltageLogThumbnailWidget*>(), nullptr);
      auto* week = all->detailCard()->findChild<ElectricChartWeekWidget*>();
      ASSERT_NE(week, nullptr);
      EXPECT_EQ(week->index(), 0);
      page->pduTabs()->setIndex(3);
      settle();
      auto* third = page->pduTab(3)->detailCard()->findChild<ElectricChartWeekWidget*>();
      ASSERT_NE(third, nullptr);
      EXPECT_TRUE(third->currentUrl().endsWith(u"&index=3"_s));
    }
    delete page;
  }
}

TEST_F(ChartWebViewTest, AWheelOverTheChartScrollsThePageItStandsIn) {
  auto* scroll = new QScrollArea(root());
  scroll->setGeometry(0, 0, 380, 300);
  scroll->setWidgetResizable(true);
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  auto* chart = new ElectricChartWeekWidget(socket, std::nullopt);
  chart->setFixedHeight(240);
  column->addWidget(chart);
  column->addSpacing(900);
  scroll->setWidget(body);
  scroll->show();
  settle();
  ASSERT_EQ(views.size(), 1);
  QWidget* inside = views.first();
  const auto turn = [&](Qt::KeyboardModifiers modifiers) {
    const QPointF at(inside->width() / 2.0, inside->height() / 2.0);
    QWheelEvent wheel(at, inside->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(inside, &wheel);
  };
  EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
  turn(Qt::NoModifier);
  EXPECT_GT(scroll->verticalScrollBar()->value(), 0) << "the page scrolled under the chart";
  const int scrolled = scroll->verticalScrollBar()->value();
  turn(Qt::ControlModifier);
  EXPECT_EQ(scroll->verticalScrollBar()->value(), scrolled) << "Control and the wheel are the page's (held back there)";
  EXPECT_EQ(views.first()->wheels, 1) << "only the Control wheel reached the page";
  delete scroll;
}

}  // namespace
