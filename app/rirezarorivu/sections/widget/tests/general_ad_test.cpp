// The general ad slot against fakes of the ad engine (its data tool answers as the test scripts,
// its view records what it was given, every call logged) and the real remote-control settings
// model over an in-memory service configuration file.

#include <QtCore/QCoreApplication>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <deque>

#include "ad/general_ad_widget.h"
#include "rc_config_store_fixture.h"
#include "recording_logger.h"
#include "vn_logger.h"
#include "vn_rc_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives GeneralAdWidget with fakes installed in place of the ad engine's data tool and view
// maker, and checks what the slot shows, requests and reports. The fixture holds the shared state:
// scripted answers and call log in the tool, settings model, recorded log lines, and titles of the
// reported ads. A typical test makes a slot, causes an event such as a notice, a settings change
// or a tap, lets settle() run the pending work, and compares. The settings are loaded before a
// slot is made, as it would otherwise stay empty.
AdvertisementInfo ad(const QString& label) { return {.title = label}; }

// Each call is logged first and then takes one answer from the front of its own queue, so requests
// and cache lookups are scripted apart from each other.
class FakeAdDataTool final : public AdDataTool {
 public:
  QCoro::Task<std::optional<AdvertisementInfo>> getAdInfo(QString position, bool isTextAd) override {
    calls << u"getAdInfo %1 %2"_s.arg(position, isTextAd ? u"true"_s : u"false"_s);
    co_return next(requestAnswers);
  }
  QCoro::Task<std::optional<AdvertisementInfo>> getTransAdInfo(QString position, bool fromCache, bool isTextAd) override {
    calls << u"getTransAdInfo %1 %2 %3"_s.arg(position, fromCache ? u"true"_s : u"false"_s,
                                                isTextAd ? u"true"_s : u"false"_s);
    co_return next(cacheAnswers);
  }
  bool isMiddlePopupPosition(const QString& position) const override { return position == u"popup_middle"_s; }

  std::deque<std::optional<AdvertisementInfo>> requestAnswers;
  std::deque<std::optional<AdvertisementInfo>> cacheAnswers;
  QStringList calls;

