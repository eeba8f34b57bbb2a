// The search panel's text ad, the key-hint strip and the rounded container, through their real
// widgets against a recording engine.

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "control_tip_widget.h"
#include "corner_container.h"
#include "device_ad_services.h"
#include "device_list_ad_mixin.h"
#include "device_list_view_model.h"
#include "manual_time_source.h"
#include "vn_host_mgr.h"
#include "hot_ad_widget.h"
#include "kit_test_support.h"
#include "localization_scope.h"

using namespace Qt::Literals::StringLiterals;

namespace ads_widgets_test {
namespace {

// Replaces the device services with lists and counters, so a test can check what was tracked,
// opened, printed or shown without a browser or a dialog host.
class RecordingAdServices final : public DeviceAdServices {
 public:
  bool advertMessage() override { return adverts; }
  void track(const QString& page, const QString& action, const QString& value) override {
    // Joins the parts with bars and leaves out an empty value: page and action give "page|action",
    // a value adds a third part. The expected strings in the tests rely on this form.
    QString line = page + u'|' + action;
    if (!value.isEmpty()) line += u'|' + value;
    tracks << line;
  }
  // Never suspends, so the answer is ready as soon as the call returns.
  QCoro::Task<QString> helpDeskUrl() override {
    QString copy = helpDesk;
    co_return copy;
  }
  void openUrl(const QString& url) override { opened << url; }
  void consolePrint(const QString& line) override { console << line; }
  void showMiddlePopDialog(QWidget*, std::function<QWidget*(QWidget*)> builder) override {
    ++dialogsShown;
    // The content is built without a parent and owned here. A later dialog is built first, and
    // then reset() deletes the one before it.
    dialogView.reset(builder(nullptr));
  }
  void closeMiddlePopDialog(QWidget*) override { ++dialogsClosed; }
  QStringList console;
  int dialogsShown = 0;
  int dialogsClosed = 0;
  std::unique_ptr<QWidget> dialogView;

