// The install-guide and first-sign-in flags over the app preferences and the platform store in a
// temporary folder, and the engine's guide notifier built on them.
#include <QtCore/QDir>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

#include "await_task.h"
#include "box_store.h"
#include "guide_helper.h"
#include "hive_key_store_impl.h"
#include "key_value_box.h"
#include "manual_time_source.h"
#include "recording_logger.h"
#include "shared_preferences_utils.h"
#include "show_guide_notifier.h"
#include "sp_keypair_impl.h"
#include "store_io_queue.h"
#include "temp_dir_test.h"
#include "vn_logger.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class GuideFlagsTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    VnLogger::setImpl(&log);
    SharedPreferencesUtils::setStoreEnabled(true);
    HiveKeyStoreImpl::share().forget();
    BoxStore::share().setBaseFolder(filePath(u"boxes"_s));
  }
  void TearDown() override {
    awaitTask(BoxStore::share().closeAll());
    StoreIoQueue::share().waitForIdle();
    HiveKeyStoreImpl::share().forget();
    BoxStore::share().setBaseFolder({});
    VnLogger::setImpl(nullptr);
  }

  void setPreference(const QString& key, const QVariant& value) {
    ASSERT_TRUE(awaitTask(SharedPreferencesUtils::setData(key, value)));
  }
  QVariant preference(const QString& key) { return awaitTask(SharedPreferencesUtils::getData(key)); }
  // Every store read from now on fails: the box store has no folder.
  void breakAllStores() {
    awaitTask(BoxStore::share().closeAll());
    HiveKeyStoreImpl::share().forget();
    BoxStore::share().setBaseFolder({});
  }

  vn::test::RecordingLogger log;
};

TEST_F(GuideFlagsTest, TheFlagsSayWhereTheFirstStartGoes) {
  struct Case {
    const char* name;
    QVariant installGuideDone;  // "needInstallGuideBindKey"; invalid: absent
    QVariant switchDone;        // "needSwitchLoginPageKey"; invalid: absent
    QVariant platformDone;      // the platform store's flag; invalid: absent
    bool guideDue;
    bool switchToLogin;
  } const cases[] = {
      {"fresh install", {}, {}, {}, true, true},
      {"sign-in page seen, guide not yet", {}, true, {}, true, false},
      {"guide shown", true, {}, {}, false, false},
      {"guide shown and sign-in page seen", true, true, {}, false, false},
      {"guide marked due again", false, {}, {}, true, true},
      {"older store says shown", {}, {}, true, false, false},
      {"older store says not shown", {}, {}, false, true, true},
      {"a text is not a stored true", u"true"_s, u"true"_s, u"true"_s, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    awaitTask(BoxStore::share().closeAll());
    HiveKeyStoreImpl::share().forget();
    BoxStore::share().setBaseFolder(filePath(QString::fromUtf8(c.name)));
    if (c.installGuideDone.isValid()) setPreference(GuideHelper::installGuideKey(), c.installGuideDone);
    if (c.switchDone.isValid()) setPreference(GuideHelper::switchLoginPageKey(), c.switchDone);
    if (c.platformDone.isValid()) {
      EXPECT_TRUE(awaitTask(SpKeypairImpl::share().setData(c.platformDone)));
    }
    EXPECT_EQ(awaitTask(GuideHelper::checkNeedFirstInstallGuide()), c.guideDue);
    EXPECT_EQ(awaitTask(GuideHelper::checkNeedSwitchLoginPage()), c.switchToLogin);
  }
  EXPECT_TRUE(log.matching(u"checkNeedFirstInstallGuide"_s).isEmpty());
}

TEST_F(GuideFlagsTest, TheFirstStartRunsSignInPageThenGuide) {
  EXPECT_TRUE(awaitTask(GuideHelper::checkNeedSwitchLoginPage()));
  awaitTask(GuideHelper::setNeedSwitchLoginPage());
  EXPECT_EQ(preference(GuideHelper::switchLoginPageKey()), QVariant(true));
  EXPECT_FALSE(awaitTask(GuideHelper::checkNeedSwitchLoginPage()));
  EXPECT_TRUE(awaitTask(GuideHelper::checkNeedFirstInstallGuide())) << "the guide is still due after the sign-in page";
  awaitTask(GuideHelper::setNeedInstallGuide(false));
  EXPECT_EQ(preference(GuideHelper::installGuideKey()), QVariant(true));
  EXPECT_FALSE(awaitTask(GuideHelper::checkNeedFirstInstallGuide()));
  // The older store was read on the way and now holds an explicit false.
  const auto platform = awaitTask(BoxStore::share().openBox(SpKeypairImpl::boxName()));
  EXPECT_EQ(platform->get(SpKeypairImpl::key()), QVariant(false));
}

// The first start's guide check is still reading when the sign-in page it sent the user to
// records its turn: the check decides on what it found at the start, so the guide waits for the
// sign-in instead of opening over the sign-in page, signed out.
TEST_F(GuideFlagsTest, TheSignInPagesRecordWaitsForTheGuideCheckUnderWay) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped(clock);
  std::optional<bool> signInFirst;
  GuideHelper::setInstallGuideSteps(
      [&signInFirst](QWidget*) -> QCoro::Task<bool> {
        co_await vn::toolkit::sleepFor(100);
        QCoro::Task<bool> checking = GuideHelper::checkNeedSwitchLoginPage();
        signInFirst = co_await std::move(checking);
        co_return false;
      },
      {});
  auto guide = GuideHelper::installGuide(nullptr);
  auto record = GuideHelper::setNeedSwitchLoginPage();
  clock->advance(100);
  awaitTask(std::move(guide));
  awaitTask(std::move(record));
  GuideHelper::setInstallGuideSteps({}, {});
  ASSERT_TRUE(signInFirst.has_value());
  EXPECT_TRUE(*signInFirst) << "the check read the sign-in page's record made after it began";
  EXPECT_EQ(preference(GuideHelper::switchLoginPageKey()), QVariant(true)) << "the record was lost";
  EXPECT_FALSE(awaitTask(GuideHelper::checkNeedSwitchLoginPage()));
}