 private:
  // An empty queue and a queued nullopt both read as "no ad". With {T2, nullopt} the calls give
  // T2, then none, then none again, so a test need not script the calls that should find nothing.
  static std::optional<AdvertisementInfo> next(std::deque<std::optional<AdvertisementInfo>>& answers) {
    if (answers.empty()) return std::nullopt;
    std::optional<AdvertisementInfo> answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// The engine's view: what it was made with, and a tap that acts as the engine's does.
class FakeAdView final : public QWidget {
 public:
  FakeAdView(AdWidget::Options options, QWidget* parent) : QWidget(parent), options(std::move(options)) {}
  QSize sizeHint() const override { return {300, 80}; }
  void tapPicture() const { options.clickPicCallBack(); }

  AdWidget::Options options;
};

// Builds on the store fixture, which provides the in-memory configuration behind the port, and
// adds the fakes, a loaded settings model and a parent widget for the slots.
class GeneralAdTest : public RcConfigStoreTest {
 protected:
  void SetUp() override {
    RcConfigStoreTest::SetUp();
    tool = std::make_shared<FakeAdDataTool>();
    AdDataTool::install(tool);
    AdWidget::installMaker([](AdWidget::Options options, QWidget* parent) { return new FakeAdView(std::move(options), parent); });
    VnLogger::setImpl(&log);
    model = VNRcConfig::create(rpc);
    // The switch is stored as the text "1" and has to be there before loadVnrcConfig reads it on
    // the next line; with it the slots of the tests count advertising as on.
    port->set(u"mesage_notify"_s, u"advertmessage"_s, u"1"_s);
    vn::test::awaitTask(model->loadVnrcConfig(true));
    root = std::make_unique<QWidget>();
    root->resize(300, 400);
  }
  // The widgets go first, while the fakes they use are still installed. The logger, the maker and
  // the tool are process-wide, so they are cleared as well: the logger would otherwise keep a
  // pointer to a member of a fixture that is about to be destroyed.
  void TearDown() override {
    root.reset();
    VnLogger::setImpl(nullptr);
    AdWidget::installMaker({});
    AdDataTool::install(nullptr);
    RcConfigStoreTest::TearDown();
  }

  // Replaces any config and onAdChanged in the given options with the fixture's own, so a test
  // that needs other settings has to build its widget directly. The slot is a child of root, which
  // deletes it in TearDown unless the test does so earlier.
  GeneralAdWidget* slot(GeneralAdWidget::Options options) {
    options.config = model;
    options.onAdChanged = [this](const std::optional<AdvertisementInfo>& changed) {
      changes << (changed ? changed->title : u"none"_s);
    };
    auto* view = new GeneralAdWidget(std::move(options), root.get());
    view->setGeometry(0, 0, 300, 300);
    return view;
  }
  // Null when the slot shows no ad. Fetch it again after a change of ad, as the slot may have made
  // another view.
  static FakeAdView* viewOf(const GeneralAdWidget* slot) { return dynamic_cast<FakeAdView*>(slot->adView()); }
  static QString shown(const GeneralAdWidget* slot) {
    const FakeAdView* view = viewOf(slot);
    return view != nullptr ? view->options.info.title : u"nothing"_s;
  }
  // One round can post work for the next, such as a coroutine's continuation, hence several rounds
  // instead of one.
  static void settle() {
    for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
  }

  VNRcConfigRpc rpc;
  std::shared_ptr<VNRcConfig> model;
  std::shared_ptr<FakeAdDataTool> tool;
  std::unique_ptr<QWidget> root;
  vn::test::RecordingLogger log;
  QStringList changes;
};

// The slot starts empty and subscribes from the event loop, not in its constructor. From then on
// each notice makes it ask the data tool again, and the answer decides what it shows.
TEST_F(GeneralAdTest, WithoutAnAdNothingShowsUntilTheFirstEventBringsOne) {
  GeneralAdWidget* view = slot({.position = u"device_list_bottom"_s});
  EXPECT_EQ(shown(view), u"nothing"_s);
  EXPECT_EQ(view->sizeHint(), QSize(0, 0));
  EXPECT_FALSE(view->isSubscribed()) << "subscribed after the first frame";
  settle();
  ASSERT_TRUE(view->isSubscribed());
  EXPECT_TRUE(tool->calls.isEmpty()) << "no request before the first event";

  // Scripted before the notice, because the request takes its answer from the queue at the moment
  // it is made.
  tool->requestAnswers = {ad(u"A"_s)};
  AdverListenMgr::getInstance().notify(true);
  settle();
  EXPECT_TRUE(log.contains(u"debug:[general_ad_widget] [_initAdData] logined: true"_s));
  EXPECT_EQ(tool->calls, QStringList{u"getAdInfo device_list_bottom false"_s});
  EXPECT_EQ(changes, QStringList{u"A"_s});
  EXPECT_EQ(shown(view), u"A"_s);

  // A sign-out whose request finds no ad empties the slot.
  AdverListenMgr::getInstance().notify(false);
  // The queue was used up by the first request, so this one gets no ad, and the owner is told with
  // "none".
  settle();
  EXPECT_TRUE(log.contains(u"debug:[general_ad_widget] [_initAdData] logined: false"_s));
  EXPECT_EQ(changes, (QStringList{u"A"_s, u"none"_s}));
  EXPECT_EQ(shown(view), u"nothing"_s);
}

// There is no settle() after the switch is set, so the change has to reach the view within the
// call. The slot keeps its ad while hidden: turning the switch on shows P again without asking the
// tool, and neither step counts as a change of ad for the owner.
TEST_F(GeneralAdTest, TheAdvertisingSwitchEmptiesTheSlotAndBringsTheSameAdBackWithoutARequest) {
  GeneralAdWidget* view = slot({.position = u"host_fixed"_s, .adInfo = ad(u"P"_s)});
  ASSERT_EQ(shown(view), u"P"_s);
  ASSERT_TRUE(rpc.setAdvertMessage(false));
  EXPECT_EQ(port->get(u"mesage_notify"_s, u"advertmessage"_s), u"0"_s);
  EXPECT_EQ(shown(view), u"nothing"_s) << "at once";
  EXPECT_EQ(view->sizeHint(), QSize(0, 0));
  ASSERT_TRUE(rpc.setAdvertMessage(true));
  EXPECT_EQ(shown(view), u"P"_s);
  EXPECT_TRUE(tool->calls.isEmpty());
  EXPECT_TRUE(changes.isEmpty());
}

TEST_F(GeneralAdTest, SettingsNotLoadedYetCountAsOff) {
  VNRcConfigRpc freshRpc;
  auto fresh = VNRcConfig::create(freshRpc);
  GeneralAdWidget::Options options{.position = u"host_fixed"_s, .adInfo = ad(u"P"_s)};
  options.config = fresh;
  // Built directly, since slot() would put the loaded model in place of the fresh one, on which
  // loadVnrcConfig has not been called.
  GeneralAdWidget view(std::move(options));
  EXPECT_EQ(shown(&view), u"nothing"_s);
}

TEST_F(GeneralAdTest, AClickMovesToThePositionsNextCachedAd) {
  GeneralAdWidget* view = slot({.position = u"smart_list_top"_s, .adInfo = ad(u"T1"_s), .isTextAd = true});
  // The first tap takes T2, the second takes the empty answer and clears the slot.
  tool->cacheAnswers = {ad(u"T2"_s), std::nullopt};
  viewOf(view)->tapPicture();
  settle();
  EXPECT_EQ(tool->calls, QStringList{u"getTransAdInfo smart_list_top true true"_s});
  EXPECT_EQ(shown(view), u"T2"_s);
  // The view is looked up anew for the second tap, because the first one may have replaced it.
  viewOf(view)->tapPicture();
  settle();
  EXPECT_EQ(changes, (QStringList{u"T2"_s, u"none"_s}));
  EXPECT_EQ(shown(view), u"nothing"_s) << "the cache gave none";
}

// A style given by the owner is used whole, with nothing mixed in from the position's defaults.
// Without one, the position and the text flag decide: the remote-on text ad gets 320 by 48, the
// middle popup 440 by 240, and the ordinary positions just a type.
TEST_F(GeneralAdTest, TheStyleIsTheOwnersElseTheEnginesOfThePosition) {
  struct Case {
    QString position;
    bool isText;
    std::optional<AdStyleModel> given;
    AdStyleModel expected;
  };
  const AdStyleModel own{.width = 40, .height = 30, .textStyle = {.fontSize = 12}, .closeIconSize = 3};
  const Case cases[] = {
      {u"smart_list_top"_s, true, std::nullopt, {.type = AdType::text}},
      {u"VN_UIKIT_REMOTE_ON"_s, true, std::nullopt, {.type = AdType::text, .width = 320, .height = 48}},
      {u"host_fixed"_s, false, std::nullopt, {.type = AdType::picture}},
      {u"VN_UIKIT_MIDDLE_POP"_s, false, std::nullopt, {.width = 440, .height = 240, .closeIconSize = 12}},
      {u"host_fixed"_s, false, own, own},
  };
  int closes = 0;
  for (const Case& c : cases) {
    GeneralAdWidget* view = slot({.position = c.position, .adInfo = ad(u"S"_s), .isTextAd = c.isText,
                                  .styleModel = c.given, .onClose = [&closes] { ++closes; }});
    ASSERT_NE(viewOf(view), nullptr);
    EXPECT_EQ(viewOf(view)->options.styleModel, c.expected) << c.position.toStdString();
    // Calls what the slot itself put into the view's options, so the count below shows that the
    // owner's onClose is reached through the slot, once for each of the five cases.
    viewOf(view)->options.clickCloseIconCallBack();
  }
  EXPECT_EQ(closes, 5) << "the close mark runs the owner's close";
}

// The width is capped at 112, and the height follows as 112 / 0.46667 = 240. The root is 300 wide,
// so the cap decides the size and not the room available.
TEST_F(GeneralAdTest, TheAspectRatioSizesTheAdUpToItsMaximumWidth) {
  auto* layout = new QVBoxLayout(root.get());
  GeneralAdWidget* view = slot({.position = u"single_host"_s, .adInfo = ad(u"W"_s),
                                .aspectRatio = 0.4666666666666667, .maxWidth = 112,
                                .padding = QMargins(4, 6, 4, 6)});
  layout->addWidget(view);
  layout->addStretch(1);
  // A layout gives its widgets their places when the parent is shown, so the sizes are read after
  // this and settle().
  root->show();
  settle();
  EXPECT_EQ(viewOf(view)->size(), QSize(112, 240));
  EXPECT_EQ(viewOf(view)->mapTo(view, QPoint(0, 0)), QPoint(4, 6)) << "centre-left, inside the padding";
  // The padding adds 6 above and 6 below the ad, 252 in all.
  EXPECT_EQ(view->height(), 240 + 12);
}

TEST_F(GeneralAdTest, RemovingTheSlotEndsItsSubscriptionAndLateAnswersAreDropped) {
  // The manager is one object for the whole process, so the test compares with the count it found
  // instead of expecting zero.
  const int before = AdverListenMgr::getInstance().subscriberCount();
  GeneralAdWidget* view = slot({.position = u"host_fixed"_s});
  settle();
  EXPECT_EQ(AdverListenMgr::getInstance().subscriberCount(), before + 1);
  delete view;
  EXPECT_EQ(AdverListenMgr::getInstance().subscriberCount(), before);
  // Sent after the slot is gone: a subscription left behind would show up as a call in the tool's
  // log.
  AdverListenMgr::getInstance().notify(true);
  settle();
  EXPECT_TRUE(tool->calls.isEmpty());
}

}  // namespace
