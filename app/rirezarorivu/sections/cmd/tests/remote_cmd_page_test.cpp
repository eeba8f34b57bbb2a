// The console page over the feature manager and the stand-in core: what typed keys send (read in
// the core's call log), how reports become terminal writes, the window tracking of its view
// model, copy and paste, the quit question, release and disposal.

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "cmd_page_fixture.h"
#include "dialog/pexa_alert_dialog.h"
#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "test_router.h"
#include "l10n.h"
#include "plugin_page_table.h"
#include "terminal_selection.h"
#include "ui_event_bus.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

// What the view model tells its page, recorded.
class RecordingDelegate final : public QObject, public IRemoteCmdVMDelegate {
 public:
  void changeCursor(int column, int row) override { heard << u"cursor %1,%2"_s.arg(column).arg(row); }
  void showCmdInfo(const QString& text, int column, int row) override {
    heard << u"show %1,%2 "_s.arg(column).arg(row) + text;
  }
  void onBgColorChanged(const QColor& color) override { colors << color.rgba(); }
  QStringList heard;
  QList<QRgb> colors;
};

SmallRect rect(int top, int bottom, int right = 119) { return SmallRect{0, top, right, bottom}; }

}  // namespace

TEST_F(CmdPageTest, TypedKeysReachTheConsoleAndEnteredLinesTheHistory) {
  connectConsole(u"K1"_s);
  RemoteCMDPage& p = open(u"K1"_s);
  // At start the page asks for the 120 by 9999 buffer and the hook mode.
  ASSERT_EQ(calls(u"control_cmd_change_screenbuffer_size"_s).size(), 1);
  EXPECT_EQ(calls(u"control_cmd_change_screenbuffer_size"_s).first(), (QJsonArray{calls(u"control_cmd_enable_hook_mode"_s).value(0).at(0), 120, 9999}));
  EXPECT_FALSE(calls(u"control_cmd_enable_hook_mode"_s).isEmpty());

  QTest::keyClicks(p.terminalView(), u"dir"_s);
  QTest::keyClick(p.terminalView(), Qt::Key_Return);
  settleHistory();
  EXPECT_EQ(sentStrings(), (QStringList{secret(u"d"_s), secret(u"i"_s), secret(u"r"_s)}));
  EXPECT_EQ(sentKeys(), QList<int>{13});
  EXPECT_EQ(*storedCommands, uR"(["dir"])"_s);

  // A line of blanks goes out but is not kept.
  QTest::keyClicks(p.terminalView(), u"  "_s);
  QTest::keyClick(p.terminalView(), Qt::Key_Return);
  settleHistory();
  EXPECT_EQ(*storedCommands, uR"(["dir"])"_s);
  EXPECT_EQ(sentKeys(), (QList<int>{13, 13}));
}

TEST_F(CmdPageTest, CursorKeysAndBackspaceGoOutAsKeyCodesWithoutText) {
  connectConsole(u"K2"_s);
  RemoteCMDPage& p = open(u"K2"_s);
  QTest::keyClicks(p.terminalView(), u"ab"_s);
  for (const int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Backspace}) {
    QTest::keyClick(p.terminalView(), static_cast<Qt::Key>(key));
  }
  EXPECT_EQ(sentKeys(), (QList<int>{38, 40, 37, 39, 8}));
  EXPECT_EQ(sentStrings(), (QStringList{secret(u"a"_s), secret(u"b"_s)}));
  // The key codes leave the typed line alone.
  EXPECT_EQ(p.typedLine(), u"ab"_s);
}

TEST_F(CmdPageTest, PastedLineEndsCountOnceAndTypedDeletesShortenTheLine) {
  connectConsole(u"K3"_s);
  RemoteCMDPage& p = open(u"K3"_s);
  p.terminal()->paste(u"a\r\nb\n\rc\x7f"_s);
  settleHistory();
  EXPECT_EQ(sentKeys(), (QList<int>{13, 13}));
  EXPECT_EQ(sentStrings(), (QStringList{secret(u"a"_s), secret(u"b"_s), secret(u"c"_s), secret(u"\x7f"_s)}));
  EXPECT_EQ(p.typedLine(), QString());
  EXPECT_EQ(*storedCommands, uR"(["b","a"])"_s);
  // A character outside the basic plane goes out whole.
  p.terminal()->paste(u"😀"_s);
  EXPECT_EQ(sentStrings().last(), secret(u"😀"_s));
}

