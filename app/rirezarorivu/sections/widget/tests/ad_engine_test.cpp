// The ad engine's shared pieces the slots rely on: the slot of each position key, the broadcast
// of sign-in events delivered after the sender's turn, and a delayed ad request on the time seam.

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include "ad/ad_engine.h"
#include "await_task.h"
#include "manual_time_source.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs several passes, since handling one event can post another that a single pass might leave
// waiting.
void drainEvents() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace

TEST(AdEngine, EveryPositionKeyHasItsSlot) {
  // The last two rows check that an unknown key and an empty one both give a slot of 0 by 0.
  const struct {
    const char16_t* key;
    QSize slot;
  } cases[] = {
      {u"VN_UIKIT_HOME", {190, 88}},          {u"VN_UIKIT_DEVICE_LEFT", {280, 152}},
      {u"VN_UIKIT_DEVICE", {916, 100}},       {u"VN_UIKIT_HARDWARES", {564, 40}},
      {u"VN_UIKIT_MIDDLE_POP", {440, 240}},   {u"VN_UIKIT_STARTUP_POP", {440, 240}},
      {u"VN_UIKIT_REMOTE_END", {440, 240}},   {u"VN_UIKIT_REMOTE_ON", {320, 48}},
      {u"VN_UIKIT_SIGLE-DEVICE_LEFT", {112, 240}}, {u"VN_UIKIT_SIGLE-DEVICE_RIGHT", {112, 240}},
      {u"VN_MAC_SEARCH", {16, 16}},           {u"VN_UIKIT_REMOTE_WAITINGAD", {280, 152}},
      {u"VN_UIKIT_REMOTE_AD", {280, 152}},    {u"VN_UIKIT_HOMEPAGE_RIGHT", {220, 640}},
      {u"VN_UIKIT_UNKNOWN", {0, 0}},          {u"", {0, 0}},
  };
  // The streamed key names the failing row, as all rows share this one expectation.
  for (const auto& c : cases) EXPECT_EQ(AdStyleModel::getSizeByKey(QString::fromUtf16(c.key)), c.slot) << QString::fromUtf16(c.key).toStdString();
}

