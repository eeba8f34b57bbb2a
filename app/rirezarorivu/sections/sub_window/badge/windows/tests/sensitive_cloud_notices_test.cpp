// The sensitive-process alert and the two cloud-disk notices: texts, sizes, countdowns and what
// they send the main window, the shell and their window.

#include <QtCore/QCborArray>

#include "app_sub_windows_listener_manager.h"
#include "await_task.h"
#include "button/pexa_button.h"
#include "icon/glyph_icon.h"
#include "notice_windows_fixture.h"
#include "ub_badge_create_manager.h"
#include "ub_root_type.h"
#include "ubw_badge_cloud_disk_widgets.h"
#include "ubw_bottom_btn_badge_widget.h"
#include "ubw_sensitive_process_alert_widget.h"
#include "ubw_title_bar_badge_widget.h"
#include "sub_window_helper.h"
#include "ubw_badge_credit_apply_widget.h"
#include "ubw_badge_notify_widget.h"
#include "ubw_notice_roots.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using vn::test::NoticeWindowsTest;

class SensitiveProcessTest : public NoticeWindowsTest {
 protected:
  // Shows the alert under the fixture's window id and runs the loop once. The size is only a
  // starting value: the height the alert asks for is read from the host's recorded operations, not
  // from the widget.
  std::unique_ptr<UbwSensitiveProcessAlertWidget> open(const QCborMap& data) {
    auto widget = std::make_unique<UbwSensitiveProcessAlertWidget>(data, kWindow);
    widget->resize(400, 196);
    widget->show();
    QCoreApplication::processEvents();
    return widget;
  }
  // Serves as start data and as update payload alike. With interrupt false the alert asks what to
  // do; with true it only informs.
  static QCborMap alert(const QString& process, bool interrupt = false) {
    return {{u"rootType"_s, u"sensitiveProcessAlert"_s}, {u"keyCode"_s, u"sensitiveProcessAlert"_s},
            {u"sensitiveProcess"_s, process}, {u"shouldInterruptDirectly"_s, interrupt}};
  }
  // Goes through the process-wide listener table, as a real window message does, and returns once
  // the handlers have finished, so a test can check the new state on the next line. An alert that
  // is still open receives it too.
  static void update(const QCborMap& payload) {
    vn::test::awaitTask(AppSubWindowsListenerManager::share().dispatchMessage(u"sensitiveProcessAlertUpdate"_s,
                                                                              payload, QString()));
  }
  // A tap runs asynchronous steps, such as asking whether the mouse is local, so several passes of
  // the loop are made before the result is checked.
  void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
};

TEST_F(SensitiveProcessTest, AskingModeCountsDownAndClosesOnTheTenthTickWithoutAnAnswer) {
  auto widget = open(alert(u"a.exe、b.exe"_s));
  // The full-width separator between the process names is replaced by a plain comma for display.
  EXPECT_EQ(widget->sensitiveProcess(), u"a.exe,b.exe"_s);
  EXPECT_EQ(widget->displayText(), u"A sensitive process is running on this device a.exe,b.exe"_s);
  EXPECT_EQ(widget->warningText(), u"It is recommended to disconnect remote control immediately!"_s);
  EXPECT_EQ(widget->continueButton()->options().text, u"Continue(10s)"_s);
  EXPECT_FALSE(widget->interruptButton()->isHidden());
  EXPECT_EQ(widget->interruptButton()->options().text, u"Disconnect Now"_s);
  tick();
  EXPECT_EQ(widget->continueButton()->options().text, u"Continue(9s)"_s);
  // Nine ticks have passed now, one short of the end, so the alert must still be open.
  tick(8);
  EXPECT_FALSE(closed());
  tick();
  // The tenth tick marks the alert as closing at once, while the close operation reaches the host
  // later and has to be waited for.
  EXPECT_TRUE(widget->isAutoClosing());
  EXPECT_TRUE(vn::test::waitUntil([&] { return closed(); }));
  EXPECT_TRUE(sentToMain(u"sensitiveProcessAlertAction"_s).isEmpty());
  // A press after the end does nothing.
  vn::test::awaitTask(widget->_sendActionAndClose(u"interrupt"_s));
  EXPECT_TRUE(sentToMain(u"sensitiveProcessAlertAction"_s).isEmpty());
}