TEST_F(CmdPageTest, RightClickCopiesTheSelectionElsePastesTheClipboard) {
  connectConsole(u"K4"_s);
  RemoteCMDPage& p = open(u"K4"_s);
  p.terminal()->write(u"copy me"_s);
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(u"old"_s);
  const int line = p.terminal()->scrollbackLines();
  p.terminalController()->setSelection({line, 0}, {line, 3});
  const QPoint inside(5, 5);
  QTest::mouseClick(p.terminalView()->viewport(), Qt::RightButton, {}, inside);
  EXPECT_EQ(clipboard->text(), u"copy"_s);
  EXPECT_FALSE(p.terminalController()->hasSelection());
  EXPECT_TRUE(sentStrings().isEmpty());

  clipboard->setText(u"x\r\n"_s);
  QTest::mouseClick(p.terminalView()->viewport(), Qt::RightButton, {}, inside);
  EXPECT_EQ(sentStrings(), QStringList{secret(u"x"_s)});
  EXPECT_EQ(sentKeys(), QList<int>{13});
  clipboard->clear();
  QTest::mouseClick(p.terminalView()->viewport(), Qt::RightButton, {}, inside);
  EXPECT_EQ(sentStrings().size(), 1);
}

TEST_F(CmdPageTest, WithoutTheConsoleFeatureNothingIsSent) {
  RemoteCMDPage& p = open(u"NONE"_s);
  QTest::keyClicks(p.terminalView(), u"x"_s);
  QTest::keyClick(p.terminalView(), Qt::Key_Up);
  EXPECT_FALSE(p.cmdVM()->sendChar());
  EXPECT_FALSE(p.cmdVM()->changeScreenSize());
  EXPECT_TRUE(calls(u"control_cmd_send_string"_s).isEmpty());
  EXPECT_TRUE(calls(u"control_cmd_send_key"_s).isEmpty());
}

TEST_F(CmdPageTest, ReportsWithin16MsMakeOneWriteOfTheLatestText) {
  RemoteCMDPage& p = open(u"R"_s);
  p.showCmdInfo(u"first"_s, 0, 1);
  advance(10);
  p.showCmdInfo(u"second"_s, 0, 1);
  advance(5);
  EXPECT_TRUE(writes.isEmpty());
  advance(1);
  EXPECT_EQ(writes, QStringList{u"second"_s});
  // The same text again writes nothing.
  p.showCmdInfo(u"second"_s, 0, 1);
  advance(16);
  EXPECT_EQ(writes.size(), 1);
}

TEST_F(CmdPageTest, AGrownTextIsAppendedAtTheTailAndAChangedOneRewritten) {
  RemoteCMDPage& p = open(u"R"_s);
  p.showCmdInfo(u"A"_s, 0, 0);
  advance(16);
  p.showCmdInfo(u"AB"_s, 0, 0);
  advance(16);
  EXPECT_EQ(writes, (QStringList{u"A"_s, u"B"_s}));
  EXPECT_EQ(p.terminal()->lineText(p.terminal()->scrollbackLines()), u"AB"_s);

  p.showCmdInfo(u"A"_s, 0, 0);
  advance(16);
  EXPECT_EQ(writes.last(), u"A"_s);
  EXPECT_EQ(p.terminal()->lineText(p.terminal()->scrollbackLines()), u"A"_s);

  p.showCmdInfo(QString(), 0, 0);
  advance(16);
  EXPECT_EQ(writes.size(), 3);  // cleared, nothing written
  EXPECT_EQ(p.terminal()->lineText(p.terminal()->scrollbackLines()), QString());
}

TEST_F(CmdPageTest, TheConsoleCursorRowIsMappedOntoTheViewport) {
  RemoteCMDPage& p = open(u"R"_s);
  p.terminal()->resize(120, 40);
  RemoteCmdVM& vm = *p.cmdVM();
  // Rows 90 to 120 stored; written, they leave the terminal's cursor on row 30.
  vm.onChangeCursor({}, Coord{0, 120}, {}, rect(90, 120), 0x07);
  QByteArray rows;
  for (int i = 90; i <= 120; ++i) rows += consoleRow(u"row "_s + QString::number(i));
  vm.onChangeSize(rect(90, 120), 0x07);
  CmdCovertModel::share().transformData(rows, 90, 120, const_cast<CmdLineMap&>(vm.lines()));
  ASSERT_EQ(vm.dataLine(), 121);
  p.showCmdInfo(CmdCovertModel::share().getShowInfo(vm.lines()), 0, 120);
  advance(16);
  ASSERT_EQ(p.terminal()->cursorY(), 30);

  writes.clear();
  p.changeCursor(7, 118);  // nothing pending: applied at once, no render
  EXPECT_EQ(p.terminal()->cursorY(), 28);
  EXPECT_EQ(p.terminal()->cursorX(), 7);
  p.changeCursor(3, 50);
  EXPECT_EQ(p.terminal()->cursorY(), 0);
  advance(32);
  EXPECT_TRUE(writes.isEmpty());
}

