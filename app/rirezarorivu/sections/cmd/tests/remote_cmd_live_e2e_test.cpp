// The console road end to end: a session window holds the console page of a console feature
// connected through the feature manager to the stand-in core, whose console runs a real shell on
// a pseudo-terminal. What the shell prints reaches the terminal view; what the user types reaches
// the shell.

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QScrollBar>

#include "app_main_window_manager.h"
#include "app_sub_window_manger.h"
#include "app_sub_window_tab_controller_widget.h"
#include "app_sub_window_widget.h"
#include "app_window_manager.h"
#include "app_window_remote_model.h"
#include "app_localizations.h"
#include "cmd_page_fixture.h"
#include "l10n.h"
#include "fake_multi_window.h"
#include "remote_cmd_page_factory.h"
#include "remote_session_services.h"
#include "remote_window_message_dispatch.h"
#include "app_main_windows_listener_manager.h"
#include "app_sub_window_core.h"
#include "app_sub_windows_listener_manager.h"
#include "window_identity.h"
#include "window_message_rules.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

// The session window's feature events reach the engine's feature manager, as the session window
// of a console host hands its release to the console page.
class FeatureEventSessionServices final : public RemoteSessionServices {
 public:
  QCoro::Task<QCborValue> emitPluginEvent(QCborValue defaultValue, QString eventId, PluginType type,
                                          QString remoteId, QCborValue data) override {
    QCoro::Task<std::optional<QVariant>> emitted =
        VNPluginMgr::share().emitRaw(eventId, type, remoteId, data.toVariant());
    const std::optional<QVariant> answer = co_await std::move(emitted);
    if (!answer) co_return defaultValue;
    QCborValue value = QCborValue::fromVariant(*answer);
    co_return value;
  }
  QCoro::Task<std::optional<int>> showQuitDialog(QuitDialogRequest) override {
    std::optional<int> confirmed = 1;
    co_return confirmed;
  }
  QCoro::Task<> setWakeLock(bool) override { co_return; }
};

class ConsoleLiveE2eTest : public CmdPageTest {
 protected:
  void SetUp() override {
    CmdPageTest::SetUp();
    qunsetenv("VN_STANDIN_CONSOLE_SHELL");
    ASSERT_TRUE(home.isValid());
    QDir(home.path()).mkdir(u"docs"_s);
    QFile note(home.path() + u"/note.txt"_s);
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    qputenv("VN_STANDIN_CONSOLE_HOME", home.path().toLocal8Bit());
    AppWindowManager::share().resetForTest();
    AppMainWindowManager::share().clear();
    AppMainWindowsListenerManager::share().clear();
    AppSubWindowsListenerManager::share().clear();
    AppSubWindowManger::share().clear();
    WindowIdentity::share().clear();
    WindowMessageRules::share().clear();
    vn::toolkit::MultiWindow::setInstance(&host);
    AppWindowManager::share().markSubWindow();
    AppSubWindowManger::share().initData(AppWindowBaseModel(true, u"unknown"_s, u"own"_s), u"4"_s);
    AppSubWindowCore::share().install();
    RemoteSessionServices::install(std::make_shared<FeatureEventSessionServices>());
  }
  void TearDown() override {
    window.reset();
    page = nullptr;
    RemoteSessionServices::install(nullptr);
    vn::toolkit::MultiWindow::setInstance(nullptr);
    qunsetenv("VN_STANDIN_CONSOLE_HOME");
    CmdPageTest::TearDown();
  }