TEST_F(SensitiveProcessTest, LinesSetTheHeight) {
  // The expected numbers follow from the replaced measures: text height is lines times 20 plus 2,
  // and the window adds 156. Two lines give 42 and 198, three give 62 and 218. Widths 330 and 331
  // sit on either side of the wrap limit, and 900 needs three lines, as 900 / 330 is above 2.
  struct Case {
    double width;
    int lines;
    double textHeight;
    double window;
  };
  for (const Case& c : {Case{200, 1, 22, 178}, Case{330, 1, 22, 178}, Case{331, 2, 42, 198}, Case{900, 3, 62, 218}}) {
    auto widget = open(alert(u"a.exe"_s));
    // Replacing the three measures makes the result independent of the fonts installed on the
    // machine.
    widget->textWidth = [&](const QString&) { return c.width; };
    widget->lineSpacing = [] { return 20.0; };
    widget->warningHeight = [](const QString&) { return 22.0; };
    // The alert measured its first text with the real functions, so a different process name is
    // sent to have it measured again with the replaced ones.
    update(alert(u"b.exe"_s));
    EXPECT_EQ(widget->processLineCount(), c.lines) << c.width;
    EXPECT_EQ(widget->processTextHeight(), c.textHeight) << c.width;
    EXPECT_EQ(lastSize(u"setSize"_s), QSizeF(400, c.window)) << c.width;
  }
}

TEST_F(SensitiveProcessTest, DisconnectNowAnswersInterruptAndContinueAnswersContinue) {
  for (const auto& [press, action, value] :
       {std::tuple(0, u"interrupt"_s, u"立即中断"_s), std::tuple(1, u"continue"_s, u"继续远程"_s)}) {
    // Without clearing, the message and the close of the first round would satisfy the checks of
    // the second.
    host.calls.clear();
    host.operations.clear();
    auto widget = open(alert(u"a.exe"_s));
    (press == 0 ? widget->interruptButton() : widget->continueButton())->options().onTap();
    settle();
    const QList<QCborMap> sent = sentToMain(u"sensitiveProcessAlertAction"_s);
    // Exactly one answer: a tap must not report twice.
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().value(u"action"_s).toString(), action);
    // The analytics list is not cleared between the rounds, so only its last entry is compared.
    EXPECT_EQ(services->events.last(), (QStringList{u"远程电脑桌面"_s, u"进程检测告警弹层"_s, value}));
    EXPECT_TRUE(vn::test::waitUntil([&] { return closed(); }));
  }
}

TEST_F(SensitiveProcessTest, InformingModeHasOnlyOkAndUpdatesSwitchModesOrKeepTheCountdown) {
  auto informing = open(alert(u"a.exe"_s, true));
  EXPECT_EQ(informing->warningText(), u"The remote connection has been interrupted!"_s);
  EXPECT_EQ(informing->continueButton()->options().text, u"OK"_s);
  EXPECT_TRUE(informing->interruptButton()->isHidden());
  // Two ticks more than the asking countdown lasts, which shows that the informing mode does not
  // close by itself.
  tick(12);
  EXPECT_FALSE(closed());
  // Destroyed before the next alert opens, so that the updates below reach only one widget.
  informing.reset();

  auto widget = open(alert(u"a.exe"_s));
  tick(3);
  // The same process again must not restart the countdown: 10 less 3 ticks stays at 7.
  update(alert(u"a.exe"_s));
  EXPECT_EQ(widget->countdownSeconds(), 7);
  // A changed process list is a new warning, so the countdown starts again at 10.
  update(alert(u"a.exe、c.exe"_s));
  EXPECT_EQ(widget->countdownSeconds(), 10);
  EXPECT_EQ(widget->sensitiveProcess(), u"a.exe,c.exe"_s);
  tick(2);
  // The list is unchanged but the mode is not. The countdown, at 8 after two ticks, has to stop,
  // which the 15 ticks below confirm.
  update(alert(u"a.exe、c.exe"_s, true));
  EXPECT_TRUE(widget->interruptButton()->isHidden());
  EXPECT_EQ(widget->continueButton()->options().text, u"OK"_s);
  tick(15);
  EXPECT_FALSE(closed());
}

TEST_F(SensitiveProcessTest, RemoteMouseTapsDoNothingAndMissingDataAsks) {
  // Without any data the alert falls back to asking mode with an empty process name, so its
  // sentence ends in the space before the name.
  auto widget = open({});
  EXPECT_EQ(widget->displayText(), u"A sensitive process is running on this device "_s);
  EXPECT_FALSE(widget->interruptDirectly());
  // Set after opening and still honoured, because the tap asks for the mouse at the time of the
  // press.
  services->localMouse = false;
  widget->interruptButton()->options().onTap();
  widget->continueButton()->options().onTap();
  settle();
  EXPECT_TRUE(sentToMain(u"sensitiveProcessAlertAction"_s).isEmpty());
  EXPECT_FALSE(closed());
}