TEST_F(CmdPageTest, ACursorReportDuringABurstIsSetAgainAfterTheText) {
  RemoteCMDPage& p = open(u"R"_s);
  p.showCmdInfo(u"one\r\ntwo\r\nthree"_s, 0, 0);
  p.changeCursor(1, 0);
  advance(16);
  EXPECT_EQ(writes.size(), 1);
  EXPECT_EQ(p.terminal()->cursorX(), 1);
  EXPECT_EQ(p.terminal()->cursorY(), 0);
}

TEST_F(CmdPageTest, AWindowThatMovedUpDropsTheRowsBelowAndRefreshesEvenWhenEmpty) {
  auto vm = RemoteCmdVM::create(u"W"_s);
  RecordingDelegate delegate;
  vm->setDelegate(&delegate, &delegate);
  vm->onChangeCursor({}, Coord{0, 12}, {}, rect(10, 12), 0x07);
  vm->onChangeScreenBuffer(consoleRow(u"a"_s) + consoleRow(u"b"_s) + consoleRow(u"c"_s));
  ASSERT_EQ(vm->lines().keys(), (QList<int>{10, 11, 12}));

  delegate.heard.clear();
  vm->onChangeSize(rect(10, 11), 0x07);
  EXPECT_EQ(vm->lines().keys(), (QList<int>{10, 11}));
  ASSERT_EQ(delegate.heard.size(), 1);
  EXPECT_TRUE(delegate.heard.first().startsWith(u"show 0,12 "_s));

  // Cleared: nothing left, and the empty text is still shown.
  delegate.heard.clear();
  vm->onChangeCursor({}, Coord{0, 0}, {}, rect(0, 5), 0x07);
  EXPECT_TRUE(vm->lines().isEmpty());
  EXPECT_EQ(delegate.heard, (QStringList{u"show 0,0 "_s, u"cursor 0,0"_s}));
  EXPECT_EQ(vm->windowTop(), 0);
  EXPECT_EQ(vm->windowHeight(), 6);
  vm->dispose();
}

// A flood: the core reports its window many times a frame. The rows are stored as they come,
// but the page gets one text a frame, the latest, and none of a frame already shown.
TEST_F(CmdPageTest, DeliveriesWithinAFrameReachThePageAsOneTextOfTheLatestRows) {
  auto vm = RemoteCmdVM::create(u"W"_s);
  RecordingDelegate delegate;
  vm->setDelegate(&delegate, &delegate);
  vm->onChangeCursor({}, Coord{0, 6}, {}, rect(5, 6), 0x07);
  delegate.heard.clear();
  for (int i = 0; i < 200; ++i) vm->onChangeScreenBuffer(consoleRow(u"row %1"_s.arg(i)) + consoleRow(u"next"_s));
  EXPECT_EQ(vm->lines().size(), 2);
  EXPECT_TRUE(delegate.heard.isEmpty()) << delegate.heard.size();
  advance(RemoteCmdVM::kShowDelayMs);
  ASSERT_EQ(delegate.heard.size(), 1);
  EXPECT_EQ(delegate.heard.first(), u"show 0,6 "_s + CmdCovertModel::share().getShowInfo(vm->lines()));
  EXPECT_TRUE(delegate.heard.first().contains(u"row 199"_s));
  advance(RemoteCmdVM::kShowDelayMs);
  EXPECT_EQ(delegate.heard.size(), 1);

  // A window that moved up shows at once, and takes the frame's pending text with it.
  vm->onChangeScreenBuffer(consoleRow(u"again"_s) + consoleRow(u"last"_s));
  vm->onChangeCursor({}, Coord{0, 5}, {}, rect(0, 5), 0x07);
  ASSERT_EQ(delegate.heard.size(), 3);
  EXPECT_TRUE(delegate.heard.at(1).contains(u"again"_s));
  EXPECT_FALSE(delegate.heard.at(1).contains(u"last"_s));
  advance(RemoteCmdVM::kShowDelayMs);
  EXPECT_EQ(delegate.heard.size(), 3);

  // Disposed with a text pending: nothing reaches the page afterwards.
  vm->onChangeScreenBuffer(consoleRow(u"gone"_s));
  vm->dispose();
  advance(RemoteCmdVM::kShowDelayMs);
  EXPECT_EQ(delegate.heard.size(), 3);
}

