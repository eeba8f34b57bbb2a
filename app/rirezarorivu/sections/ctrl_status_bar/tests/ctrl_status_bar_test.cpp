// The status bar of connected controllers driven through the main window's real message table,
// as the home page's relay and the notice windows send them; the mouse helper is this platform's
// native side with its call log, the notice windows open on an in-memory window host.

#include <QtCore/QCborArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

#include "app_main_window_manager.h"
#include "app_main_windows_listener_manager.h"
#include "app_window_manager.h"
#include "await_task.h"
#include "bool_value_notifier.h"
#include "control_utils.h"
#include "ctrl_status_bar_list.h"
#include "ctrl_status_bar_services.h"
#include "ctrl_status_group_vm.h"
#include "fake_multi_window.h"
#include "fold_button.h"
#include "fold_list_widget.h"
#include "icon/glyph_icon.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "mouse_helper_native.h"
#include "mouse_helper_standin.h"
#include "multiwindow/runtime_dir.h"
#include "recursive_timer.h"
#include "ub_badge_create_manager.h"
#include "wait_until.h"
#include "window_method_record.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
using vn::test::waitUntil;

namespace {

constexpr qint64 kNowMs = 1'800'000'000'000;

class RecordingServices final : public CtrlStatusBarServices {
 public:
  bool linked = true;
  QStringList events;
  QList<LoginTip> tips;
  bool tipOpen = false;
  int closedWindows = 0;
  QStringList signIns;

  void sendDataAnalysisEvent(const QString& page, const QString& action, const QString& value) override {
    events << page + u'/' + action + (value.isEmpty() ? QString() : u'/' + value);
  }
  bool isRpcConnected() override { return linked; }
  qint64 clientIdx() override { return 4; }
  void showMainWindow(QWidget*) override {}
  QCoro::Task<> closeControlledWindows() override {
    ++closedWindows;
    co_return;
  }
  QCoro::Task<> showLoginTip(QWidget*, LoginTip tip) override {
    tips << tip;
    tipOpen = true;
    // The test's clock stands still: the dialog waits on the real one.
    while (tipOpen) {
      QTimer poll;
      poll.setSingleShot(true);
      poll.start(5);
      co_await poll;
    }
  }
  void requestSignIn(QWidget*, bool registerMode) override { signIns << (registerMode ? u"register"_s : u"login"_s); }
};

QCborMap entry(qint64 index, const QString& plugin, const QString& peer = u"Ann"_s, qint64 startedAgo = 30,
               const QString& os = u"Windows"_s) {
  return QCborMap{{u"index"_s, index},       {u"newsCppIndex"_s, index}, {u"plugin"_s, plugin},
                  {u"peername"_s, peer},     {u"os"_s, os},              {u"session"_s, QString(u"s"_s + QString::number(index))},
                  {u"time"_s, kNowMs / 1000 - startedAgo}, {u"newsTimeStamp"_s, kNowMs + index},
                  {u"clientid"_s, u"c"_s}};
}

class CtrlStatusBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = vn::toolkit::ensureRuntimeDir();
    QFile::remove(folder + u'/' + vn::plugins::mouse_helper::stateFileName());
    vn::plugins::mouse_helper::install();
    AppWindowManager::share().resetForTest();
    AppMainWindowManager::share().clear();
    AppMainWindowsListenerManager::share().clear();
    vn::toolkit::MultiWindow::setInstance(&host);
    AppWindowManager::share().init({});
    UBBadgeCreateManager::share().setMetricsProvider([](vn::toolkit::MonitorPlacement) { return QVariantMap(); });
    UBBadgeCreateManager::share().setEnvironmentForTest([] { return 1.0; }, [] { return u"en"_s; });
    ControlUtils::resetForTest();
    CtrlStatusBarServices::install(recorder);
    clock->setNowMs(kNowMs);
    bar = std::make_unique<CtrlStatusBarList>(std::make_shared<UbwGroupItemList>());
  }
  void TearDown() override {
    bar.reset();
    CtrlStatusBarServices::install(nullptr);
    ControlUtils::resetForTest();
    UBBadgeCreateManager::share().resetForTest();
    vn::toolkit::MultiWindow::setInstance(nullptr);
    vn::plugins::mouse_helper::uninstall();
  }
  void send(const QString& method, const QCborMap& payload) {
    awaitTask(AppMainWindowsListenerManager::share().dispatchMessage(method, payload, notConfigTarget()));
    QCoreApplication::processEvents();
  }
  void add(const QCborMap& item) { send(u"connectGroupAddItem"_s, QCborMap{{u"cppItemMap"_s, item}}); }
  int mouseCalls(const QString& method) const {
    int count = 0;
    for (const QJsonObject& line : vn::plugins::mouse_helper::calls()) count += line.value("method"_L1).toString() == method;
    return count;
  }
  QStringList rowTexts() const {
    QStringList texts;
    for (CtrlStatusHeaderWidget* row : bar->rows()) texts << row->text();
    return texts;
  }
  static void click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
  }

  QString folder;
  LocalizationScope english{vn::l10n::Locale(u"en")};
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>(kNowMs);
  vn::toolkit::ScopedTimeSource scopedClock{clock};
  FakeMultiWindow host;
  std::shared_ptr<RecordingServices> recorder = std::make_shared<RecordingServices>();
  std::unique_ptr<CtrlStatusBarList> bar;
};

