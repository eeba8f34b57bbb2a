// The host search on real data: the app on the demo stack under a virtual display, signed in to the
// demo account (300 hosts) through its sign-in page, the top bar's search box clicked and "office"
// typed as a user types; the panel shows All with a section of ten rows and "View All Devices";
// Tab, Down and Enter open the highlighted host on the device page. Texts are looked up by what
// they say, not by the widgets that show them.

#include <QtCore/QCryptographicHash>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtCore/QSet>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <signal.h>

#include "demo_leak_check.h"
#include "temp_dir_test.h"
#include "virtual_display.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct ScriptRun {
  int code = -1;
  QString out;
  QString err;
};

struct ShownText {
  QString text;
  QRect area;
};

class DemoSearchE2eTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"VN_DEMO_STACK_DIR"_s, filePath(u"state"_s));
    environment.insert(u"XDG_DATA_HOME"_s, filePath(u"data"_s));
    environment.insert(u"VN_DEMO_STACK_BIN"_s, QString::fromUtf8(VN_PROGRAM_DIR));
    // A fresh installation of the app: nothing of this machine's user.
    environment.insert(u"XDG_CONFIG_HOME"_s, filePath(u"config"_s));
    environment.insert(u"HOME"_s, filePath(u"home"_s));
  }
  void TearDown() override {
    if (app.state() != QProcess::NotRunning) {
      app.terminate();
      if (!app.waitForFinished(15000)) app.kill();
    }
    script(u"demo-stack"_s, {u"stop"_s});
    leak.check({dirPath()}, {filePath(u"data/vornic-demo"_s)});
  }

  // The leak check reads the stack's secrets as soon as it runs and again just before it stops.
  ScriptRun script(const QString& name, const QStringList& arguments) const {
    const bool stackCommand = name == u"demo-stack"_s;
    if (stackCommand && arguments.value(0) == u"stop"_s) leak.read(environment);
    const ScriptRun run = runScript(name, arguments);
    if (stackCommand && arguments.value(0) == u"start"_s && run.code == 0) leak.read(environment);
    return run;
  }
  ScriptRun runScript(const QString& name, const QStringList& arguments) const {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(VN_SOURCE_DIR) + u"/scripts/"_s + name, arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
  }
  // The lines of `scripts/demo-stack env`, taken into the environment.
  void takeStackEnvironment() {
    const ScriptRun env = script(u"demo-stack"_s, {u"env"_s});
    ASSERT_EQ(env.code, 0) << env.err.toStdString();
    const QRegularExpression line(u"^export (\\w+)='([^']*)'$"_s, QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(env.out); it.hasNext();) {
      const auto match = it.next();
      environment.insert(match.captured(1), match.captured(2));
    }
    ASSERT_TRUE(environment.contains(u"VN_RUNTIME_DIR"_s));
  }
  QJsonObject stackState() const { return QJsonDocument::fromJson(readFile(u"state/stack.json"_s)).object(); }
  QString runtimeDir() const { return environment.value(u"VN_RUNTIME_DIR"_s); }
  // Whether the back end's call log has a line holding `needle`.
  bool backendLogged(const QByteArray& needle) const {
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    return calls.open(QIODevice::ReadOnly) && calls.readAll().contains(needle);
  }

  ScriptRun ctl(const QStringList& arguments) const {
    QProcess process;
    process.setProcessEnvironment(withDisplay);
    process.start(QString::fromUtf8(VN_WIN_CTL_PATH), arguments);
    process.waitForFinished(20000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
  }
  QList<ShownText> shownTexts() const {
    QList<ShownText> texts;
    const ScriptRun answer = ctl({u"invoke"_s, u"0"_s, u"testSeamTexts"_s, u"{}"_s});
    for (const QJsonValue& item : QJsonDocument::fromJson(answer.out.toUtf8()).array()) {
      const QJsonObject entry = item.toObject();
      texts << ShownText{entry.value(u"text"_s).toString(),
                         QRect(entry.value(u"x"_s).toInt(), entry.value(u"y"_s).toInt(), entry.value(u"w"_s).toInt(),
                               entry.value(u"h"_s).toInt())};
    }
    return texts;
  }
  static std::optional<ShownText> find(const QList<ShownText>& texts, const QString& wanted) {
    for (const ShownText& shown : texts) {
      if (shown.text.contains(wanted)) return shown;
    }
    return std::nullopt;
  }
  int xdotool(const QStringList& arguments) const {
    QProcess process;
    process.setProcessEnvironment(withDisplay);
    process.start(u"xdotool"_s, arguments);
    process.waitForFinished(20000);
    return process.exitCode();
  }
  // The main window: the large one of the app's windows carrying its title in either language.
  std::pair<quint32, QImage> mainWindow() const {
    QList<quint32> windows = display.findWindows(u"Tarvel Remote Control"_s);
    windows << display.findWindows(u"迩晴远程控制"_s);
    for (const quint32 window : windows) {
      const QImage picture = display.grabWindow(window);
      if (picture.width() >= 600) return {window, picture};
    }
    return {0, QImage()};
  }
  // Whether the app's console holds the text.
  bool consoleHas(const char* text) const {
    QFile console(runtimeDir() + u"/app-console.log"_s);
    return console.open(QIODevice::ReadOnly) && console.readAll().contains(text);
  }
  QString consoleTail() const {
    QFile console(runtimeDir() + u"/app-console.log"_s);
    if (!console.open(QIODevice::ReadOnly)) return u"(no console)"_s;
    const QList<QByteArray> lines = console.readAll().split('\n');
    return QString::fromUtf8(lines.mid(std::max<qsizetype>(0, lines.size() - 30)).join('\n'));
  }
  // Processes of the group that have not ended.
  static QStringList members(qint64 group) {
    QProcess pgrep;
    pgrep.start(u"pgrep"_s, {u"-g"_s, QString::number(group), u"-r"_s, u"R,S,D,T,t"_s, u"-a"_s});
    pgrep.waitForFinished(10000);
    return QString::fromUtf8(pgrep.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  }

  vn::test::VirtualDisplay display;
  QProcessEnvironment environment;
  QProcessEnvironment withDisplay;
  QProcess app;
  mutable DemoLeakCheck leak;
};

TEST_F(DemoSearchE2eTest, TypingATextManyDemoHostsHoldShowsTheirResultsAndEnterOpensOne) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const ScriptRun started = script(u"demo-stack"_s, {u"start"_s});
  ASSERT_EQ(started.code, 0) << started.err.toStdString();
  takeStackEnvironment();
  const QString password =
      QRegularExpression(u"password: (\\S+)"_s).match(script(u"demo-stack"_s, {u"account"_s}).out).captured(1);
  ASSERT_FALSE(password.isEmpty());

  withDisplay = display.environmentFor(environment);
  withDisplay.insert(u"VN_WINDOW_TEST_SEAM"_s, u"1"_s);
  app.setProcessEnvironment(withDisplay);
  app.start(QString::fromUtf8(VN_SOURCE_DIR) + u"/scripts/open-app"_s, {QString::fromUtf8(VN_APP_PATH)});
  ASSERT_TRUE(app.waitForStarted(5000));

  // A first start opens the sign-in page by itself or stays on the home page, whose rail entry
  // opens it; a second request while the page shows would load it again under the typing.
  bool onSignInPage = false;
  std::optional<ShownText> signInEntry;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        if (backendLogged("\"historyAccounts\"")) return onSignInPage = true;
        const QList<ShownText> texts = shownTexts();
        signInEntry = find(texts, u"Login/Register"_s);
        if (!signInEntry) signInEntry = find(texts, u"登录/注册"_s);
        const bool home = find(texts, u"远程协助本机"_s) || find(texts, u"Remote Device"_s);
        return signInEntry.has_value() && home && mainWindow().first != 0;
      },
      90000))
      << consoleTail().toStdString();
  if (!onSignInPage) {
    const QString mainId = QString::number(mainWindow().first);
    ASSERT_EQ(xdotool({u"mousemove"_s, u"--window"_s, mainId, QString::number(signInEntry->area.center().x()),
                       QString::number(signInEntry->area.center().y()), u"click"_s, u"1"_s}),
              0);
    ASSERT_TRUE(vn::test::waitUntil([&] { return backendLogged("\"historyAccounts\""); }, 90000))
        << consoleTail().toStdString();
  }
  const QString id = QString::number(mainWindow().first);
  // The sign-in needs this device's client id, which the local service hands over once its link
  // is up; a sign-in before that is refused, so a user here waits for the service as well.
  ASSERT_TRUE(vn::test::waitUntil([&] { return consoleHas("native-rpcclient clientstatus 1"); }, 60000))
      << "the service link did not come up; " << consoleTail().toStdString();
  ASSERT_EQ(xdotool({u"windowfocus"_s, u"--sync"_s, id}), 0);
  ASSERT_EQ(xdotool({u"mousemove"_s, u"--window"_s, id, u"590"_s, u"610"_s, u"click"_s, u"1"_s}), 0);
  ASSERT_EQ(xdotool({u"key"_s, u"Tab"_s}), 0);
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"30"_s, u"demo"_s}), 0);
  ASSERT_EQ(xdotool({u"key"_s, u"Tab"_s}), 0);
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"30"_s, password}), 0);
  ASSERT_EQ(xdotool({u"key"_s, u"Return"_s}), 0);
  ASSERT_TRUE(vn::test::waitUntil([&] { return backendLogged("\"accepted\":true,\"login\":\"demo\""); }, 30000));
  // A sign-in ends with binding this PC to the account; the search is typed after it, as a user
  // who waits for the sign-in to settle does.
  ASSERT_TRUE(vn::test::waitUntil([&] { return consoleHas("[client_bind] [clientBind] bound"); }, 30000))
      << "this PC was not bound to the account; " << consoleTail().toStdString();
  EXPECT_FALSE(consoleHas("[showAddHostFailed]"));

  // The search box of the top bar, once the account's hosts are in.
  std::optional<ShownText> box;
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        const QList<ShownText> texts = shownTexts();
        box = find(texts, u"Search/Connect Device"_s);
        if (!box) box = find(texts, u"搜索/连接设备"_s);
        return box.has_value() && backendLogged("remotes");
      },
      60000))
      << "box shown: " << box.has_value() << ", hosts asked for: " << backendLogged("remotes") << [&] {
           vn::test::saveScreen(mainWindow().second, u"DemoSearchE2eTest_noBox"_s);
           QStringList shown;
           for (const ShownText& text : shownTexts()) shown << text.text;
           return QString(u"\nshown: "_s + shown.join(u" | "_s));
         }().toStdString()
      << "no search box in the top bar";
  const QString window = QString::number(mainWindow().first);
  ASSERT_EQ(xdotool({u"windowfocus"_s, u"--sync"_s, window}), 0);
  ASSERT_EQ(xdotool({u"mousemove"_s, u"--window"_s, window, QString::number(box->area.center().x()),
                     QString::number(box->area.center().y()), u"click"_s, u"1"_s}),
            0);
  // The panel's field has the focus; the text typed as a keyboard types.
  QThread::msleep(800);
  ASSERT_EQ(xdotool({u"type"_s, u"--delay"_s, u"60"_s, u"office"_s}), 0);
  QList<ShownText> texts;
  // The rows of the devices' section, above its "View All Devices" (the groups' section follows).
  auto rows = [&texts] {
    std::optional<ShownText> more = find(texts, u"View All Devices"_s);
    if (!more) more = find(texts, u"查看全部设备"_s);
    QSet<QString> names;
    for (const ShownText& shown : texts) {
      if (shown.text.contains(u"Office"_s) && shown.area.height() == 36 && more && shown.area.top() < more->area.top())
        names.insert(shown.text);
    }
    return static_cast<int>(names.size());
  };
  const bool shown = vn::test::waitUntil(
      [&] {
        texts = shownTexts();
        return (find(texts, u"View All Devices"_s) || find(texts, u"查看全部设备"_s)) && rows() >= 10;
      },
      30000);
  const QImage results = mainWindow().second;
  vn::test::saveScreen(results, u"DemoSearchE2eTest_results"_s);
  ASSERT_TRUE(shown) << "the results of \"office\" are not shown; rows " << rows() << "\n" << consoleTail().toStdString();
  QStringList rowTexts;
  for (const ShownText& t : texts) {
    if (t.text.contains(u"Office"_s) && t.area.height() == 36) rowTexts << u"%1@%2,%3"_s.arg(t.text).arg(t.area.x()).arg(t.area.y());
  }
  EXPECT_EQ(rows(), 10) << "a section shows ten rows before \"more\": " << rowTexts.join(u" | "_s).toStdString();
  // The keyword is marked in blue in the rows.
  const auto blue = [](QRgb p) {
    return qAbs(qRed(p) - 0x37) < 40 && qAbs(qGreen(p) - 0x73) < 40 && qAbs(qBlue(p) - 0xF5) < 40;
  };
  int markedRows = 0;
  for (const ShownText& row : texts) {
    if (row.text.contains(u"Office"_s) && row.area.height() == 36 && results.rect().contains(row.area))
      markedRows += vn::test::countPixels(results, blue, row.area) > 8 ? 1 : 0;
  }
  EXPECT_GE(markedRows, 8);

  // Tab leaves the field; Down and Enter open the second hit on the device page.
  ASSERT_EQ(xdotool({u"key"_s, u"Tab"_s}), 0);
  ASSERT_EQ(xdotool({u"key"_s, u"Down"_s}), 0);
  ASSERT_EQ(xdotool({u"key"_s, u"Return"_s}), 0);
  const bool opened = vn::test::waitUntil(
      [&] {
        texts = shownTexts();
        return !find(texts, u"View All Devices"_s) && !find(texts, u"查看全部设备"_s) &&
               (find(texts, u"All Devices"_s) || find(texts, u"全部设备"_s));
      },
      30000);
  EXPECT_TRUE(opened) << "the device page with All Devices did not open\n" << consoleTail().toStdString();
  vn::test::saveScreen(mainWindow().second, u"DemoSearchE2eTest_opened"_s);

  app.terminate();
  ASSERT_TRUE(app.waitForFinished(20000));
  EXPECT_EQ(script(u"demo-stack"_s, {u"stop"_s}).code, 0);
}

}  // namespace
