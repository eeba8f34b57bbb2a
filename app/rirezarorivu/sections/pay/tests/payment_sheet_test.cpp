// The payment method sheet over the app's router: its title over an empty box on the desktop, the
// two methods with the test switch, a fresh selection at every showing, a tap outside closing it
// with no result; pictures of the sheet and of the methods with Alipay selected in both looks.
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "localization_scope.h"
#include "payment_method_dialog.h"
#include "payment_method_widget.h"
#include "pexa_theme.h"
#include "router_kit_bridge.h"
#include "router_test_support.h"
#include "theme_utils.h"
#include "virtual_display.h"

using namespace Qt::Literals::StringLiterals;
using router_test::settle;

namespace {

class PaymentSheetTest : public router_test::RouterTest {
 protected:
  void SetUp() override {
    RouterTest::SetUp();
    RouterKitBridge::install();
    theme = new PexaTheme(window.get(), ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true);
    delegate = makeDelegate({u"/root"_s});
    base = shown(delegate, *delegate->getPages().first());
    ASSERT_NE(base, nullptr);
  }
  void TearDown() override {
    PaymentMethodWidget::setPaymentAppsAvailableForTests(std::nullopt);
    RouterTest::TearDown();
  }
  struct Showing {
    bool done = false;
    std::optional<QString> code;
  };
  std::shared_ptr<Showing> open() {
    auto showing = std::make_shared<Showing>();
    PaymentRequestParams order;
    order.orderid = u"1"_s;
    [](QWidget* where, std::shared_ptr<Showing> into, PaymentRequestParams params) -> QCoro::Task<> {
      QCoro::Task<std::optional<QString>> shown = PaymentMethodDialog::show(where, {}, std::move(params));
      into->code = co_await std::move(shown);
      into->done = true;
    }(base, showing, order);
    settle();
    clock->advance(400);
    settle();
    return showing;
  }
  QWidget* sheet() const { return window->findChild<QWidget*>(u"paymentMethodSheet"_s); }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  PexaTheme* theme = nullptr;
  PexaRouterDelegate* delegate = nullptr;
  QWidget* base = nullptr;
};

TEST_F(PaymentSheetTest, OnTheDesktopTheSheetIsItsTitleOverAnEmptyBoxAndATapOutsideClosesIt) {
  const auto showing = open();
  ASSERT_NE(sheet(), nullptr);
  EXPECT_EQ(sheet()->findChild<QLabel*>(u"paymentMethodTitle"_s)->text(), u"Select Payment Method"_s);
  auto* methods = sheet()->findChild<PaymentMethodWidget*>();
  ASSERT_NE(methods, nullptr);
  EXPECT_FALSE(methods->paymentAppsAvailable());
  EXPECT_EQ(methods->row(PaymentMethodWidget::kAlipay), nullptr);
  EXPECT_EQ(methods->height(), 0);
  const QRect onWindow(sheet()->mapTo(window.get(), QPoint(0, 0)), sheet()->size());
  EXPECT_EQ(onWindow.bottom(), window->height() - 1) << "at the bottom";
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(400, 40));
  settle();
  ASSERT_TRUE(vn::test::waitUntil([&] { return showing->done; }, 2000));
  EXPECT_FALSE(showing->code.has_value()) << "dismissed with no result";
}

TEST_F(PaymentSheetTest, WithThePaymentAppsBothMethodsShowAndEachShowingStartsUnselected) {
  PaymentMethodWidget::setPaymentAppsAvailableForTests(true);
  for (int round = 0; round < 2; ++round) {
    const auto showing = open();
    ASSERT_NE(sheet(), nullptr) << round;
    auto* methods = sheet()->findChild<PaymentMethodWidget*>();
    ASSERT_NE(methods, nullptr);
    ASSERT_NE(methods->row(PaymentMethodWidget::kAlipay), nullptr);
    ASSERT_NE(methods->row(PaymentMethodWidget::kWechat), nullptr);
    EXPECT_EQ(methods->selectedPayType(), -1) << "round " << round;
    EXPECT_EQ(methods->row(PaymentMethodWidget::kAlipay)->accessibleName(), u"Alipay"_s);
    EXPECT_EQ(methods->row(PaymentMethodWidget::kWechat)->accessibleName(), u"WeChat Pay"_s);
    vn::test::saveScreen(window->grab().toImage(), u"PaymentSheet_methods_light"_s);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(400, 40));
    settle();
    ASSERT_TRUE(vn::test::waitUntil([&] { return showing->done; }, 2000));
    clock->advance(400);
    settle();
  }
}

// The methods with Alipay selected, in both looks: the selection ring and dot in the selection blue.
TEST_F(PaymentSheetTest, TheSelectedMethodCarriesTheBlueRingInBothLooks) {
  PaymentMethodWidget::setPaymentAppsAvailableForTests(true);
  for (const PexaThemeMode mode : {PexaThemeMode::light, PexaThemeMode::dark}) {
    QWidget frame;
    frame.resize(360, 140);
    new PexaTheme(&frame, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), mode, true);
    frame.setAutoFillBackground(true);
    QPalette palette = frame.palette();
    palette.setColor(QPalette::Window, mode == PexaThemeMode::dark ? QColor(0xFF232324) : QColor(0xFFF2F3F5));
    frame.setPalette(palette);
    auto* methods = new PaymentMethodWidget(PaymentRequestParams{}, {}, PaymentMethodWidget::kAlipay, 400, &frame);
    methods->setGeometry(16, 16, 328, methods->height());
    frame.show();
    settle();
    const QImage picture = frame.grab().toImage();
    vn::test::saveScreen(picture, mode == PexaThemeMode::dark ? u"PaymentSheet_alipay_selected_dark"_s
                                                               : u"PaymentSheet_alipay_selected_light"_s);
    const auto blue = [&picture](QRect area) {
      int count = 0;
      for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
          const QColor c = picture.pixelColor(x, y);
          count += std::abs(c.red() - 0x37) < 30 && std::abs(c.green() - 0x73) < 30 && std::abs(c.blue() - 0xF5) < 30;
        }
      }
      return count;
    };
    const QRect alipay(methods->row(0)->mapTo(&frame, QPoint(0, 0)), methods->row(0)->size());
    const QRect wechat(methods->row(1)->mapTo(&frame, QPoint(0, 0)), methods->row(1)->size());
    EXPECT_GT(blue(alipay.adjusted(alipay.width() - 40, 0, 0, 0)), 40) << "ring and dot of the selected row";
    EXPECT_EQ(blue(wechat.adjusted(wechat.width() - 40, 0, 0, 0)), 0) << "no ring on the other";
    EXPECT_EQ(methods->height(), 101);
  }
}

}  // namespace