class CloudDiskTest : public NoticeWindowsTest {
 protected:
  // Works for any notice that is constructed from start data and a window id; the type has to be
  // named at the call, as it cannot be deduced from the arguments.
  template <typename W>
  std::unique_ptr<W> open(const QCborMap& data) {
    auto widget = std::make_unique<W>(data, kWindow);
    widget->resize(400, 194);
    widget->show();
    QCoreApplication::processEvents();
    return widget;
  }
  // By default controlModel is present with a null value, which is a different case from a payload
  // without the key, as in the creator test below.
  static QCborMap mapping(qint64 index, const QCborValue& control = QCborValue(nullptr)) {
    return {{u"subWindowIsMore"_s, true}, {u"rootType"_s, u"cloudDiskControlledView"_s},
            {u"keyCode"_s, u"cloudDisk_Controlled"_s}, {u"windowId"_s, u"-1"_s}, {u"clientIdx"_s, 0},
            {u"index"_s, index}, {u"cloudDiskDriveName"_s, u"/media/tarvel-cloud"_s}, {u"controlModel"_s, control}};
  }
};

TEST_F(CloudDiskTest, InstallNoticeSitsAboveTheDocksAndClosesAfterFiveSeconds) {
  auto widget = open<UbwBadgeCloudDiskWidget>(
      {{u"rootType"_s, u"cloudDiskInstallView"_s}, {u"keyCode"_s, u"cloudDisk_install"_s}});
  EXPECT_EQ(widget->titleBar()->titleText(), u"Tarvel cloud Storage"_s);
  EXPECT_EQ(widget->messageText(),
            u"Installing cloud storage driver. Please wait \nCloud storage will start automatically"_s);
  EXPECT_EQ(widget->buttons()->rightLabel(), u"Got it"_s);
  // The design's 170, more only when this platform's texts need it.
  EXPECT_EQ(lastSize(u"setFrame"_s).width(), 400);
  EXPECT_GE(lastSize(u"setFrame"_s).height(), 170);
  EXPECT_EQ(lastSize(u"setFrame"_s).height(), widget->viewModel().height());
  EXPECT_TRUE(host.operationNames(kWindow).contains(u"setCornerRadius"_s));
  // Stops one millisecond short of five seconds, so the next single millisecond pins the exact
  // moment of closing.
  clock->advance(4999);
  EXPECT_FALSE(closed());
  clock->advance(1);
  EXPECT_TRUE(vn::test::waitUntil([&] { return closed(); }));
  // Closing the window and telling the main window to drop the notice are separate asynchronous
  // steps, so each is waited for. The keyCode tells the main window which notice went.
  EXPECT_TRUE(vn::test::waitUntil([&] { return !sentToMain(u"methodRightBottomDelete"_s).isEmpty(); }));
  EXPECT_EQ(sentToMain(u"methodRightBottomDelete"_s).first().value(u"keyCode"_s).toString(), u"cloudDisk_install"_s);
}