  // The session window of `remoteId`'s console with the console page in its session container.
  RemoteCMDPage& openSession(const QString& remoteId) {
    AppWindowRemoteModel model;
    model.rootType = u"remote"_s;
    model.subWindowIsMore = false;
    model.keyCode = u"remoteScreen?remoteId="_s + remoteId + u"&pluginType="_s + QString::number(int(PluginType::cmd));
    model.pluginType = PluginType::cmd;
    model.title = u"Console PC"_s;
    model.host = SessionHost::toClassOfMap(std::nullopt, QCborMap{{u"remoteId"_s, remoteId}});
    QCborMap start = model.toJsonFullMap();
    start.insert(u"windowId"_s, u"4"_s);
    controller = std::make_unique<vn::toolkit::WindowController>(host, 4);
    window = std::make_unique<AppSubWindowWidget>(controller.get(), start, false, 0, 0);
    window->resize(1100, 820);
    window->show();
    QCoreApplication::processEvents();
    auto* container = window->findChild<AppSubWindowTabControllerWidget*>();
    EXPECT_NE(container, nullptr);
    if (auto* placeholder = container->findChild<QLabel*>(u"sessionPlaceholder"_s)) placeholder->hide();
    page = createRemoteCmdPage(remoteId, {}, container);
    container->layout()->addWidget(page);
    page->show();
    QCoreApplication::processEvents();
    return *page;
  }
  // Runs the loop and the render clock until `done`. The clock keeps pace with the real one, as
  // the shell answers in real time: a clock that moved on a fixed step a spin would spend a tool
  // command's 60 s limit in a few thousand spins, well before a loaded machine's shell answers.
  bool until(const std::function<bool()>& done, int timeoutMs = 10000) {
    QElapsedTimer real;
    real.start();
    qint64 followed = 0;
    return StandinHarness::waitFor(
        [&] {
          const qint64 now = real.elapsed();
          clock->advance(now - followed);
          followed = now;
          QCoreApplication::processEvents();
          return done();
        },
        timeoutMs);
  }
  // Sends a session window's message as the tool server does; its answer lands in `answer`, the
  // error it failed with in `error`.
  void sendToolMessage(const QString& method, QCborMap payload) {
    answer->reset();
    error->reset();
    [](QString name, QCborMap body, std::shared_ptr<std::optional<QCborValue>> into,
       std::shared_ptr<std::optional<QString>> failed) -> QCoro::Task<> {
      try {
        QCoro::Task<QCborValue> dispatched =
            AppSubWindowsListenerManager::share().dispatchMessage(name, std::move(body), {});
        *into = co_await std::move(dispatched);
      } catch (const std::exception& e) {
        *failed = QString::fromUtf8(e.what());
      }
    }(method, std::move(payload), answer, error);
  }
  QString screenText() const {
    QStringList lines;
    for (int line = 0; line < page->terminal()->totalLines(); ++line) lines << page->terminal()->lineText(line);
    return lines.join(u'\n');
  }
  QString cursorLine() const {
    return page->terminal()->lineText(page->terminal()->scrollbackLines() + page->terminal()->cursorY());
  }
  void type(const QString& text) {
    QTest::keyClicks(page->terminalView(), text);
    QTest::keyClick(page->terminalView(), Qt::Key_Return);
  }

  std::shared_ptr<std::optional<QCborValue>> answer = std::make_shared<std::optional<QCborValue>>();
  std::shared_ptr<std::optional<QString>> error = std::make_shared<std::optional<QString>>();
  QTemporaryDir home;
  FakeMultiWindow host;
  std::unique_ptr<vn::toolkit::WindowController> controller;
  std::unique_ptr<AppSubWindowWidget> window;
  RemoteCMDPage* page = nullptr;
};

const QString kPrompt = u"C:\\Users\\demo>"_s;

}  // namespace

