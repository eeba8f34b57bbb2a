// Talking with a controller, from the app on the demo stack: Ann connects a desktop and the user
// opens the chat from her row in the connection-group window; the chat window shows, titled with
// her name; a line typed and sent with Enter comes back as her echo, and her voice request is
// accepted in its alert. What the app did is read from the window registry, the windows' texts and the screen.

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::waitUntil;

namespace {

class DemoTalkE2eTest : public vn::test::DemoAppTest {
 protected:
  QList<QJsonArray> serviceCalls(const QString& fn) const {
    QList<QJsonArray> calls;
    QFile file(runtimeDir() + u"/service.log"_s);
    if (!file.open(QIODevice::ReadOnly)) return calls;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"fn"_s).toString() == fn) calls << call.value(u"args"_s).toArray();
    }
    return calls;
  }
  QJsonObject registry() const {
    return QJsonDocument::fromJson(ctl({u"invoke"_s, u"0"_s, u"getMainWindowMap"_s}).out.toUtf8()).object();
  }
  qint64 windowOf(const QString& key) const {
    return registry().value(key).toObject().value(u"windowId"_s).toVariant().toLongLong();
  }
  // The mapped X window of that size on the display, 0 when none.
  quint32 xWindowOfSize(QSize size) const {
    QProcess tree;
    tree.setProcessEnvironment(withDisplay);
    tree.start(u"xwininfo"_s, {u"-root"_s, u"-tree"_s});
    tree.waitForFinished(10000);
    static const QRegularExpression line(uR"(^\s*(0x[0-9a-f]+) .* (\d+)x(\d+)[+-]\d+[+-]\d+)"_s);
    for (const QString& text : QString::fromUtf8(tree.readAllStandardOutput()).split(u'\n')) {
      const QRegularExpressionMatch match = line.match(text);
      if (!match.hasMatch() || QSize(match.captured(2).toInt(), match.captured(3).toInt()) != size) continue;
      const quint32 xid = match.captured(1).toUInt(nullptr, 16);
      if (display.grabWindow(xid).size() == size) return xid;
    }
    return 0;
  }
  // The mapped X window `width` wide on the display, 0 when none (a notice measures its height).
  quint32 xWindowOfWidth(int width) const {
    static const QRegularExpression line(uR"(^\s*(0x[0-9a-f]+) .* (\d+)x(\d+)[+-]\d+[+-]\d+)"_s);
    for (const QString& text : xWindowTree().split(u'\n')) {
      const QRegularExpressionMatch match = line.match(text);
      if (!match.hasMatch() || match.captured(2).toInt() != width) continue;
      const quint32 xid = match.captured(1).toUInt(nullptr, 16);
      if (display.grabWindow(xid).width() == width) return xid;
    }
    return 0;
  }
  QString xWindowTree() const {
    QProcess tree;
    tree.setProcessEnvironment(withDisplay);
    tree.start(u"xwininfo"_s, {u"-root"_s, u"-tree"_s});
    tree.waitForFinished(10000);
    return QString::fromUtf8(tree.readAllStandardOutput());
  }
  void clickIn(quint32 xid, QPoint point) const {
    const QString id = QString::number(xid);
    xdotool({u"windowfocus"_s, u"--sync"_s, id});
    xdotool({u"mousemove"_s, u"--window"_s, id, QString::number(point.x()), QString::number(point.y()), u"click"_s,
             u"1"_s});
  }
  // The hub's window (other than `except`) one of whose texts holds `wanted`, 0 when none.
  qint64 windowShowing(const QStringList& wanted, qint64 except = -1) const {
    for (const QJsonValue& id : QJsonDocument::fromJson(ctl({u"list"_s}).out.toUtf8()).array()) {
      const qint64 window = id.toInteger();
      if (window <= 0 || window == except) continue;
      const QList<ShownText> texts = shownTexts(window);
      for (const QString& text : wanted) {
        if (find(texts, text)) return window;
      }
    }
    return 0;
  }
  // From a first start to Ann connected with a desktop and her chat, opened from her row in the
  // connection-group window as a user opens it, shown.
  void openChatFromGroupRow(qint64& index, qint64& chat, quint32& chatXid) {
    const QString password = startStack();
    ASSERT_FALSE(password.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openApp());
    ASSERT_NO_FATAL_FAILURE(signIn(password));
    ASSERT_TRUE(waitUntil([&] { return consoleHas("native-rpcclient clientstatus 1"); }, 60000));
    const ScriptRun echo = script(u"demo-stack"_s, {u"visitor"_s, u"chat-echo"_s, u"on"_s});
    ASSERT_EQ(echo.code, 0) << echo.err.toStdString();

    // The start is announced to the app's service client once it has greeted the service: a visitor
    // who came before that leaves and comes again.
    index = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
          const ScriptRun connected = script(u"demo-stack"_s, {u"visitor"_s, u"connect"_s, u"--peer"_s, u"Ann"_s,
                                                               u"--plugin"_s, u"desktop"_s});
          const QJsonObject answer = QJsonDocument::fromJson(connected.out.toUtf8()).object();
          index = answer.value(u"index"_s).toInteger();
          if (connected.code == 0 && answer.value(u"delivered"_s).toInt() > 0) return true;
          if (index > 0) script(u"demo-stack"_s, {u"visitor"_s, u"leave"_s, QString::number(index)});
          return waitUntil([] { return false; }, 1000);
        },
        30000));
    ASSERT_GT(index, 0);
    qint64 group = 0;
    ASSERT_TRUE(waitUntil([&] { return (group = windowOf(u"badgeConnectGroup"_s)) > 0; }, 30000))
        << consoleTail().toStdString();

    // Her row's chat button, the second from the right (close, chat, voice, hand-over, each 16 wide
    // with 20 between them). With an account signed in the window folds after a while: its logo
    // unfolds it. A click just after a window was mapped may come before it takes input: the user
    // clicks again.
    const QString chatKey = u"badgeChat_"_s + QString::number(index);
    const QPoint chatButton(440 - 20 - 8 - 8 - 36, 48 + 18);
    ASSERT_TRUE(waitUntil(
        [&] {
          if (const quint32 open = xWindowOfSize(QSize(440, 130))) {
            clickIn(open, chatButton);
          } else if (const quint32 badge = xWindowOfSize(QSize(40, 40))) {
            clickIn(badge, QPoint(20, 20));
          }
          return waitUntil([&] { return windowOf(chatKey) > 0; }, 3000);
        },
        45000))
        << QJsonDocument(registry()).toJson().toStdString() << consoleTail().toStdString();
    chat = windowOf(chatKey);
    EXPECT_TRUE(serviceCalls(u"send_chat_message"_s).isEmpty()) << "nothing is sent before the user types";

    // The chat window, 600 by 400 and titled with her name.
    ASSERT_TRUE(waitUntil([&] { return (chatXid = xWindowOfSize(QSize(600, 400))) != 0; }, 30000))
        << xWindowTree().toStdString() << consoleTail().toStdString();
    ASSERT_TRUE(waitUntil([&] { return find(shownTexts(chat), u"Ann"_s).has_value(); }, 30000))
        << joined(shownTexts(chat)).toStdString();
  }
  static QString digestOf(const QString& text) {
    return u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
  }
};