TEST_F(CmdPageTest, RectanglesWithRightOrBottomZeroAndRowsBeforeTheCursorAreIgnored) {
  auto vm = RemoteCmdVM::create(u"W"_s);
  RecordingDelegate delegate;
  vm->setDelegate(&delegate, &delegate);
  // Before any cursor report (row 0) a delivery is dropped.
  vm->onChangeSize(rect(0, 29), 0x07);
  vm->onChangeScreenBuffer(consoleRow(u"early"_s));
  EXPECT_TRUE(vm->lines().isEmpty());

  vm->onChangeCursor({}, Coord{2, 3}, {}, rect(0, 29), 0x1F);
  vm->onChangeSize(SmallRect{0, 0, 0, 29}, 0x07);
  vm->onChangeSize(SmallRect{0, 0, 119, 0}, 0x07);
  EXPECT_EQ(vm->windowWidth(), 120);
  EXPECT_EQ(vm->windowHeight(), 30);
  // The background follows the attribute's bits 4 to 7.
  EXPECT_EQ(delegate.colors.value(1), 0xFF0037DAu);
  vm->dispose();
}

TEST_F(CmdPageTest, TheBackgroundFollowsTheConsoleAttributeOnlyWhenItChanges) {
  RemoteCMDPage& p = open(u"R"_s);
  EXPECT_EQ(p.backgroundColor().rgba(), 0xFF0C0C0Cu);
  p.cmdVM()->onChangeSize(rect(0, 29), 0x1F);
  EXPECT_EQ(p.backgroundColor().rgba(), 0xFF0037DAu);
  EXPECT_EQ(p.terminalView()->theme().background.rgba(), 0xFF0037DAu);
  EXPECT_EQ(p.terminalView()->theme().ansi[1].rgb(), 0xFFC50F1Fu);
}

TEST_F(CmdPageTest, ConfirmingTheQuitQuestionDisconnectsAndClosesUnderTheTargetId) {
  connectConsole(u"Q"_s);
  std::function<void()> quit;
  RemoteCMDPage& p = open(u"Q"_s, [&](std::function<void()> f) { quit = std::move(f); });
  ASSERT_TRUE(quit);
  quit();
  EXPECT_EQ(quitDialogs, 1);
  ASSERT_TRUE(confirmQuit);
  confirmQuit();
  EXPECT_FALSE(p.cmdVM()->hasDelegate());
  EXPECT_EQ(closed, QStringList{u"kRemoteCMDWindowCloseTargetIdTag"_s});
  EXPECT_EQ(calls(u"disconnect_plugin"_s).size(), 1);
  EXPECT_EQ(VNPluginMgr::share().cmdInterface(u"Q"_s), nullptr);
}

TEST_F(CmdPageTest, TheConnectScreensPageTableBuildsTheConsolePageWithItsQuitQuestion) {
  connectConsole(u"PT"_s);
  PluginPageArgs args;
  args.remoteId = u"PT"_s;
  args.pluginType = PluginType::cmd;
  std::function<void()> quit;
  args.setCloseSession = [&](std::function<void()> f) { quit = std::move(f); };
  std::unique_ptr<QWidget> built(PluginPageTable::share().create(args, nullptr));
  auto* console = qobject_cast<RemoteCMDPage*>(built.get());
  ASSERT_NE(console, nullptr);
  EXPECT_EQ(console->remoteId(), u"PT"_s);
  ASSERT_TRUE(quit);
  quit();
  EXPECT_EQ(quitDialogs, 1);
}

TEST_F(CmdPageTest, TheSessionWindowsReleaseDisconnectsAndClosesTheSameWay) {
  connectConsole(u"S"_s);
  open(u"S"_s);
  awaitTask(VNPluginMgr::share().emitRaw(u"SyncReleaseResource"_s, PluginType::cmd, u"S"_s, QVariant()));
  EXPECT_EQ(closed, QStringList{u"kRemoteCMDWindowCloseTargetIdTag"_s});
  EXPECT_EQ(calls(u"disconnect_plugin"_s).size(), 1);
  // Another host's release is not this page's.
  awaitTask(VNPluginMgr::share().emitRaw(u"SyncReleaseResource"_s, PluginType::cmd, u"T"_s, QVariant()));
  EXPECT_EQ(closed.size(), 1);
}