TEST_F(GuideFlagsTest, AnUnreadableOlderStoreLeavesTheGuideDue) {
  // A folder where the platform store's file belongs: opening that box fails.
  ASSERT_TRUE(QDir().mkpath(filePath(u"boxes/"_s + SpKeypairImpl::boxName())));
  EXPECT_TRUE(awaitTask(GuideHelper::checkNeedFirstInstallGuide()));
  const QStringList lines = log.matching(u"checkNeedFirstInstallGuide error "_s);
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines.first().startsWith(u"error:checkNeedFirstInstallGuide error "_s)) << lines.first().toStdString();
  EXPECT_TRUE(awaitTask(GuideHelper::checkNeedSwitchLoginPage()));
  // Not reached once the app preferences hold the answer.
  setPreference(GuideHelper::installGuideKey(), true);
  log.clear();
  EXPECT_FALSE(awaitTask(GuideHelper::checkNeedFirstInstallGuide()));
  EXPECT_TRUE(log.matching(u"checkNeedFirstInstallGuide"_s).isEmpty());
}

TEST_F(GuideFlagsTest, FailingPreferencesNeverShowAGuideNorThrow) {
  breakAllStores();
  EXPECT_FALSE(awaitTask(GuideHelper::checkNeedFirstInstallGuide()));
  EXPECT_FALSE(awaitTask(GuideHelper::checkNeedSwitchLoginPage()));
  EXPECT_NO_THROW(awaitTask(GuideHelper::setNeedSwitchLoginPage()));
  EXPECT_NO_THROW(awaitTask(GuideHelper::setNeedInstallGuide(false)));
  for (const QString& text : {u"debug:checkNeedFirstInstallGuide failed e="_s, u"debug:setNeedSwitchLoginPage failed e="_s,
                              u"debug:setNeedInstallGuide failed e="_s}) {
    EXPECT_TRUE(log.contains(text)) << text.toStdString() << "\n" << log.lines().join(u'\n').toStdString();
  }
  // The switch check fails inside the guide check, which answers for it.
  EXPECT_FALSE(log.contains(u"checkNeedSwitchLoginPage failed e="_s));
}