TEST_F(CloudDiskTest, MappingNoticeNamesTheControllerOfItsConnectionAndOpensTheFolder) {
  // The controller's name is found by matching the notice's index with a session's index, not by
  // position in the list.
  services->sessions = uR"([{"index":2,"peername":"Ann"},{"index":5,"peername":"Bob"}])"_s;
  struct Case {
    qint64 index;
    QCborValue control;
    QString name;
    int glyph;
  };
  // Index 5 finds Bob. Index 9 matches no session and leaves the name empty, yet its control model
  // still chooses the icon. The android model shows the same glyph as a null model, and macos a
  // different one.
  for (const Case& c : {Case{5, QCborValue(nullptr), u"Bob"_s, 59026},
                        Case{9, QCborMap{{u"os"_s, u"macos"_s}}, QString(), 58956},
                        Case{2, QCborMap{{u"os"_s, u"android"_s}}, u"Ann"_s, 59026}}) {
    // Cleared so that the comparison below proves this round opened the folder exactly once.
    services->shellOpened.clear();
    auto widget = open<UbwBadgeCloudDiskControlledWidget>(mapping(c.index, c.control));
    EXPECT_EQ(widget->nameText(), c.name) << c.index;
    EXPECT_EQ(widget->platformIcon()->options().icon.codePoint(), c.glyph) << c.index;
    EXPECT_EQ(widget->titleBar()->titleText(), u"Tarvel Remote Control"_s);
    EXPECT_EQ(widget->buttons()->rightLabel(), u"OK"_s);
    EXPECT_EQ(lastSize(u"setAlignmentPosition"_s).width(), 400);
    EXPECT_GE(lastSize(u"setAlignmentPosition"_s).height(), 194);
    widget->openSharedFolder();
    EXPECT_EQ(services->shellOpened, QStringList{u"/media/tarvel-cloud"_s});
  }
  // With no sessions at all, even index 5, which was Bob above, has no name.
  services->sessions.clear();
  auto widget = open<UbwBadgeCloudDiskControlledWidget>(mapping(5));
  EXPECT_EQ(widget->nameText(), QString());
  // This notice stays for 30 seconds, checked to the millisecond like the five of the install
  // notice.
  clock->advance(29'999);
  EXPECT_FALSE(closed());
  clock->advance(1);
  EXPECT_TRUE(vn::test::waitUntil([&] { return closed(); }));
}

// Needs no window or host, so it uses no fixture: it only checks that the keys startData writes
// are those the models read.
TEST(CloudDiskCreatorTest, TheProcessOpenerReachesTheNoticeByTheCreatorsNames) {
  // What the cloud-storage process hands the opener once the mapping is mounted.
  const QCborMap fromProcess{{u"clientIdx"_s, 1}, {u"index"_s, 4}, {u"cloudDiskDriveName"_s, u"Z:"_s}};
  const QCborMap start = UBBadgeCreateManager::startData(u"cloudDisk_Controlled"_s, UBRootType::cloudDiskControlledView,
                                                         fromProcess, 1.0, u"en"_s);
  const auto model = UbwBadgeCloudDiskControlledWindowModel::fromFullJson(start);
  EXPECT_EQ(model.clientIdx, 1);
  EXPECT_EQ(model.index, 4);
  EXPECT_EQ(model.cloudDiskDriveName, u"Z:"_s);
  EXPECT_EQ(model.keyCode, u"cloudDisk_Controlled"_s);
  // The opener sends no controlModel, and the model must report it as absent instead of inventing
  // one.
  EXPECT_FALSE(model.hasControlModel);
  // Even with an empty payload, startData itself supplies the keyCode and the name of the root
  // type.
  const auto install = UbwBadgeCloudDiskWindowModel::fromFullJson(
      UBBadgeCreateManager::startData(u"cloudDisk_install"_s, UBRootType::cloudDiskInstallView, {}, 1.0, u"en"_s));
  EXPECT_EQ(install.keyCode, u"cloudDisk_install"_s);
  EXPECT_EQ(install.rootType, u"cloudDiskInstallView"_s);
}

}  // namespace

namespace {

// The engine builds these notices from their kind.
TEST_F(CloudDiskTest, TheEngineBuildsTheFiveNoticeKindsOfThisSet) {
  // Registers the builders in static state, which getBodyWidget consults and which outlives this
  // test unless it is reset.
  installNoticeWindowRoots();
  vn::toolkit::WindowController window(host, kWindow);
  // Builds from empty data, so each notice must cope with every key missing. The caller owns the
  // result; in the checks below it is a temporary, destroyed at the end of the statement after the
  // cast has been compared.
  const auto build = [&](UBRootType type) {
    return std::unique_ptr<QWidget>(SubWindowHelper::getBodyWidget(type, {}, &window, false, 0, 0));
  };
  // The cast gives null for a kind without a builder as well as for the wrong widget, so one check
  // covers both.
  EXPECT_NE(dynamic_cast<UbwBadgeCreditApplyWidget*>(build(UBRootType::creditApply).get()), nullptr);
  EXPECT_NE(dynamic_cast<UbwBadgeNotifyWidget*>(build(UBRootType::badgeMessageNotify).get()), nullptr);
  EXPECT_NE(dynamic_cast<UbwSensitiveProcessAlertWidget*>(build(UBRootType::sensitiveProcessAlert).get()), nullptr);
  EXPECT_NE(dynamic_cast<UbwBadgeCloudDiskWidget*>(build(UBRootType::cloudDiskInstallView).get()), nullptr);
  EXPECT_NE(dynamic_cast<UbwBadgeCloudDiskControlledWidget*>(build(UBRootType::cloudDiskControlledView).get()), nullptr);
  // Puts back an empty registration for later tests in the process. EXPECT does not leave the
  // function, so this line runs even when a check above has failed.
  SubWindowHelper::installNoticeRoots({});
}

}  // namespace