// The rows hold what may differ between presets, and the loop checks the common values once for
// each. Only the middle pop-up has a close icon of 12 instead of 8, and only the right window sets
// a close margin.
TEST(AdEngine, ThePresetsGiveTheirKindSizeAndClose) {
  const struct {
    const char* name;
    AdStyleModel style;
    AdType type;
    QSize size;
    CloseType close;
    double closeIconSize;
    std::optional<QMargins> closeMargin;
  } cases[] = {
      {"home picture", AdStyleModel::picStyleOne(u"VN_UIKIT_HOME"_s), AdType::picture, {190, 88},
       CloseType::onlyCloseButton, 8, std::nullopt},
      {"middle pop-up picture", AdStyleModel::picStyleOne(u"VN_UIKIT_MIDDLE_POP"_s), AdType::picture, {440, 240},
       CloseType::onlyCloseButton, 12, std::nullopt},
      {"start-up pop-up picture", AdStyleModel::picStyleOne(u"VN_UIKIT_STARTUP_POP"_s), AdType::picture, {440, 240},
       CloseType::onlyCloseButton, 8, std::nullopt},
      {"unknown picture", AdStyleModel::picStyleOne(u"VN_UIKIT_UNKNOWN"_s), AdType::picture, {0, 0},
       CloseType::onlyCloseButton, 8, std::nullopt},
      {"connecting text", AdStyleModel::textStyleOne(u"VN_UIKIT_REMOTE_ON"_s), AdType::text, {320, 48},
       CloseType::onlyCloseButton, 8, std::nullopt},
      {"hardware text", AdStyleModel::textStyleOne(u"VN_UIKIT_HARDWARES"_s), AdType::text, {564, 40},
       CloseType::onlyCloseButton, 8, std::nullopt},
      {"pop-up window", AdStyleModel::getSubWindowStyle(), AdType::picture, {440, 240},
       CloseType::closeAndRemindTime, 8, std::nullopt},
      {"right window", AdStyleModel::getHomePageRightAdStyle(), AdType::picture, {220, 640},
       CloseType::onlyCloseButton, 8, QMargins(0, 14, 8, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.style.type, c.type);
    EXPECT_EQ(c.style.size(), c.size);
    EXPECT_EQ(c.style.closeType, c.close);
    EXPECT_EQ(c.style.closeIconSize, c.closeIconSize);
    EXPECT_EQ(c.style.closeMargin, c.closeMargin);
    // What every preset shares.
    EXPECT_TRUE(c.style.showCloseIcon);
    EXPECT_FALSE(c.style.showCloseOnHover);
    EXPECT_EQ(c.style.icon, PexaIconData(59221));
    // The text takes the look's main text colour, as the text chip's box takes the look's menu
    // colour: a fixed white would vanish on the light look's white chip.
    EXPECT_EQ(c.style.textStyle, (AdTextStyle{.color = std::nullopt, .fontSize = 14}));
    EXPECT_EQ(c.style.picPadding, QMargins(0, 0, 16, 0));
    EXPECT_FALSE(c.style.picType.has_value()) << "nothing leads a preset's text";
    EXPECT_FALSE(c.style.maxLines.has_value());
    EXPECT_FALSE(c.style.decoration.has_value());
  }
}

TEST(AdEngine, SentEventsArriveAfterTheSendersTurnInOrderAndOnlyToThoseStillListening) {
  // The manager is one shared object, so subscriptions left here would reach into other tests; the
  // last check counts them.
  AdverListenMgr& events = AdverListenMgr::getInstance();
  // Sent before anyone listens: a broadcast keeps no history.
  events.sendNotification(true);
  events.sendNotification(false);
  QList<bool> first;
  QList<bool> second;
  auto one = events.listen([&first](bool value) { first << value; });
  // Without this pass an empty list would prove nothing, since even a valid event arrives only
  // later.
  drainEvents();
  EXPECT_TRUE(first.isEmpty());

  auto two = events.listen([&second](bool value) { second << value; });
  events.sendNotification(false);
  events.sendNotification(true);
  EXPECT_TRUE(first.isEmpty()) << "nothing arrives during the sender's turn";
  // Cancelled after both events were sent but before either is delivered, so the check below shows
  // that a late cancel still counts.
  two->cancel();
  drainEvents();
  EXPECT_EQ(first, (QList<bool>{false, true}));
  EXPECT_TRUE(second.isEmpty()) << "cancelled before delivery";

  // A listener that cancels itself while told gets no later event.
  std::unique_ptr<AdverListenMgr::Subscription> self;
  QList<bool> once;
  // self is already assigned when the handler runs, because delivery waits for drainEvents();
  // captured by reference, it lets the handler cancel its own subscription.
  self = events.listen([&](bool value) {
    once << value;
    self->cancel();
  });
  events.sendNotification(true);
  events.sendNotification(false);
  drainEvents();
  EXPECT_EQ(once, QList<bool>{true});
  one.reset();
  self.reset();
  // two was cancelled but its handle still exists, so a count of 0 shows that cancel() alone ends
  // a subscription.
  EXPECT_EQ(events.subscriberCount(), 0);
}

namespace {

// Answers without any network: it counts the requests and echoes the position in adType, so a test
// can see what was asked for. Overriding one getAdInfo hides the base class's other overloads, and
// the using-declaration brings back the one with a delay.
class CountingTool final : public AdDataTool {
 public:
  QCoro::Task<std::optional<AdvertisementInfo>> getAdInfo(QString position, bool) override {
    ++asked;
    co_return AdvertisementInfo{.advertisementId = 3, .adType = position};
  }
  using AdDataTool::getAdInfo;
  QCoro::Task<std::optional<AdvertisementInfo>> getTransAdInfo(QString, bool, bool) override { co_return std::nullopt; }
  bool isMiddlePopupPosition(const QString&) const override { return false; }
  int asked = 0;
};

}  // namespace

TEST(AdEngine, ADelayedRequestAsksOnlyWhenTheWaitIsOver) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scope(clock);
  CountingTool tool;
  // The outer optional tells whether the request has finished, the inner one whether it brought an
  // ad.
  std::optional<std::optional<AdvertisementInfo>> answer;
  // The tool and the result go in as parameters, which the coroutine frame keeps; captures would
  // be lost with the temporary lambda once it suspends.
  QCoro::Task<> waiting = [](CountingTool& ads, auto& out) -> QCoro::Task<> {
    out = co_await ads.getAdInfo(u"VN_UIKIT_REMOTE_AD"_s, std::optional<int>(900), false);
  }(tool, answer);
  drainEvents();
  // The delay is 900 seconds, or 900,000 ms on this clock, so this stops one millisecond short.
  clock->advance(899'999);
  drainEvents();
  EXPECT_EQ(tool.asked, 0);
  clock->advance(1);
  vn::test::awaitTask(std::move(waiting));
  EXPECT_EQ(tool.asked, 1);
  ASSERT_TRUE(answer && *answer);
  EXPECT_EQ((*answer)->adType, u"VN_UIKIT_REMOTE_AD"_s);

  // A delay of 0 completes without the clock being moved.
  const std::optional<AdvertisementInfo> atOnce =
      vn::test::awaitTask(tool.getAdInfo(u"VN_UIKIT_REMOTE_AD"_s, std::optional<int>(0), false));
  EXPECT_TRUE(atOnce);
  EXPECT_EQ(tool.asked, 2);
}

// The search field's text ad: asked for at once, then every advDuration seconds (six to eight
// hours, one value for the run) on the time seam, each answer handed on; stopped, nothing more.
TEST(AdEngine, TheSearchAdIsPolledAtOnceThenEveryAdvDuration) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scope(clock);
  auto tool = std::make_shared<CountingTool>();
  AdDataTool::install(tool);
  const int every = AdDataTool::advDuration();
  // Six hours are 21,600 seconds; the upper bound is one second under eight hours, 28,800.
  EXPECT_GE(every, 21600);
  EXPECT_LE(every, 28799);
  EXPECT_EQ(AdDataTool::advDuration(), every);
  QStringList positions;
  std::unique_ptr<AdPoller> poller = tool->getAdInfoBySchedule([&positions](std::optional<AdvertisementInfo> ad) {
    positions << (ad ? ad->adType : u"none"_s);
  });
  drainEvents();
  // The position comes back through adType, so this also shows which key the poller asks for.
  EXPECT_EQ(positions, QStringList{u"VN_MAC_SEARCH"_s});
  // Stopping one millisecond short and then adding it pins the second request to the exact end of
  // the period.
  clock->advance(qint64(every) * 1000 - 1);
  drainEvents();
  EXPECT_EQ(positions.size(), 1);
  clock->advance(1);
  drainEvents();
  EXPECT_EQ(positions.size(), 2);
  // Another whole period shows that the poll repeats after its second request.
  clock->advance(qint64(every) * 1000);
  drainEvents();
  EXPECT_EQ(positions.size(), 3);
  poller->stop();
  clock->advance(qint64(every) * 1000);
  drainEvents();
  EXPECT_EQ(positions.size(), 3) << "a stopped poll asks nothing more";
  // Checked besides the answers, as a stopped poll could still ask and drop the result.
  EXPECT_EQ(tool->asked, 3);
  // Takes the shared tool out again, so that no later test gets this one.
  AdDataTool::install(nullptr);
}