TEST_F(CmdPageTest, DisposalDisconnectsAndRemovesTheReleaseCallbackAndLateEventsFindNoPage) {
  connectConsole(u"D"_s);
  open(u"D"_s);
  std::shared_ptr<RemoteCmdVM> vm = page->cmdVM()->shared_from_this();
  page.reset();
  EXPECT_EQ(calls(u"disconnect_plugin"_s).size(), 1);
  const std::optional<QVariant> answer =
      awaitTask(VNPluginMgr::share().emitRaw(u"SyncReleaseResource"_s, PluginType::cmd, u"D"_s, QVariant()));
  EXPECT_FALSE(answer.has_value());
  EXPECT_TRUE(closed.isEmpty());
  // Late core events only update the view model.
  vm->onChangeCursor({}, Coord{0, 1}, {}, rect(0, 29), 0x07);
  vm->onChangeScreenBuffer(consoleRow(u"late"_s));
  vm->onConsoleClose();
  EXPECT_EQ(vm->lines().size(), 1);
}

TEST_F(CmdPageTest, ToolServerEventsReachOnlyAnActivePageAndOnlyConsoleOnes) {
  RemoteCMDPage& p = open(u"T"_s);
  ASSERT_TRUE(p.isActive());
  auto fire = [](const QString& feature) {
    VNUIEvent event;
    event.feature = feature;
    event.type = VNUIEventType::remote_shell_command;
    QCoro::Task<QCborValue> waiting = UIEventBus::share().fireAndWait(event, 1000);
    return waiting;
  };
  QCoro::Task<QCborValue> console = fire(u"cmd2"_s);
  EXPECT_THROW(awaitTask(std::move(console)), UIEventError);
  page.reset();
  // With the page gone the event goes nowhere and times out on the clock.
  QCoro::Task<QCborValue> late = fire(u"cmd2"_s);
  advance(1000);
  EXPECT_THROW(awaitTask(std::move(late)), UIEventError);
}

TEST_F(CmdPageTest, AClosedConsoleShowsOneDimLineAndDropsFurtherTyping) {
  connectConsole(u"C"_s);
  RemoteCMDPage& p = open(u"C"_s);
  p.showCmdInfo(u"C:\\Users\\demo>"_s, 14, 2);
  advance(16);
  p.cmdVM()->onConsoleClose();
  EXPECT_TRUE(p.isConsoleClosed());
  const int last = p.terminal()->scrollbackLines() + p.terminal()->cursorY();
  EXPECT_EQ(p.terminal()->lineText(last), l10n().cmdConsoleClosed());
  EXPECT_EQ(p.terminal()->cellAt(last, 0).fg, (vn::terminal::TerminalColor{vn::terminal::TerminalColor::Kind::indexed, 8, 0}));
  QTest::keyClicks(p.terminalView(), u"x"_s);
  QTest::keyClick(p.terminalView(), Qt::Key_Up);
  EXPECT_TRUE(sentStrings().isEmpty());
  EXPECT_TRUE(sentKeys().isEmpty());
}

TEST_F(CmdPageTest, TheRealQuitQuestionStaysOnAClickOutsideAndItsConfirmEndsTheSession) {
  connectConsole(u"QD"_s);
  RemoteCmdPageServices::install(nullptr);
  auto services = RemoteCmdPageServices::standard();
  services->closePage = [this](const QString& targetId, std::function<void()>) { closed << targetId; };
  RemoteCmdPageServices::install(services);
  vn::kit::test::TestRouter router;
  router.resize(1000, 700);
  auto* layout = new QVBoxLayout(router.bottomPage());
  auto* console = new RemoteCMDPage(u"QD"_s, {}, router.bottomPage());
  layout->addWidget(console);
  router.show();
  QCoreApplication::processEvents();
  console->showQuitDialog();
  QCoreApplication::processEvents();
  auto* dialog = router.findChild<PexaAlertDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->options().title, l10n().rdQuitTitle());
  EXPECT_EQ(dialog->options().content, l10n().rdQuitContent());
  EXPECT_EQ(dialog->options().cancelText, l10n().cancel());
  EXPECT_EQ(dialog->options().sureText, l10n().confirm());
  // A click on the barrier beside the card leaves it open.
  QTest::mouseClick(router.topWidget(), Qt::LeftButton, {}, QPoint(5, 5));
  QCoreApplication::processEvents();
  ASSERT_EQ(router.routeCount(), 1);
  auto* footer = qobject_cast<PexaAlertDialogFooter*>(dialog->footer());
  ASSERT_NE(footer, nullptr);
  QTest::mouseClick(footer->sureButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(router.routeCount(), 0);
  EXPECT_EQ(calls(u"disconnect_plugin"_s).size(), 1);
  EXPECT_EQ(closed, QStringList{u"kRemoteCMDWindowCloseTargetIdTag"_s});
  EXPECT_FALSE(console->cmdVM()->hasDelegate());
}