TEST_F(GuideFlagsTest, TheNotifierAnswersOnceTheFlagsAreRead) {
  ShowGuideNotifier notifier;
  QSignalSpy changed(&notifier, &ShowGuideNotifier::changed);
  EXPECT_FALSE(notifier.needInstallGuide()) << "not due before the first answer";
  QList<bool> answers;
  notifier.whenChecked(&notifier, [&answers](bool due) { answers << due; });
  ASSERT_TRUE(vn::test::waitUntil([&] { return notifier.isChecked(); }, 3000));
  EXPECT_TRUE(notifier.needInstallGuide());
  EXPECT_EQ(changed.count(), 1);
  notifier.setNeedInstallGuide();
  EXPECT_FALSE(notifier.needInstallGuide());
  EXPECT_EQ(changed.count(), 2);
  notifier.whenChecked(&notifier, [&answers](bool due) { answers << due; });
  EXPECT_EQ(answers, (QList<bool>{true, false})) << "each waiter runs once";
}

TEST_F(GuideFlagsTest, AGuideOpenedBeforeTheFirstAnswerStaysDone) {
  ShowGuideNotifier notifier;
  notifier.setNeedInstallGuide();
  ASSERT_TRUE(vn::test::waitUntil([&] { return notifier.isChecked(); }, 3000));
  EXPECT_FALSE(notifier.needInstallGuide());
}

TEST_F(GuideFlagsTest, AShownGuideIsNotDueInANewEngine) {
  setPreference(GuideHelper::installGuideKey(), true);
  ShowGuideNotifier notifier;
  ASSERT_TRUE(vn::test::waitUntil([&] { return notifier.isChecked(); }, 3000));
  EXPECT_FALSE(notifier.needInstallGuide());
}

}  // namespace

namespace {

// Two overlapping runs of the after-install guide, the first held inside its check.
TEST(InstallGuideTest, OverlappingCallsRunOneAfterTheOther) {
  vn::test::RecordingLogger log;
  VnLogger::setImpl(&log);
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped(clock);
  QStringList steps;
  int betaChecks = 0;
  GuideHelper::setInstallGuideSteps(
      [&steps](QWidget*) -> QCoro::Task<bool> {
        steps << u"check start"_s;
        co_await vn::toolkit::sleepFor(100);
        steps << u"check end"_s;
        co_return false;
      },
      [&betaChecks] { ++betaChecks; });
  auto first = GuideHelper::installGuide(nullptr);
  auto second = GuideHelper::installGuide(nullptr);
  EXPECT_EQ(steps, QStringList{u"check start"_s});
  clock->advance(100);
  EXPECT_EQ(steps, (QStringList{u"check start"_s, u"check end"_s, u"check start"_s}));
  clock->advance(100);
  awaitTask(std::move(first));
  awaitTask(std::move(second));
  EXPECT_EQ(betaChecks, 2);
  int lines = 0;
  for (const QString& line : log.lines()) {
    if (line.contains(u"[guide_vm] [installGuide] checking if login guide needs to be shown - needShow: false"_s)) ++lines;
  }
  EXPECT_EQ(lines, 2);

  // A failing check is logged and the lock is let go.
  GuideHelper::setInstallGuideSteps([](QWidget*) -> QCoro::Task<bool> {
    throw std::runtime_error("no page");
    co_return false;
  }, {});
  awaitTask(GuideHelper::installGuide(nullptr));
  bool failed = false;
  for (const QString& line : log.lines()) failed = failed || line.contains(u"first install guide failed e=no page"_s);
  EXPECT_TRUE(failed);
  GuideHelper::setInstallGuideSteps({}, {});
  awaitTask(GuideHelper::installGuide(nullptr));
  VnLogger::setImpl(nullptr);
}

}  // namespace