TEST_F(DemoTalkE2eTest, TheChatOpensFromTheVisitorsRowInTheGroupWindow) {
  qint64 index = 0, chat = 0;
  quint32 chatXid = 0;
  ASSERT_NO_FATAL_FAILURE(openChatFromGroupRow(index, chat, chatXid));
  const QImage opened = display.grabWindow(chatXid);
  vn::test::saveScreen(opened, u"DemoTalkE2eTest_opened"_s);
  const QRgb ground = opened.pixel(opened.width() / 2, 60);
  EXPECT_GT(vn::test::countPixels(opened, [&](QRgb p) { return !vn::test::nearColor(p, ground, 40); }), 1500)
      << "the chat window is blank";
}

// The chat and voice windows answer from their own processes, each through a service link of its
// own; the echo and the voice request come back through the main window's.
TEST_F(DemoTalkE2eTest, AChatTypedInTheWindowComesBackAsTheEchoAndAVoiceRequestIsAccepted) {
  qint64 index = 0, chat = 0;
  quint32 chatXid = 0;
  ASSERT_NO_FATAL_FAILURE(openChatFromGroupRow(index, chat, chatXid));

  // Typed into the input at the window's foot, as a keyboard types (to the focused window), and
  // sent with Enter. Keys that come before the window takes input are lost; the user then clears
  // what may have reached the input and types again.
  const QString message = u"hello from the demo"_s;
  const QPoint input(300, 400 - 120 + 4 + 30);
  ASSERT_TRUE(waitUntil(
      [&] {
        clickIn(chatXid, input);
        xdotool({u"key"_s, u"ctrl+a"_s, u"BackSpace"_s});
        xdotool({u"type"_s, u"--delay"_s, u"30"_s, message});
        xdotool({u"key"_s, u"Return"_s});
        return waitUntil([&] { return !serviceCalls(u"send_chat_message"_s).isEmpty(); }, 5000);
      },
      40000))
      << "the typed message was not sent; the input focus was on window "
      << xdotoolOutput({u"getwindowfocus"_s}).trimmed().toStdString() << " of chat window " << chatXid << "; "
      << consoleTail().toStdString();

  // The service has it for her connection, trimmed with the carriage return the peer expects; the
  // log keeps only its length and digest.
  const QJsonArray sent = serviceCalls(u"send_chat_message"_s).first();
  EXPECT_EQ(sent.at(0).toInteger(), index);
  EXPECT_EQ(sent.at(1).toObject().value(u"length"_s).toInt(), message.size() + 1);
  EXPECT_EQ(sent.at(1).toObject().value(u"digest"_s).toString(), digestOf(message + u"\r"_s));

  // Both lines show in the window: the user's own and her echo.
  ASSERT_TRUE(waitUntil(
      [&] {
        bool own = false, echoed = false;
        for (const ShownText& text : shownTexts(chat)) {
          own = own || text.text == message;
          echoed = echoed || text.text == u"echo: "_s + message;
        }
        return own && echoed;
      },
      30000))
      << joined(shownTexts(chat)).toStdString() << "\n" << consoleTail().toStdString();
  const QImage chatted = display.grabWindow(chatXid);
  vn::test::saveScreen(chatted, u"DemoTalkE2eTest_chat"_s);
  const QRgb ground = chatted.pixel(chatted.width() / 2, 60);
  EXPECT_GT(vn::test::countPixels(chatted, [&](QRgb p) { return !vn::test::nearColor(p, ground, 40); }), 1500)
      << "the chat window is blank";
  EXPECT_EQ(serviceCalls(u"send_chat_message"_s).size(), 1) << "one Enter sends once";

  // She asks for a voice chat (code 5): the alert names her and offers Accept, which answers the
  // service with 1 for her connection and closes.
  const ScriptRun voice = script(u"demo-stack"_s, {u"visitor"_s, u"voice"_s, QString::number(index), u"5"_s});
  ASSERT_EQ(voice.code, 0) << voice.err.toStdString();
  const QStringList asking{u"Requesting voice chat"_s, u"正在请求与你语音通话"_s};
  qint64 alert = 0;
  ASSERT_TRUE(waitUntil([&] { return (alert = windowShowing(asking, chat)) > 0; }, 30000))
      << QJsonDocument(registry()).toJson().toStdString() << consoleTail().toStdString();
  std::optional<ShownText> accept;
  ASSERT_TRUE(waitUntil(
      [&] {
        const QList<ShownText> texts = shownTexts(alert);
        accept.reset();
        for (const ShownText& text : texts) {
          if (text.text == u"Accept"_s || text.text == u"接受"_s) accept = text;
        }
        return accept.has_value() && find(texts, u"Ann"_s).has_value();
      },
      30000))
      << joined(shownTexts(alert)).toStdString();
  EXPECT_TRUE(serviceCalls(u"send_voice_response"_s).isEmpty()) << "nothing is answered before the user";
  quint32 alertXid = 0;
  ASSERT_TRUE(waitUntil([&] { return (alertXid = xWindowOfWidth(400)) != 0; }, 20000)) << xWindowTree().toStdString();
  vn::test::saveScreen(display.grabWindow(alertXid), u"DemoTalkE2eTest_voice"_s);
  ASSERT_TRUE(waitUntil(
      [&] {
        clickIn(alertXid, accept->area.center());
        return waitUntil([&] { return !serviceCalls(u"send_voice_response"_s).isEmpty(); }, 3000);
      },
      30000))
      << consoleTail().toStdString();
  const QJsonArray answered = serviceCalls(u"send_voice_response"_s).first();
  EXPECT_EQ(answered.at(0).toInteger(), index);
  EXPECT_EQ(answered.at(1).toInteger(), 1);
  ASSERT_FALSE(serviceCalls(u"save_voice_param"_s).isEmpty());
  EXPECT_EQ(serviceCalls(u"save_voice_param"_s).first().at(1).toInteger(), 1);
  EXPECT_TRUE(waitUntil([&] { return windowShowing(asking, chat) == 0; }, 30000)) << "the alert closes once answered";
}

}  // namespace