TEST_F(CtrlStatusBarTest, TheFirstControllerShowsOneExpandedRowStartsTheTimerAndTheMouseMonitor) {
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(bar->barHeight(), 0);
  add(entry(3, u"desktop"_s));
  EXPECT_TRUE(bar->isVisible());
  EXPECT_TRUE(bar->viewModel()->isExpanded());
  EXPECT_EQ(bar->barHeight(), 46);
  EXPECT_EQ(rowTexts(), QStringList{u"Ann Remote Desktop(0min)"_s});
  EXPECT_TRUE(bar->timer().isPending());
  ASSERT_TRUE(waitUntil([&] { return mouseCalls(u"startMouseEventMonitor"_s) == 1; }));
  ASSERT_TRUE(waitUntil([&] { return bar->viewModel()->isMouseMonitorRunning(); }));
  EXPECT_TRUE(ControlUtils::isBeingControlledNotifier().value());
  EXPECT_EQ(ControlUtils::dataList(), bar->viewModel()->sharedList()) << "one list object";
  ASSERT_TRUE(waitUntil([&] { return bar->height() == 46; }));
  EXPECT_EQ(bar->foldButton(), nullptr);
  // The same index again is ignored; the timer keeps its one chain.
  add(entry(3, u"desktop"_s, u"Bob"_s));
  EXPECT_EQ(rowTexts(), QStringList{u"Ann Remote Desktop(0min)"_s});
  EXPECT_EQ(clock->pendingTimerCount(), 1);
}

TEST_F(CtrlStatusBarTest, ASecondControllerFoldsTheBarAndAHandFoldThenARemovalExpandsIt) {
  add(entry(3, u"desktop"_s));
  add(entry(4, u"file"_s, u"Bob"_s));
  EXPECT_FALSE(bar->viewModel()->isExpanded());
  EXPECT_EQ(bar->barHeight(), 66);
  ASSERT_NE(bar->foldList(), nullptr);
  EXPECT_EQ(bar->foldList()->row()->text(), u"Bob Remote File(0min)"_s) << "the newest on top";
  // Tapping the folded bar expands it by hand: rows, newest first, and the collapse button.
  click(bar->foldList());
  EXPECT_TRUE(bar->viewModel()->isExpanded());
  EXPECT_TRUE(bar->viewModel()->isUserExpanded());
  EXPECT_EQ(bar->barHeight(), 2 * 46 + 32);
  EXPECT_EQ(rowTexts().size(), 2);
  EXPECT_TRUE(rowTexts().first().startsWith(u"Bob"_s));
  // An add while expanded by hand keeps the bar open.
  add(entry(5, u"ssh"_s, u"Cy"_s));
  EXPECT_TRUE(bar->viewModel()->isExpanded());
  // Folding by hand, then a removal that leaves one row: expanded again.
  ASSERT_NE(bar->foldButton(), nullptr);
  EXPECT_EQ(bar->foldButton()->text(), u"Collapse"_s);
  click(bar->foldButton());
  EXPECT_FALSE(bar->viewModel()->isExpanded());
  EXPECT_EQ(recorder->events, QStringList{u"导航_首页/首页_被控状态_折叠"_s});
  send(u"connectGroupRemoveItem"_s, QCborMap{{u"newsCppIndex"_s, 5}});
  EXPECT_FALSE(bar->viewModel()->isExpanded()) << "two rows left";
  send(u"connectGroupRemoveItem"_s, QCborMap{{u"newsCppIndex"_s, 4}});
  EXPECT_TRUE(bar->viewModel()->isExpanded());
  EXPECT_EQ(bar->barHeight(), 46);
  EXPECT_TRUE(bar->timer().isPending());
  // The last removal empties the bar, stops the timer and, without a desktop, the monitor.
  send(u"connectGroupRemoveItem"_s, QCborMap{{u"newsCppIndex"_s, 3}});
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(bar->timer().isPending());
  EXPECT_FALSE(ControlUtils::isBeingControlledNotifier().value());
  ASSERT_TRUE(waitUntil([&] { return mouseCalls(u"stopMouseEventMonitor"_s) >= 1; }));
}

