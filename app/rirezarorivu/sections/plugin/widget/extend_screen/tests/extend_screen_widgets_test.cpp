// The card elements, the stop question and the loading overlay, driven through their widgets.

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include "button/pexa_button.h"
#include "extend_screen_app_controlled_widget.h"
#include "extend_screen_controlled.h"
#include "extend_screen_model.h"
#include "kit_test_support.h"
#include "l10n_locale.h"
#include "localization_scope.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class ExtendScreenWidgetsTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    ExtendScreenModel::share().resetForTest();
    ExtendScreenModel::share().services().openResolutionWnd = [this] { ++resolutionWindows; };
    showRoot();
  }
  void TearDown() override {
    ExtendScreenModel::share().resetForTest();
    KitTest::TearDown();
  }
  static PexaButton* buttonNamed(QWidget* in, const QString& text) {
    for (PexaButton* button : in->findChildren<PexaButton*>()) {
      if (button->options().text == text) return button;
    }
    return nullptr;
  }
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  int resolutionWindows = 0;
};

TEST_F(ExtendScreenWidgetsTest, TheEndButtonReadsEndingAndIgnoresTapsWhileStopping) {
  struct Case {
    bool stopping;
    QString label;
    bool disabled;
  };
  for (const Case& c : {Case{false, u"End"_s, false}, Case{true, u"Ending"_s, true}}) {
    ExtendScreenControlled::Options options;
    options.type = ExtendScreenControlledType::button;
    options.isStopping = c.stopping;
    int stops = 0;
    options.onStop = [&stops] { ++stops; };
    ExtendScreenControlled element(std::move(options), root());
    PexaButton* end = element.findChild<PexaButton*>();
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->options().text, c.label);
    EXPECT_EQ(end->options().disabled, c.disabled);
    EXPECT_EQ(end->accessibleName(), c.label);
    EXPECT_EQ(stops, 0) << "the button itself never stops; the question does";
  }
}

TEST_F(ExtendScreenWidgetsTest, TheQuestionStopsOnlyWhenConfirmedAndClosesOnEveryAction) {
  for (const QString& action : {u"Confirm"_s, u"Cancel"_s}) {
    int stops = 0;
    int closes = 0;
    std::unique_ptr<QWidget> card(
        ExtendScreenStopConfirm::buildCard(root(), [&closes] { ++closes; }, [&stops] { ++stops; }));
    EXPECT_EQ(card->accessibleName(), u"End extended display?"_s);
    PexaButton* button = buttonNamed(card.get(), action);
    ASSERT_NE(button, nullptr) << action.toStdString();
    ASSERT_TRUE(button->options().onTap);
    button->options().onTap();
    EXPECT_EQ(closes, 1) << action.toStdString();
    EXPECT_EQ(stops, action == u"Confirm"_s ? 1 : 0) << action.toStdString();
  }
}

TEST_F(ExtendScreenWidgetsTest, OnlyTheLinkOfTheHintOpensTheDisplaySettings) {
  ExtendScreenControlled::Options options;
  options.type = ExtendScreenControlledType::richText;
  auto* element = new ExtendScreenControlled(std::move(options), root());
  element->resize(360, 30);
  element->show();
  auto* link = element->findChild<QLabel*>(u"extendScreenDisplaySettingsLink"_s);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->text(), u"Display Settings"_s);
  for (QLabel* label : element->findChildren<QLabel*>()) {
    if (label != link) click(label);
  }
  EXPECT_EQ(resolutionWindows, 0);
  click(link);
  EXPECT_EQ(resolutionWindows, 1);
}

TEST_F(ExtendScreenWidgetsTest, TheLoadingOverlayAbsorbsClicksUnderTheForbiddenCursor) {
  auto* host = new QWidget(root());
  host->resize(300, 200);
  auto* button = new QPushButton(u"Connect"_s, host);
  button->setGeometry(0, 0, 300, 200);
  int taps = 0;
  QObject::connect(button, &QPushButton::clicked, [&taps] { ++taps; });
  host->show();
  click(button);
  ASSERT_EQ(taps, 1);
  auto* overlay = new ExtendScreenLoading(300, 200, u"Starting extended display..."_s, host);
  overlay->show();
  overlay->raise();
  EXPECT_EQ(overlay->cursor().shape(), Qt::ForbiddenCursor);
  EXPECT_EQ(overlay->text(), u"Starting extended display..."_s);
  QTest::mouseClick(host->window()->windowHandle(), Qt::LeftButton, {}, host->mapTo(host->window(), QPoint(150, 100)));
  EXPECT_EQ(taps, 1) << "the click stayed on the overlay";
  overlay->resize(40, 200);
  EXPECT_EQ(overlay->text(), u"Starting extended display..."_s) << "the full text is kept when cut";
}

TEST_F(ExtendScreenWidgetsTest, ThePhonePanelRegistersWhileItLivesAndFollowsThePlugin) {
  ExtendScreenModel& model = ExtendScreenModel::share();
  model.services().writeQrImage = [](QString, QString) -> QCoro::Task<QString> { co_return QString(); };
  model.services().qrImageFolder = []() -> QCoro::Task<QString> { co_return QString(); };
  model.services().deviceName = []() -> QCoro::Task<QString> { co_return u"pc"_s; };
  model.services().registerOtpParams = [](const QString&, qint32, qint64, qint64) {};
  model.services().rpcClientIndex = [] { return qint64(0); };
  auto* panel = new ExtendScreenAppControlledWidget(root());
  EXPECT_TRUE(model.hasStateCallback(ExtendScreenStateType::appScan));
  EXPECT_FALSE(panel->showsCard());
  EXPECT_TRUE(model.hasQrCodeTimer()) << "the panel starts the renewal";
  model.extendScreenChanged(1051, QVariantList{0, 3, 13});
  EXPECT_TRUE(panel->showsCard());
  model.extendScreenChanged(1052, QVariantList{0, 3, 13});
  EXPECT_FALSE(panel->showsCard());
  EXPECT_EQ(panel->busyText(), u"Ending previous session, wait"_s);
  advance(ExtendScreenModel::kCloseMs);
  EXPECT_EQ(panel->busyText(), QString());
  delete panel;
  EXPECT_FALSE(model.hasStateCallback(ExtendScreenStateType::appScan)) << "removed with the panel";
}

}  // namespace
