// Flash transfer on the demo stack, signed in with the second demo account, which holds this PC and
// one flash-capable Windows host: a drag of files over the desktop brings up the float strip at the
// screen's corner, and a file dropped on it travels through the main window to the host's file
// session, whose stand-in core writes it into the host's flash folder.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtGui/QImage>

#include <algorithm>

#include "demo_session_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::saveScreen;
using vn::test::waitUntil;

namespace {

const QString kFlashHost = u"100000010"_s;
const QString kFlashHostName = u"会议室大屏"_s;
// The content view names a host by its description when it has one.
const QString kFlashHostDescription = u"三楼东侧"_s;

class DemoFlashTransferTest : public vn::test::DemoSessionTest {
 protected:
  // A program of this build run with the stack's environment on the test's display.
  ScriptRun tool(const QString& program, const QStringList& arguments) const {
    QProcess process;
    process.setProcessEnvironment(withDisplay);
    process.start(program, arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
  }
  // The window hub's messages, as its call log holds them.
  QList<QJsonObject> windowCalls() const { return jsonLines(runtimeDir() + u"/window-calls.jsonl"_s); }
  QList<QJsonObject> windowCalls(const QString& method) const {
    QList<QJsonObject> found;
    for (const QJsonObject& line : windowCalls()) {
      if (line.value(u"method"_s).toString() == method) found << line;
    }
    return found;
  }
  static qint64 idOf(const QJsonObject& line, const char* key) {
    return line.value(QString::fromLatin1(key)).toVariant().toLongLong();
  }
  QString callsText() const {
    QStringList lines;
    for (const QJsonObject& line : windowCalls()) {
      lines << QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)).left(400);
    }
    return lines.join(u'\n');
  }
  // The top-level window of the display at `place` with `size`, from the root's window tree.
  quint32 windowAt(QSize size, QPoint place) const {
    const ScriptRun tree = tool(u"xwininfo"_s, {u"-root"_s, u"-tree"_s});
    const QRegularExpression line(u"^\\s*(0x[0-9a-f]+) .*\\s(\\d+)x(\\d+)\\+-?\\d+\\+-?\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)\\s*$"_s,
                                  QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(tree.out); it.hasNext();) {
      const auto match = it.next();
      if (QSize(match.captured(2).toInt(), match.captured(3).toInt()) == size &&
          QPoint(match.captured(4).toInt(), match.captured(5).toInt()) == place) {
        return match.captured(1).toUInt(nullptr, 16);
      }
    }
    return 0;
  }
  // A picture of more than a flat fill: the logo and the text drawn on the panel.
  static bool isDrawn(const QImage& picture) {
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 2) {
      for (int x = 0; x < picture.width(); x += 2) colours.insert(picture.pixel(x, y));
    }
    return colours.size() > 8;
  }
  std::optional<ShownText> shownFlash(qint64 window, const QString& english, const QString& chinese) const {
    return shownEither(window, english, chinese);
  }
};

}  // namespace