namespace {

// Posts one scope-5 message to the console plug-in through the stand-in core.
void postConsole(qint64 pid, int type, const QJsonArray& args, const QByteArray& block = {}) {
  QJsonObject command{{u"cmd"_s, u"post"_s},
                      {u"header"_s, QJsonObject{{u"scope"_s, 5}, {u"type"_s, type}, {u"id"_s, pid},
                                                {u"reserved"_s, 0}, {u"args"_s, args}}}};
  if (!block.isNull()) {
    command.insert(u"payload"_s, QJsonArray{QJsonObject{{u"bytes"_s, QString::fromLatin1(block.toHex())}}});
  }
  ASSERT_TRUE(StandinHarness::instance().command(command));
}

QJsonObject half(qint64 h, qint64 l) { return QJsonObject{{u"h"_s, h}, {u"l"_s, l}}; }
qint64 packed(int low, int high) { return (low & 0xFFFF) | (qint64(high & 0xFFFF) << 16); }
QJsonObject windowArg(int top, int bottom, int right = 119) { return half(packed(0, top), packed(right, bottom)); }

}  // namespace

TEST_F(CmdPageTest, BadConsoleDeliveriesShowNothingThatWasNotDeliveredAndLateOnesFindNoPage) {
  const auto connector = connectConsole(u"BAD"_s);
  const qint64 pid = *connector->_pluginId();
  RemoteCMDPage& p = open(u"BAD"_s);
  RemoteCmdVM* vm = p.cmdVM();
  auto settle = [&](const std::function<bool()>& done) {
    return StandinHarness::waitFor([&] {
      advance(16);
      return done();
    });
  };
  postConsole(pid, 4, {half(0, 0), half(0, 0x07), windowArg(0, 29)});
  postConsole(pid, 6, {half(packed(120, 9999), packed(0, 1)), half(packed(120, 30), 0x07), windowArg(0, 29)});
  ASSERT_TRUE(settle([&] { return vm->cursorRow() == 1; }));

  // A block that is not whole rows of the window.
  postConsole(pid, 5, {}, QByteArray(481, 'x'));
  // A rectangle of zeros, and a block without rows.
  postConsole(pid, 4, {half(0, 0), half(0, 0x07), half(0, 0)});
  postConsole(pid, 5, {}, QByteArray());
  // Cells of odd codes around two real characters.
  QByteArray odd = consoleRow(QString(QChar(0xFFFF)) + QChar(0xD800) + u"ok"_s + QChar(0xDC00));
  postConsole(pid, 5, {}, odd);
  ASSERT_TRUE(settle([&] { return !vm->lines().isEmpty(); }));
  EXPECT_EQ(vm->windowWidth(), 120);
  EXPECT_EQ(vm->windowHeight(), 30);
  ASSERT_EQ(vm->lines().keys(), QList<int>{0});
  ASSERT_TRUE(settle([&] { return !writes.isEmpty(); }));
  const QString shown = p.terminal()->lineText(p.terminal()->scrollbackLines());
  EXPECT_TRUE(shown.contains(u"ok"_s)) << shown.toStdString();
  for (const QChar c : shown) {
    EXPECT_TRUE(c == u'o' || c == u'k' || c == QChar(0xFFFD) || c == QChar(0xFFFF)) << int(c.unicode());
  }

  // Events after the page is gone reach nobody.
  page.reset();
  postConsole(pid, 6, {half(packed(120, 9999), packed(3, 2)), half(packed(120, 30), 0x1F), windowArg(0, 29)});
  postConsole(pid, 5, {}, consoleRow(u"late"_s));
  postConsole(pid, 3, {});
  postConsole(pid, 4, {half(0, 0), half(0, 0x07), windowArg(5, 2)});
  for (int i = 0; i < 10; ++i) advance(16);
  SUCCEED();
}