TEST_F(ConsoleLiveE2eTest, ARealShellAnswersInTheSessionWindowsConsole) {
  const auto connector = connectConsole(u"LIVE"_s);
  ASSERT_TRUE(connector);
  const qint64 pid = *connector->_pluginId();
  RemoteCMDPage& console = openSession(u"LIVE"_s);
  EXPECT_EQ(calls(u"control_cmd_change_screenbuffer_size"_s).value(0), (QJsonArray{pid, 120, 9999}));
  EXPECT_EQ(calls(u"control_cmd_enable_hook_mode"_s).value(0), (QJsonArray{pid}));

  ASSERT_TRUE(until([&] { return cursorLine() == kPrompt; })) << screenText().toStdString();
  EXPECT_EQ(console.terminal()->cursorX(), kPrompt.size());

  type(u"echo hello"_s);
  ASSERT_TRUE(until([&] { return screenText().contains(u"\nhello\n"_s + kPrompt); })) << screenText().toStdString();
  EXPECT_EQ(cursorLine(), kPrompt);

  // A coloured listing shows the console palette's colours.
  type(u"ls --color=always"_s);
  ASSERT_TRUE(until([&] { return screenText().contains(u"note.txt"_s) && cursorLine() == kPrompt; }))
      << screenText().toStdString();
  bool blueDirectory = false;
  for (int line = 0; line < console.terminal()->totalLines() && !blueDirectory; ++line) {
    const int at = console.terminal()->lineText(line).indexOf(u"docs"_s);
    if (at < 0) continue;
    const vn::terminal::TerminalCell cell = console.terminal()->cellAt(line, at);
    blueDirectory = cell.fg.kind == vn::terminal::TerminalColor::Kind::indexed &&
                    console.terminalView()->theme().indexed(cell.fg.index).rgb() == 0xFF3B78FF;
  }
  EXPECT_TRUE(blueDirectory) << "the directory is not shown in the console's bright blue";

  // Two hundred lines scroll; the cursor ends on the prompt's row.
  type(u"seq 1 200"_s);
  ASSERT_TRUE(until([&] { return screenText().contains(u"\n200\n"_s + kPrompt); }, 20000))
      << screenText().right(400).toStdString();
  EXPECT_EQ(cursorLine(), kPrompt);
  EXPECT_TRUE(screenText().contains(u"\n57\n58\n59\n"_s)) << "rows were lost while they scrolled";
  EXPECT_GT(console.cmdVM()->windowTop(), 150);

  // The console's dir lists the folder; clear puts the window back at the buffer's top.
  type(u"dir"_s);
  ASSERT_TRUE(until([&] { return screenText().count(u"note.txt"_s) >= 2 && cursorLine() == kPrompt; }))
      << screenText().right(400).toStdString();
  type(u"clear"_s);
  ASSERT_TRUE(until([&] { return console.cmdVM()->windowTop() == 0; })) << console.cmdVM()->windowTop();

  // Closing the session window's tab releases the console: the feature disconnects.
  window->closeTab();
  ASSERT_TRUE(until([&] { return !calls(u"disconnect_plugin"_s).isEmpty(); }));
  EXPECT_EQ(closed, QStringList{u"kRemoteCMDWindowCloseTargetIdTag"_s});
  // Its last tab gone, the session window closes itself.
  EXPECT_TRUE(until([&] { return host.operationNames(4).contains(u"close"_s); }))
      << host.operationNames(4).join(u',').toStdString();
}

// Output longer than the console's 9999-row buffer: the view goes on showing the live rows, in
// order and ending with the prompt, and a command typed afterwards is answered.
TEST_F(ConsoleLiveE2eTest, OutputLongerThanTheConsoleBufferKeepsTheViewLive) {
  ASSERT_TRUE(connectConsole(u"LONG"_s));
  RemoteCMDPage& console = openSession(u"LONG"_s);
  ASSERT_TRUE(until([&] { return cursorLine() == kPrompt; })) << screenText().toStdString();
  // The rows the view shows, top to bottom.
  const auto shownRows = [&] {
    QStringList rows;
    const vn::terminal::TerminalView* view = console.terminalView();
    for (int line = view->firstVisibleLine(); line < view->firstVisibleLine() + view->visibleRows(); ++line) {
      rows << console.terminal()->lineText(line);
    }
    while (!rows.isEmpty() && rows.last().isEmpty()) rows.removeLast();
    return rows;
  };

  type(u"seq 1 20000"_s);
  ASSERT_TRUE(until(
      [&] {
        const QStringList rows = shownRows();
        return rows.size() >= 2 && rows.at(rows.size() - 2) == u"20000"_s && rows.last() == kPrompt;
      },
      60000))
      << shownRows().join(u'|').toStdString();
  QStringList shown = shownRows();
  ASSERT_GE(shown.size(), 20) << shown.join(u'|').toStdString();
  // Every number row shown is the one before the next: no stale row from an earlier pass.
  for (int at = 0; at + 2 < shown.size(); ++at) {
    if (shown.at(at).toInt() == 0) continue;
    EXPECT_EQ(shown.at(at).toInt() + 1, shown.at(at + 1).toInt()) << shown.join(u'|').toStdString();
  }
  EXPECT_EQ(console.terminal()->cursorX(), kPrompt.size());

  type(u"echo after-the-buffer"_s);
  ASSERT_TRUE(until([&] {
    const QStringList rows = shownRows();
    return rows.size() >= 2 && rows.at(rows.size() - 2) == u"after-the-buffer"_s && rows.last() == kPrompt;
  })) << shownRows().join(u'|').toStdString();
  EXPECT_EQ(cursorLine(), kPrompt);
  EXPECT_EQ(console.terminal()->cursorX(), kPrompt.size());
}