TEST_F(DemoFlashTransferTest, ADesktopDragShowsTheStripAndADroppedFileLandsInTheFlashHostsFolder) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  ASSERT_FALSE(startStack().isEmpty());
  const QString password =
      QRegularExpression(u"Demo account: lin  password: (\\S+)"_s).match(script(u"demo-stack"_s, {u"account"_s}).out).captured(1);
  ASSERT_FALSE(password.isEmpty());
  const QString flashFolder = environment.value(u"VN_CORE_STANDIN_FILES"_s) + u'/' + kFlashHost + u"/C/Users/Public/Desktop"_s;
  ASSERT_FALSE(environment.value(u"VN_CORE_STANDIN_FILES"_s).isEmpty());
  // The sessions' cores copy at 512 KiB/s, so the strip's progress line can be seen while a file moves.
  environment.insert(u"VN_CORE_STANDIN_FILE_RATE"_s, QString::number(512 * 1024));
  openApp();
  signIn(password, u"lin"_s);
  if (HasFatalFailure()) return;

  // A drag of files over the desktop: the main window picks the account's one flash host by itself
  // and brings up the float strip 24 px from the right and 20 px from the bottom of the screen.
  ASSERT_EQ(tool(QString::fromUtf8(VN_FILEDRAG_CTL_PATH), {u"start"_s}).code, 0);
  ASSERT_TRUE(waitUntil([&] { return consoleHas("flash host chosen: 100000010"); }, 60000)) << consoleTail().toStdString();
  const QPoint stripPlace(1600 - 24 - 280, 1000 - 20 - 40);
  quint32 strip = 0;
  ASSERT_TRUE(waitUntil([&] { return (strip = windowAt(QSize(280, 40), stripPlace)) != 0; }, 60000))
      << tool(u"xwininfo"_s, {u"-root"_s, u"-tree"_s}).out.toStdString() << consoleTail().toStdString();
  // The main window placed the engine it started for the strip.
  qint64 flashWindow = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const QJsonObject& line : windowCalls(u"op:setAlignmentPosition"_s)) {
          const QJsonObject payload = line.value(u"payload"_s).toObject();
          if (idOf(line, "from") == 0 && payload.value(u"w"_s).toDouble() == 280 && payload.value(u"h"_s).toDouble() == 40) {
            flashWindow = idOf(line, "to");
          }
        }
        return flashWindow != 0;
      },
      30000))
      << callsText().toStdString();
  std::optional<ShownText> tip;
  ASSERT_TRUE(waitUntil(
      [&] { return (tip = shownFlash(flashWindow, u"Drag files here to transfer quickly"_s, u"拖拽文件到此处，快速传输"_s)).has_value(); },
      30000))
      << joined(shownTexts(flashWindow)).toStdString();
  const QImage stripPicture = display.grabWindow(strip);
  saveScreen(stripPicture, u"DemoFlashTransferTest_floatStrip"_s);
  EXPECT_EQ(stripPicture.size(), QSize(280, 40));
  EXPECT_TRUE(isDrawn(stripPicture));

  // A file dropped on the strip: no session of the host is open yet, so the main window answers
  // that one is being opened (detector type 5) and opens the host's file session.
  const QString file = filePath(u"drop/flash report.bin"_s);
  QDir().mkpath(filePath(u"drop"_s));
  QByteArray bytes;
  for (int i = 0; i < 3 * 1024 * 1024; ++i) bytes.append(char((i * 131) % 251));
  writeFile(u"drop/flash report.bin"_s, bytes);
  const QPoint dropPoint = stripPlace + QPoint(140, 20);
  const ScriptRun dropped =
      tool(QString::fromUtf8(VN_XDND_DRAG_PATH), {QString::number(dropPoint.x()), QString::number(dropPoint.y()), file});
  ASSERT_EQ(dropped.code, 0) << dropped.out.toStdString() << dropped.err.toStdString();
  EXPECT_TRUE(dropped.out.contains(u"\"dropAccepted\":true"_s)) << dropped.out.toStdString();
  ASSERT_TRUE(waitUntil([&] { return !windowCalls(u"sendFileFlashTransfer"_s).isEmpty(); }, 30000)) << callsText().toStdString();
  EXPECT_EQ(idOf(windowCalls(u"sendFileFlashTransfer"_s).first(), "from"), flashWindow);
  // The hover grew the strip to the transfer layout, which names the flash host.
  const auto styled = [&](const QString& style) {
    for (const QJsonObject& line : windowCalls(u"setFileFlashTransferType"_s)) {
      if (idOf(line, "from") == flashWindow && line.value(u"payload"_s).toObject().value(u"windowType"_s) == style) return true;
    }
    return false;
  };
  EXPECT_TRUE(waitUntil([&] { return styled(u"transfer"_s); }, 20000)) << callsText().toStdString();
  EXPECT_TRUE(waitUntil([&] { return find(shownTexts(flashWindow), kFlashHostDescription).has_value(); }, 20000))
      << joined(shownTexts(flashWindow)).toStdString();

  // The main window starts the host's file session in an engine of its own, which asks for the
  // host's access password, as a session of an account host whose password is not kept does; once
  // connected it tells the main window, which tells the strip.
  qint64 session = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const QJsonObject& line : windowCalls(u"pre_create_update_and_start"_s)) {
          const QString args = line.value(u"payload"_s).toObject().value(u"args"_s).toString();
          if (args.contains(u"remoteId="_s + kFlashHost) && args.contains(u"pluginType=3"_s)) session = idOf(line, "to");
        }
        return session != 0;
      },
      60000))
      << callsText().toStdString() << consoleTail().toStdString();
  std::optional<ShownText> remember;
  ASSERT_TRUE(waitUntil(
      [&] {
        remember = shownEither(session, u"Remember"_s, u"记住密码"_s);
        return remember.has_value();
      },
      60000))
      << joined(shownTexts(session)).toStdString();
  // Its window is titled with the feature and the host's name.
  QList<quint32> sessionWindows = display.findWindows(u"远程文件 "_s + kFlashHostName);
  if (sessionWindows.isEmpty()) sessionWindows = display.findWindows(u"Remote File "_s + kFlashHostName);
  ASSERT_FALSE(sessionWindows.isEmpty()) << tool(u"xwininfo"_s, {u"-root"_s, u"-tree"_s}).out.toStdString();
  ASSERT_NO_FATAL_FAILURE(typeAccessPassword(session, sessionWindows.first(), remember->text, [] { return false; }));

  const auto sent = [&](qint64 from, qint64 to, const QString& method) {
    for (const QJsonObject& line : windowCalls(method)) {
      if (idOf(line, "from") == from && idOf(line, "to") == to && !line.contains(u"answer"_s)) return true;
    }
    return false;
  };
  ASSERT_TRUE(waitUntil([&] { return sent(0, flashWindow, u"remoteFileConnectSuccess"_s); }, 90000))
      << callsText().toStdString() << consoleTail().toStdString();
  // The strip sends the file again; the main window hands it to the session with the host's
  // folder, which the session's connect step reported.
  const auto forwards = [&] {
    QList<QJsonObject> found;
    for (const QJsonObject& line : windowCalls(u"sendFileFlashTransfer"_s)) {
      if (idOf(line, "from") == 0 && idOf(line, "to") == session) found << line.value(u"payload"_s).toObject();
    }
    return found;
  };
  const QString hostFolder = u"C:\\Users\\Public\\Desktop"_s;
  ASSERT_TRUE(waitUntil(
      [&] {
        const QList<QJsonObject> sentOn = forwards();
        return std::any_of(sentOn.cbegin(), sentOn.cend(),
                           [&](const QJsonObject& payload) { return payload.value(u"targetPath"_s).toString() == hostFolder; });
      },
      30000))
      << callsText().toStdString();
  for (const QJsonObject& payload : forwards()) {
    EXPECT_TRUE(payload.value(u"fileList"_s).toString().contains(u"flash report.bin"_s))
        << payload.value(u"fileList"_s).toString().toStdString();
  }
  EXPECT_FALSE(windowCalls(u"syncFileFlashTransferPath"_s).isEmpty());
  // The strip and the session never speak to each other: every message goes through the main window.
  for (const QJsonObject& line : windowCalls()) {
    const qint64 from = idOf(line, "from");
    const qint64 to = idOf(line, "to");
    EXPECT_FALSE((from == flashWindow && to == session) || (from == session && to == flashWindow))
        << QJsonDocument(line).toJson().toStdString();
  }

  // Its progress line while it moves, then the history bar once it is there.
  std::optional<ShownText> moving;
  ASSERT_TRUE(waitUntil([&] { return (moving = shownFlash(flashWindow, u"Transferring"_s, u"传输中"_s)).has_value(); }, 60000))
      << joined(shownTexts(flashWindow)).toStdString();
  const QList<ShownText> whileMoving = shownTexts(flashWindow);
  EXPECT_TRUE(std::any_of(whileMoving.cbegin(), whileMoving.cend(),
                          [](const ShownText& shown) { return shown.text.contains(QRegularExpression(u"\\d+%"_s)); }))
      << joined(whileMoving).toStdString();
  const QImage transferring = display.grabWindow(strip);
  saveScreen(transferring, u"DemoFlashTransferTest_transferring"_s);
  EXPECT_EQ(transferring.width(), 400);
  EXPECT_TRUE(isDrawn(transferring));
  ASSERT_TRUE(waitUntil([&] { return shownFlash(flashWindow, u"1 files completed"_s, u"1个文件已完成"_s).has_value(); }, 90000))
      << joined(shownTexts(flashWindow)).toStdString();
  EXPECT_FALSE(coreCalls(u"control_file_add_update_file"_s).isEmpty());
  QFile landed(flashFolder + u"/flash report.bin"_s);
  ASSERT_TRUE(landed.open(QIODevice::ReadOnly)) << landed.fileName().toStdString();
  EXPECT_TRUE(landed.readAll() == bytes);
}