TEST_F(CtrlStatusBarTest, FourRowsAre208HighAndScroll) {
  send(u"connectGroupAddList"_s,
       QCborMap{{u"cppItemMapList"_s, QCborArray{entry(1, u"desktop"_s), entry(2, u"file"_s), entry(3, u"ssh"_s),
                                                 entry(4, u"cmd2"_s)}}});
  bar->viewModel()->setUserExpanded(true);
  bar->viewModel()->setIsExpanded(true);
  EXPECT_EQ(bar->barHeight(), 208);
  ASSERT_NE(bar->scrollArea(), nullptr);
  EXPECT_EQ(bar->scrollArea()->height(), 208 - 32);
  ASSERT_TRUE(waitUntil([&] { return bar->height() == 208; }));
  QCoreApplication::processEvents();
  EXPECT_GT(bar->scrollArea()->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(rowTexts().size(), 4);
  // A list message without its list changes nothing.
  send(u"connectGroupAddList"_s, QCborMap{});
  send(u"connectGroupAddList"_s, QCborMap{{u"cppItemMapList"_s, u"x"_s}});
  EXPECT_EQ(bar->viewModel()->list().size(), 4);
}

TEST_F(CtrlStatusBarTest, BadPayloadsLeaveTheListAsItWas) {
  add(entry(3, u"desktop"_s));
  send(u"connectGroupAddItem"_s, QCborMap{{u"cppItemMap"_s, u"x"_s}});
  QCborMap wrong = entry(4, u"file"_s);
  wrong.insert(u"peername"_s, 12);
  add(wrong);
  send(u"connectGroupAddList"_s, QCborMap{{u"cppItemMapList"_s, QCborArray{entry(5, u"file"_s), 7}}});
  send(u"connectGroupRemoveItem"_s, QCborMap{{u"newsCppIndex"_s, u"abc"_s}});
  send(u"cppIAuthorStatusChange"_s, QCborMap{{u"authorInfoMap"_s, QCborMap{{u"newsCppIndex"_s, 3}, {u"hasClip"_s, 5}}}});
  ASSERT_EQ(bar->viewModel()->list().size(), 1);
  EXPECT_EQ(bar->viewModel()->list().first()->newsCppIndex(), 3);
  EXPECT_TRUE(bar->viewModel()->list().first()->authorInfoModel == std::nullopt);
  send(u"cppIAuthorStatusChange"_s,
       QCborMap{{u"authorInfoMap"_s, QCborMap{{u"newsCppIndex"_s, 3}, {u"hasClip"_s, false}, {u"iAuthorStatus"_s, 7}}}});
  ASSERT_TRUE(bar->viewModel()->list().first()->authorInfoModel);
  EXPECT_EQ(bar->viewModel()->list().first()->authorInfoModel->hasClip, false);
}

TEST_F(CtrlStatusBarTest, RowTextsFollowTheControlTime) {
  struct Case {
    qint64 ago;
    QString text;
  } cases[] = {{30, u"0min"_s}, {3 * 3600, u"3h"_s}, {3600 + 5 * 60, u"1h 5min"_s}, {4 * 60 + 59, u"4min"_s},
               {-3600, u"0min"_s}, {-30, QString()}};
  for (const Case& c : cases) {
    EXPECT_EQ(ctrlControlTimeText(kNowMs / 1000 - c.ago, kNowMs / 1000), c.text) << c.ago;
  }
  add(entry(3, u"desktop"_s, u"Ann"_s, 59));
  EXPECT_EQ(rowTexts(), QStringList{u"Ann Remote Desktop(0min)"_s});
  // The timer's tick rebuilds the bar with the time that has passed.
  clock->advance(CtrlStatusBarList::kTimerIntervalMs);
  EXPECT_EQ(rowTexts(), QStringList{u"Ann Remote Desktop(1min)"_s});
}

TEST_F(CtrlStatusBarTest, CloseOnARowAsksToDisconnectThePeersFeature) {
  add(entry(3, u"desktop"_s));
  CtrlStatusHeaderWidget* row = bar->rows().value(0);
  ASSERT_NE(row, nullptr);
  row->setHovered(true);
  ASSERT_TRUE(row->closeButton()->isVisible());
  click(row->closeButton());
  ASSERT_TRUE(waitUntil([&] { return !host.created.isEmpty(); }));
  const QJsonObject start = QJsonDocument::fromJson(host.created.first().toUtf8()).object();
  EXPECT_EQ(start.value(u"keyCode"_s).toString(), u"badgeCancelConfirm_3"_s);
  EXPECT_EQ(start.value(u"remindText"_s).toString(), u"Disconnect Ann's Desktop?"_s);
  EXPECT_EQ(start.value(u"interruptType"_s).toInt(), 1);
  EXPECT_EQ(start.value(u"clientIdx"_s).toInt(), 4);
  EXPECT_TRUE(AppMainWindowManager::share().entry(u"badgeCancelConfirm_3"_s));
  EXPECT_EQ(recorder->events, QStringList{u"导航_首页/首页_被控状态提示/结束远控"_s});
}

TEST_F(CtrlStatusBarTest, VoiceAndChatOnADesktopRowAndNothingForARemoteMouseOrAnAndroidPeer) {
  add(entry(3, u"desktop"_s));
  add(entry(4, u"desktop"_s, u"Droid"_s, 30, u"Android"_s));
  bar->viewModel()->setUserExpanded(true);
  bar->viewModel()->setIsExpanded(true);
  const auto rowOf = [&](const QString& peer) -> CtrlStatusHeaderWidget* {
    for (CtrlStatusHeaderWidget* row : bar->rows()) {
      if (row->text().startsWith(peer)) return row;
    }
    return nullptr;
  };
  // A click the mouse helper reports as a controller's does nothing.
  QString error;
  ASSERT_TRUE(vn::plugins::mouse_helper::writeLocalAnswer(folder, vn::plugins::mouse_helper::LocalAnswer::remote, &error));
  click(rowOf(u"Ann"_s)->closeButton());
  ASSERT_TRUE(waitUntil([&] { return mouseCalls(u"isLocalMouse"_s) == 1; }));
  QTest::qWait(50);
  EXPECT_TRUE(host.created.isEmpty());
  EXPECT_TRUE(recorder->events.isEmpty());
  ASSERT_TRUE(vn::plugins::mouse_helper::writeLocalAnswer(folder, vn::plugins::mouse_helper::LocalAnswer::local, &error));
  // The Android peer's voice and chat show their other icons and do nothing.
  CtrlStatusHeaderWidget* droid = rowOf(u"Droid"_s);
  ASSERT_NE(droid, nullptr);
  EXPECT_FALSE(droid->isDesktopPlatform());
  const auto glyphOf = [](QWidget* button) {
    GlyphIcon* icon = button != nullptr ? button->findChild<GlyphIcon*>() : nullptr;
    return icon != nullptr ? icon->options().icon.codePoint() : 0;
  };
  EXPECT_EQ(glyphOf(droid->voiceButton()), 60498) << "the other voice icon";
  EXPECT_EQ(glyphOf(droid->chatButton()), 60497) << "the other chat icon";
  EXPECT_EQ(glyphOf(rowOf(u"Ann"_s)->voiceButton()), 59239);
  EXPECT_EQ(glyphOf(rowOf(u"Ann"_s)->chatButton()), 60496);
  click(droid->voiceButton());
  click(droid->chatButton());
  ASSERT_TRUE(waitUntil([&] { return mouseCalls(u"isLocalMouse"_s) == 3; }));
  QTest::qWait(50);
  EXPECT_TRUE(host.created.isEmpty());
  // Ann's voice starts voice; her chat opens the chat window titled with her name.
  click(rowOf(u"Ann"_s)->voiceButton());
  ASSERT_TRUE(waitUntil([&] { return host.created.size() == 1; }));
  click(rowOf(u"Ann"_s)->chatButton());
  ASSERT_TRUE(waitUntil([&] { return host.created.size() == 2; }));
  const QJsonObject voice = QJsonDocument::fromJson(host.created.at(0).toUtf8()).object();
  const QJsonObject chat = QJsonDocument::fromJson(host.created.at(1).toUtf8()).object();
  EXPECT_EQ(voice.value(u"keyCode"_s).toString(), u"badgeVoiceSelfStart_3"_s);
  EXPECT_EQ(voice.value(u"voiceWindowType"_s).toInt(), 0) << "this side starts the call";
  EXPECT_EQ(chat.value(u"keyCode"_s).toString(), u"badgeChat_3"_s);
  EXPECT_EQ(chat.value(u"title"_s).toString(), u"Ann"_s);
  EXPECT_EQ(recorder->events, (QStringList{u"导航_首页/首页_被控状态提示/语音"_s, u"导航_首页/首页_被控状态提示/聊天"_s}));
  // While voice runs the voice button asks to end it; the row's dot shows it.
  send(u"connectGroupItemVoiceStatus"_s, QCborMap{{u"newsCppIndex"_s, 3}, {u"isVoicing"_s, true}});
  ASSERT_TRUE(rowOf(u"Ann"_s)->options().isVoicing);
  click(rowOf(u"Ann"_s)->voiceButton());
  ASSERT_TRUE(waitUntil([&] { return host.created.size() == 3; }));
  const QJsonObject ask = QJsonDocument::fromJson(host.created.at(2).toUtf8()).object();
  EXPECT_EQ(ask.value(u"remindText"_s).toString(), u"End voice call?"_s);
}

TEST_F(CtrlStatusBarTest, TwoSignInTipsInARowShowOneDialog) {
  const QCborMap tip{{u"innerMap"_s, QCborMap{{u"newname"_s, u"Remote Assist"_s},
                                               {u"chatMsg"_s, u"For safety, login required to collapse remote notifications"_s}}}};
  send(u"connectRemoteLoginTips"_s, tip);
  send(u"connectRemoteLoginTips"_s, tip);
  ASSERT_EQ(recorder->tips.size(), 1);
  EXPECT_TRUE(bar->isLoginTipShowing());
  const CtrlStatusBarServices::LoginTip& shown = recorder->tips.first();
  EXPECT_EQ(shown.title, u"Remote Assist"_s);
  EXPECT_EQ(shown.content, u"For safety, login required to collapse remote notifications"_s);
  EXPECT_EQ(shown.cancelText, u"Free registration"_s);
  EXPECT_EQ(shown.sureText, u"Account login"_s);
  shown.onCancel(nullptr);
  shown.onSure(nullptr);
  EXPECT_EQ(recorder->signIns, (QStringList{u"register"_s, u"login"_s}));
  recorder->tipOpen = false;
  ASSERT_TRUE(waitUntil([&] { return !bar->isLoginTipShowing(); }));
  send(u"connectRemoteLoginTips"_s, QCborMap{{u"innerMap"_s, u"x"_s}});
  ASSERT_EQ(recorder->tips.size(), 2);
  EXPECT_EQ(recorder->tips.last().title, QString());
  recorder->tipOpen = false;
}

TEST_F(CtrlStatusBarTest, ALostServiceLinkClearsTheBarAtTheNextTick) {
  add(entry(3, u"desktop"_s));
  add(entry(4, u"file"_s));
  recorder->linked = false;
  EXPECT_EQ(bar->viewModel()->list().size(), 2);
  clock->advance(CtrlStatusBarList::kTimerIntervalMs);
  EXPECT_TRUE(bar->viewModel()->list().isEmpty());
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(bar->timer().isPending());
  EXPECT_EQ(recorder->closedWindows, 1);
  EXPECT_FALSE(ControlUtils::isBeingControlledNotifier().value());
}

TEST(RecursiveTimerTest, RunsAtOnceThenEveryIntervalAndStopsFromInsideATick) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped(clock);
  QList<bool> pendingSeen;
  RecursiveTimer* self = nullptr;
  RecursiveTimer timer(1000, [&](vn::toolkit::Timer* pending) {
    pendingSeen << (pending != nullptr);
    if (pendingSeen.size() == 4) self->stop();
  });
  self = &timer;
  timer.start();
  timer.start();  // a second start while a tick is pending adds no chain
  EXPECT_EQ(clock->pendingTimerCount(), 1);
  clock->advance(2000);
  EXPECT_EQ(pendingSeen, (QList<bool>{false, true, true, true}));
  EXPECT_FALSE(timer.isPending());
  clock->advance(5000);
  EXPECT_EQ(pendingSeen.size(), 4);
  // A stop from inside the first run of a start() ends the chain as well.
  int runs = 0;
  RecursiveTimer* other = nullptr;
  RecursiveTimer stopping(1000, [&](vn::toolkit::Timer*) {
    ++runs;
    other->stop();
  });
  other = &stopping;
  stopping.start();
  EXPECT_FALSE(stopping.isPending());
  clock->advance(3000);
  EXPECT_EQ(runs, 1);
}

}  // namespace