  bool adverts = true;
  QString helpDesk = u"https://help.example/feedback"_s;
  QStringList tracks;
  QStringList opened;
};

// Installs the recording services and a fake ad engine around each test. Tests change the
// services' fields to set the scene and read its lists afterwards.
class AdsWidgetsTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    DeviceAdServices::install(services);
    // Each view is a plain label with the ad's title. The options are kept in `made`, which lets a
    // test inspect the style and fire the click callbacks itself.
    AdWidget::installMaker([this](AdWidget::Options options, QWidget* parent) -> QWidget* {
      made << options;
      auto* view = new QLabel(options.info.title, parent);
      view->setObjectName(u"fakeAdView"_s);
      return view;
    });
  }
  void TearDown() override {
    // The maker captures this fixture, so it must be removed before the fixture is destroyed.
    AdWidget::installMaker({});
    DeviceAdServices::install(nullptr);
    KitTest::TearDown();
  }
  static AdvertisementInfo ad(const QString& title) {
    AdvertisementInfo info;
    info.advertisementId = 1;
    info.title = title;
    return info;
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  std::shared_ptr<RecordingAdServices> services = std::make_shared<RecordingAdServices>();
  QList<AdWidget::Options> made;
};

TEST_F(AdsWidgetsTest, TheSearchAdShowsOnlyWithTheSwitchOnAndARecordAndItsCloseHidesIt) {
  QList<bool> visibility;
  {
    // Set before the widget is built, because its constructor already decides whether to create a
    // view.
    services->adverts = false;
    HotAdWidget off([&](bool v) { visibility << v; }, ad(u"Spring offer"_s), nullptr, root());
    EXPECT_EQ(off.adView(), nullptr) << "switch off";
  }
  services->adverts = true;
  HotAdWidget none([&](bool v) { visibility << v; }, std::nullopt, nullptr, root());
  EXPECT_EQ(none.adView(), nullptr) << "no record";

  // A stack widget with root() as parent is destroyed first at the end of the scope and then takes
  // itself off the parent's child list, so it is not deleted twice.
  HotAdWidget slot([&](bool v) { visibility << v; }, ad(u"Spring offer"_s), nullptr, root());
  ASSERT_NE(slot.adView(), nullptr);
  EXPECT_EQ(slot.height(), HotAdWidget::kHeight);
  // Exactly one entry also shows that the two earlier widgets never reached the maker.
  ASSERT_EQ(made.size(), 1);
  EXPECT_TRUE(made.first().styleModel.isText());
  EXPECT_TRUE(made.first().styleModel.showCloseIcon);
  // Calls the close callback as the engine would. The slot has no top bar here, so this also
  // covers reporting and tracking without one.
  made.first().clickCloseIconCallBack();
  EXPECT_EQ(visibility, QList<bool>{false});
  EXPECT_TRUE(services->tracks.contains(u"顶部搜索|顶部搜索_关闭广告"_s));
}

TEST_F(AdsWidgetsTest, AClickOnTheSlotOutsideTheAdOpensTheHelpDesk) {
  HotAdWidget slot([](bool) {}, std::nullopt, nullptr, root());
  slot.resize(400, HotAdWidget::kHeight);
  slot.show();
  // The ad row takes the top 36 of the slot's 44 pixels, so y = 40 falls in the strip below it and
  // the release reaches the slot.
  QTest::mouseClick(&slot, Qt::LeftButton, {}, QPoint(10, 40));
  // The address comes from a coroutine, so the event loop gets a turn before the result is
  // checked.
  QTest::qWait(1);
  QApplication::processEvents();
  EXPECT_EQ(services->opened, QStringList{services->helpDesk});
  services->opened.clear();
  services->helpDesk.clear();
  QTest::mouseClick(&slot, Qt::LeftButton, {}, QPoint(10, 40));
  QApplication::processEvents();
  EXPECT_TRUE(services->opened.isEmpty()) << "no address, nothing opens";
}

TEST_F(AdsWidgetsTest, TheHintStripIsCompactUpTo1120AndItsLinkTracksAndOpensTheHelpDesk) {
  struct Case {
    int width;
    bool compact;
    int glyphSize;
  };
  // The two widths sit on either side of the limit: 1120 is still compact with 14-pixel glyphs,
  // 1121 is already wide with 16-pixel ones.
  for (const Case& c : {Case{1120, true, 14}, Case{1121, false, 16}}) {
    QWidget window;
    window.resize(c.width, 200);
    auto* strip = new ControlTipWidget(false, &window);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(strip->isCompact(), c.compact) << c.width;
    const QList<QLabel*> labels = strip->hintLabels();
    ASSERT_EQ(labels.size(), 8);
    EXPECT_EQ(labels.at(0)->font().pixelSize(), c.glyphSize) << c.width;
    QStringList texts;
    // Glyphs and texts alternate, so the eight labels hold texts at indexes 1, 3, 5 and 7; index
    // 0, measured above, is a glyph.
    for (int i = 1; i < labels.size(); i += 2) texts << labels.at(i)->text();
    EXPECT_EQ(texts, (QStringList{u"Move"_s, u"Confirm"_s, u"Exit"_s, u"Switch"_s}));
    EXPECT_EQ(strip->helpLink()->text(), u"Help & Feedback"_s);
  }
  QWidget window;
  window.resize(1000, 200);
  auto* strip = new ControlTipWidget(true, &window);
  window.show();
  QApplication::processEvents();
  EXPECT_TRUE(strip->hintLabels().isEmpty()) << "hints hidden: the link alone";
  QTest::mouseClick(strip->helpLink(), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(services->tracks.contains(u"顶部搜索|搜索结果|帮助反馈"_s));
  EXPECT_EQ(services->opened, QStringList{services->helpDesk});
}

TEST_F(AdsWidgetsTest, TheCornerContainerTakesItsSizeBackgroundAndChild) {
  // Created without a parent: the container takes it over, and from then on Qt deletes it together
  // with the box.
  auto* child = new QLabel(u"inside"_s);
  CornerContainer box({.borderColor = Qt::red, .radius = 8, .borderWidth = 2, .width = 200, .height = 80,
                       .child = child, .color = QColor(Qt::white)},
                      root());
  box.show();
  QApplication::processEvents();
  EXPECT_EQ(box.size(), QSize(200, 80));
  EXPECT_EQ(child->parentWidget(), &box);
  EXPECT_EQ(box.backgroundColor(), QColor(Qt::white));
  // At a device pixel ratio of 1, (100, 1) lies in the middle of the 2-pixel top border, while (0,
  // 0) lies outside the arc of the 8-pixel corner.
  const QImage picture = box.grab().toImage();
  EXPECT_EQ(picture.pixelColor(100, 1).red(), 255) << "the border is drawn";
  EXPECT_NE(picture.pixelColor(0, 0).rgb(), picture.pixelColor(100, 1).rgb()) << "the corner is rounded off";
}

// Answers each ad request with whatever `next` holds at that moment and notes the position asked
// for. Changing `next` between two waits therefore changes the second answer.
class ScriptedAds final : public AdDataTool {
 public:
  QCoro::Task<std::optional<AdvertisementInfo>> getAdInfo(QString position, bool) override {
    asked << position;
    std::optional<AdvertisementInfo> copy = next;
    co_return copy;
  }
  QCoro::Task<std::optional<AdvertisementInfo>> getTransAdInfo(QString, bool, bool) override { co_return std::nullopt; }
  bool isMiddlePopupPosition(const QString&) const override { return true; }
  std::optional<AdvertisementInfo> next;
  QStringList asked;
};

// Adds a hand-driven clock, a scripted ad source and a visible page, so the 20-second wait passes
// without real time.
class AdMixinTest : public AdsWidgetsTest {
 protected:
  void SetUp() override {
    AdsWidgetsTest::SetUp();
    // Must be in place before a test creates its mixin, so that the mixin's timer is started on
    // this clock.
    clockScope = std::make_unique<vn::toolkit::ScopedTimeSource>(clock);
    AdDataTool::install(ads);
    // The flag is static and outlives a test. The close-icon test leaves it false, so it is set
    // back both before and after each test.
    DeviceListAdMixin::middlePopAllowed() = true;
    page.resize(800, 600);
    page.show();
  }
  void TearDown() override {
    // The dialog's content goes first, while the ad source, clock and services it was built under
    // are still installed.
    services->dialogView.reset();
    AdDataTool::install(nullptr);
    DeviceListAdMixin::middlePopAllowed() = true;
    clockScope.reset();
    AdsWidgetsTest::TearDown();
  }
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  std::unique_ptr<vn::toolkit::ScopedTimeSource> clockScope;
  std::shared_ptr<ScriptedAds> ads = std::make_shared<ScriptedAds>();
  QWidget page;
};

TEST_F(AdMixinTest, ThePopUpOpens20SecondsAfterThePageAndItsCloseIconStopsPopUps) {
  ads->next = ad(u"Pop"_s);
  DeviceListAdMixin mixin(page);
  mixin.initAdState();
  EXPECT_TRUE(mixin.waiting());
  EXPECT_EQ(clock->pendingTimerCount(), 1);
  EXPECT_TRUE(page.isVisible());
  // Stops one millisecond short of 20000 to show that the ad is not requested early; the next
  // single millisecond triggers both the request and the dialog.
  clock->advance(19999);
  EXPECT_TRUE(ads->asked.isEmpty());
  clock->advance(1);
  EXPECT_EQ(ads->asked, QStringList{u"VN_UIKIT_MIDDLE_POP"_s});
  EXPECT_EQ(services->dialogsShown, 1);
  EXPECT_TRUE(mixin.popupShown());
  mixin.onCloseIconClicked();
  EXPECT_FALSE(DeviceListAdMixin::middlePopAllowed());
  EXPECT_EQ(services->dialogsClosed, 1);
  // A new sign-in restarts the wait, but the closed pop-up stays away.
  AdverListenMgr::getInstance().notify(true);
  EXPECT_TRUE(services->console.contains(u"AdverListenMgr logined request ADVERTISE_KEY_MIDDLE_POP"_s));
  clock->advance(20000);
  EXPECT_EQ(services->dialogsShown, 1);
}

TEST_F(AdMixinTest, ANullAnswerClosesTheOpenDialogAndTheSwitchOffShowsNone) {
  ads->next = ad(u"Pop"_s);
  DeviceListAdMixin mixin(page);
  mixin.initAdState();
  clock->advance(20000);
  ASSERT_TRUE(mixin.popupShown());
  // From here the source has no ad. The sign-in notice below starts a new wait, and its empty
  // answer closes the dialog left open by the first one.
  ads->next.reset();
  AdverListenMgr::getInstance().notify(true);
  clock->advance(20000);
  EXPECT_FALSE(mixin.popupShown());
  EXPECT_EQ(services->dialogsClosed, 1);

  services->adverts = false;
  ads->next = ad(u"Again"_s);
  AdverListenMgr::getInstance().notify(true);
  clock->advance(20000);
  // The count is still 1 from the first dialog, although the source had an ad again.
  EXPECT_EQ(services->dialogsShown, 1) << "switch off: no pop-up";
}

TEST_F(AdMixinTest, TheCornerAdTellsTheListWhetherItShowsAndCachesTheAnswer) {
  VNHostMgr mgr;
  DeviceListViewModel devices(mgr, nullptr);
  DeviceListFixedAdWidget corner(devices, &page);
  // Hands the answer over directly, so neither the clock nor the ad source takes part in this
  // test.
  corner.onAd(ad(u"Corner"_s));
  EXPECT_TRUE(devices.isShowListAd());
  // The answer is cached under its position key. ASSERT is used because the next line dereferences
  // the optional.
  ASSERT_TRUE(devices.getCacheAdInfo(u"VN_UIKIT_DEVICE_LEFT"_s));
  EXPECT_EQ(devices.getCacheAdInfo(u"VN_UIKIT_DEVICE_LEFT"_s)->title, u"Corner"_s);
  services->adverts = false;
  corner.onAd(ad(u"Corner"_s));
  EXPECT_FALSE(devices.isShowListAd()) << "switch off";
  services->adverts = true;
  // The switch is on again, so the missing record alone must turn the list's flag off.
  corner.onAd(std::nullopt);
  EXPECT_FALSE(devices.isShowListAd());
  EXPECT_LE(corner.maximumWidth(), 224);
}

}  // namespace
}  // namespace ads_widgets_test