// A command after long output, shorter and longer than the console's buffer, in a window lower
// than the console's rows (the view scrolls over the live screen): its output and the prompt reach
// the view within two frames of the console having them, at the view's foot with the scroll bar
// at the bottom, however many rows came before. A rewrite of the whole text once lost the view's
// hold on the bottom, and the window showed rows from the top until a key was pressed.
TEST_F(ConsoleLiveE2eTest, ACommandAfterLongOutputShowsItsRowsAndThePromptAtOnce) {
  ASSERT_TRUE(connectConsole(u"AFTER"_s));
  RemoteCMDPage& console = openSession(u"AFTER"_s);
  window->resize(1100, 420);
  QCoreApplication::processEvents();
  ASSERT_TRUE(until([&] { return cursorLine() == kPrompt; })) << screenText().toStdString();
  ASSERT_LT(console.terminalView()->visibleRows(), console.terminal()->rows()) << "the window is not lower than the console";
  const auto shownRows = [&] {
    QStringList rows;
    const vn::terminal::TerminalView* view = console.terminalView();
    for (int line = view->firstVisibleLine(); line < view->firstVisibleLine() + view->visibleRows(); ++line) {
      rows << console.terminal()->lineText(line);
    }
    while (!rows.isEmpty() && rows.last().isEmpty()) rows.removeLast();
    return rows;
  };
  const auto endsWith = [&](const QString& row) {
    const QStringList rows = shownRows();
    return rows.size() >= 2 && rows.at(rows.size() - 2) == row && rows.last() == kPrompt;
  };
  // What the console itself holds: the row, the prompt under it and the cursor on the prompt.
  const auto consoleHas = [&](const QString& row) {
    static const QRegularExpression colours(u"\x1b\\[[0-9;]*m"_s);
    const CmdLineMap& lines = console.cmdVM()->lines();
    const int cursor = console.cmdVM()->cursorRow();
    return lines.contains(cursor) && lines.contains(cursor - 1) &&
           QString(lines.value(cursor - 1)).remove(colours) == row &&
           QString(lines.value(cursor)).remove(colours) == kPrompt && console.cmdVM()->cursorColumn() == kPrompt.size();
  };
  const QScrollBar* bar = console.terminalView()->verticalScrollBar();

  for (const int count : {5000, 200000}) {
    SCOPED_TRACE(count);
    type(u"seq 1 "_s + QString::number(count));
    ASSERT_TRUE(until([&] { return consoleHas(QString::number(count)); }, 240000))
        << shownRows().join(u'|').toStdString();

    const QString marker = u"after-"_s + QString::number(count);
    type(u"echo "_s + marker);
    // The loop runs in real time (the shell answers in it) with the clock standing still until
    // the console holds the answer and the prompt; two frames later the view shows them.
    QElapsedTimer real;
    real.start();
    while (!consoleHas(marker) && real.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_TRUE(consoleHas(marker)) << "the console never had the answer";
    for (int frame = 0; frame < 2; ++frame) {
      clock->advance(RemoteCmdVM::kShowDelayMs);
      QCoreApplication::processEvents();
      clock->advance(RemoteCMDPage::kRenderDelayMs);
      QCoreApplication::processEvents();
    }
    EXPECT_TRUE(endsWith(marker)) << shownRows().join(u'|').toStdString();
    EXPECT_EQ(bar->value(), bar->maximum()) << "the scroll bar is not at the bottom";
    EXPECT_EQ(cursorLine(), kPrompt);
    EXPECT_EQ(console.terminal()->cursorX(), kPrompt.size());
  }
}

TEST_F(ConsoleLiveE2eTest, TheShellsEndClosesTheConsoleWithItsLine) {
  const auto connector = connectConsole(u"END"_s);
  ASSERT_TRUE(connector);
  RemoteCMDPage& console = openSession(u"END"_s);
  ASSERT_TRUE(until([&] { return cursorLine() == kPrompt; }))
      << screenText().toStdString() << " rows " << console.terminal()->rows() << " cursor "
      << console.terminal()->cursorX() << "," << console.terminal()->cursorY() << " vm "
      << console.cmdVM()->cursorColumn() << "," << console.cmdVM()->cursorRow() << " lines "
      << console.cmdVM()->dataLine();
  type(u"exit"_s);
  ASSERT_TRUE(until([&] { return console.isConsoleClosed(); })) << screenText().toStdString();
  EXPECT_TRUE(screenText().contains(l10n().cmdConsoleClosed()));
}

TEST_F(ConsoleLiveE2eTest, AToolServerCommandToTheSessionWindowIsTypedAndAnswered) {
  ASSERT_TRUE(connectConsole(u"TOOL"_s));
  openSession(u"TOOL"_s);
  RemoteWindowMessageDispatch::initListener();
  ASSERT_TRUE(until([&] { return cursorLine() == kPrompt; })) << screenText().toStdString();
  // As the tool server sends it: the session window's message, then the console's event.
  auto send = [this](QCborMap payload) { sendToolMessage(u"RemoteCmdCommand"_s, std::move(payload)); };
  send(QCborMap{{u"eventType"_s, 9}, {u"command"_s, u"echo"_s}, {u"args"_s, u"tool-says-hi"_s}});
  ASSERT_TRUE(until([&] { return answer->has_value(); }, 20000))
      << error->value_or(u"-"_s).toStdString() << "\n" << screenText().right(300).toStdString() << " chars sent: " << QJsonDocument(calls(u"control_cmd_send_char"_s).value(0)).toJson().toStdString()
      << " strings: " << sentStrings().join(u' ').toStdString();
  EXPECT_EQ(answer->value(), QCborValue(u"tool-says-hi"_s));
  EXPECT_TRUE(sentStrings().contains(secret(u"echo tool-says-hi"_s)));

  // The arguments are escaped for the command interpreter as they are typed.
  send(QCborMap{{u"eventType"_s, 9}, {u"command"_s, u"dir"_s}, {u"args"_s, u"a b,c&d"_s}});
  ASSERT_TRUE(until([&] { return sentStrings().contains(secret(u"dir \"a b\" c^&d"_s)); }));
  EXPECT_GE(calls(u"control_cmd_send_char"_s).size(), 2);
}

TEST_F(ConsoleLiveE2eTest, AToolServerCommandTheShellTakesAWhileOverIsAnsweredOnceItEnds) {
  ASSERT_TRUE(connectConsole(u"SLOW"_s));
  openSession(u"SLOW"_s);
  RemoteWindowMessageDispatch::initListener();
  ASSERT_TRUE(until([&] { return cursorLine() == kPrompt; })) << screenText().toStdString();
  // Half a second is many thousand turns of the loop, but far within the command's limit.
  sendToolMessage(u"RemoteCmdCommand"_s,
                  QCborMap{{u"eventType"_s, 9}, {u"command"_s, u"sleep 0.5; echo"_s}, {u"args"_s, u"slow-one"_s}});
  ASSERT_TRUE(until([&] { return answer->has_value() || error->has_value(); }, 20000))
      << screenText().right(300).toStdString();
  ASSERT_TRUE(answer->has_value()) << error->value_or(u"-"_s).toStdString();
  EXPECT_EQ(answer->value(), QCborValue(u"slow-one"_s));
}
