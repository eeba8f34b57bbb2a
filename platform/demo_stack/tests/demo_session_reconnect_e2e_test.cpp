// A live session whose connection drops and cannot come back, then ends, as a user meets it: the
// app on the demo stack under a virtual display, signed in, the live host's desktop open; the
// session's core reports the connection lost, the session tries to reconnect and keeps its
// reconnect snapshot in the account's user settings (the main window holds them) meanwhile, the
// back end refuses the reconnect's verification, which ends the attempts, and the user closes the
// session. The end of the session drops the snapshot: the user settings the main window keeps no
// longer hold one for a later session to restore.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtGui/QImage>

#include "demo_session_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::kLiveHostId;
using vn::test::kLiveHostName;
using vn::test::waitUntil;

namespace {

// The back end's answer when a reconnect's verification fails.
constexpr int kReconnectVerifyFailed = 134340609;

class DemoSessionReconnectE2eTest : public vn::test::DemoSessionTest {
 protected:
  void scriptBackend(const QJsonObject& rule) const {
    QProcess process;
    process.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-backend-ctl"_s,
                  {u"--socket"_s, stackState().value(u"backend"_s).toObject().value(u"control"_s).toString(),
                   QString::fromUtf8(QJsonDocument(QJsonObject{{u"cmd"_s, u"script"_s}, {u"rule"_s, rule}})
                                         .toJson(QJsonDocument::Compact))});
    ASSERT_TRUE(process.waitForFinished(20000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    ASSERT_TRUE(process.readAllStandardOutput().contains("\"ok\":true"));
  }
  // The user settings the session engines wrote to the main window, oldest first.
  QList<QJsonObject> userPartWrites() const {
    QList<QJsonObject> writes;
    for (const QJsonObject& call : jsonLines(runtimeDir() + u"/window-calls.jsonl"_s)) {
      if (call.value(u"method"_s).toString() != u"HostStoreUpdateRemoteUserProperty"_s) continue;
      const QJsonValue json = call.value(u"payload"_s).toObject().value(u"json"_s);
      writes << QJsonDocument::fromJson(json.toString().toUtf8()).object();
    }
    return writes;
  }
  // The blue confirm button right of the quit question's never-ask box in window `xid`.
  std::optional<QPoint> confirmButton(quint32 xid, const ShownText& neverAsk) const {
    const QImage shot = display.grabWindow(xid);
    const QRect row(neverAsk.area.right(), neverAsk.area.top() - 20, 480, neverAsk.area.height() + 40);
    QRect button;
    for (int y = row.top(); y <= row.bottom(); ++y) {
      for (int x = row.left(); x <= row.right(); ++x) {
        if (!shot.rect().contains(x, y)) continue;
        const QRgb p = shot.pixel(x, y);
        if (qBlue(p) > 200 && qRed(p) < 120 && qGreen(p) < 170) button |= QRect(x, y, 1, 1);
      }
    }
    if (button.width() <= 40 || button.height() <= 20) return std::nullopt;
    return button.center();
  }
};

TEST_F(DemoSessionReconnectE2eTest, EndingASessionWhoseReconnectFailedLeavesNoReconnectSnapshot) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  ASSERT_NO_FATAL_FAILURE(openApp());
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  LiveHost live;
  ASSERT_NO_FATAL_FAILURE(openLiveHost(QString::fromUtf16(kLiveHostName), QString::fromUtf16(kLiveHostId), live));
  ASSERT_TRUE(waitUntil([&] { return consoleHas("desktop _receiveWindowMessage init"); }, 30000))
      << consoleTail().toStdString();

  // The desktop plug-in of the session's core.
  QList<std::pair<QString, QJsonArray>> desktopCalls;
  ASSERT_TRUE(waitUntil([&] { return !(desktopCalls = coreCalls(QString())).isEmpty(); }, 30000))
      << "no desktop call in the core logs";
  const QString engine = desktopCalls.first().first;
  const qint64 pluginId = desktopCalls.first().second.at(0).toInteger();
  ASSERT_GT(pluginId, 0);

  // From now on the back end refuses to verify the host again; the connection is reported lost.
  ASSERT_NO_FATAL_FAILURE(scriptBackend(
      {{u"path"_s, u"/express_login_v2"_s},
       {u"status"_s, 403},
       {u"headers"_s, QJsonObject{{u"__pexa_error__"_s, QString::number(kReconnectVerifyFailed)}}},
       {u"body"_s, QJsonObject{{u"code"_s, kReconnectVerifyFailed}, {u"errmsg"_s, u"verify failed"_s}}}}));
  const QJsonArray lost{QJsonObject{{u"h"_s, pluginId}, {u"l"_s, 4}}, QJsonObject{{u"h"_s, 0}, {u"l"_s, 9}}};
  ASSERT_NO_FATAL_FAILURE(coreCommand(
      engine, {{u"cmd"_s, u"post"_s},
               {u"header"_s, QJsonObject{{u"scope"_s, 1}, {u"type"_s, 0}, {u"id"_s, pluginId}, {u"reserved"_s, 0},
                                         {u"args"_s, lost}}}}));

  // The session tries to reconnect, with its snapshot kept in the user settings meanwhile. The
  // refused verification ends the try within milliseconds and drops the snapshot again, so the
  // kept one is looked for among all the writes, not only the last.
  QJsonObject kept;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const QJsonObject& write : userPartWrites()) {
          if (write.value(u"pendingReconnectRestore"_s).toBool()) kept = write;
        }
        return !kept.isEmpty();
      },
      30000))
      << "no reconnect snapshot was kept; " << consoleTail(120).toStdString();
  EXPECT_FALSE(kept.value(u"reconnectSid"_s).toString().isEmpty());
  ASSERT_TRUE(waitUntil([&] { return consoleHas("reconnect verify failed,reconnect aborted"); }, 60000))
      << "the reconnect was not refused; " << consoleTail(120).toStdString();
  vn::test::saveScreen(display.grabWindow(live.xid), u"DemoSessionReconnectE2eTest_lost"_s);

  // The user closes the session through its quit entry, confirming when it asks.
  const QString payload = u"{\"remoteId\":\"%1\",\"pluginType\":0}"_s.arg(QString::fromUtf16(kLiveHostId));
  ASSERT_EQ(ctl({u"invoke"_s, QString::number(live.session), u"InnerClosePlugin"_s, payload}).code, 0);
  const QString keyCode = u"remoteScreen?remoteId="_s + QString::fromUtf16(kLiveHostId) + u"&pluginType=0"_s;
  std::optional<ShownText> neverAsk;
  waitUntil(
      [&] {
        neverAsk = shownEither(live.session, u"Never Ask Again"_s, u"不再询问"_s);
        return neverAsk.has_value() || sessionWindow(keyCode) == 0;
      },
      30000);
  if (neverAsk) {
    std::optional<QPoint> confirm;
    ASSERT_TRUE(waitUntil([&] { return (confirm = confirmButton(live.xid, *neverAsk)).has_value(); }, 10000))
        << "no confirm button right of the never-ask box";
    const QString sessionId = QString::number(live.xid);
    ASSERT_EQ(xdotool({u"windowfocus"_s, u"--sync"_s, sessionId}), 0);
    ASSERT_EQ(xdotool({u"mousemove"_s, u"--window"_s, sessionId, QString::number(confirm->x()),
                       QString::number(confirm->y()), u"click"_s, u"1"_s}),
              0);
  }
  ASSERT_TRUE(waitUntil([&] { return sessionWindow(keyCode) == 0; }, 30000))
      << "the session did not end: " << joined(shownTexts(live.session)).toStdString() << "; "
      << consoleTail().toStdString();

  // What the main window keeps for the account holds no snapshot any more.
  const QList<QJsonObject> writes = userPartWrites();
  ASSERT_FALSE(writes.isEmpty());
  EXPECT_FALSE(writes.last().value(u"pendingReconnectRestore"_s).toBool())
      << QJsonDocument(writes.last()).toJson(QJsonDocument::Compact).toStdString() << "; " << consoleTail(300).toStdString();
  EXPECT_EQ(writes.last().value(u"reconnectSid"_s).toString(), QString());
  vn::test::saveScreen(mainWindow().second, u"DemoSessionReconnectE2eTest_ended"_s);
}

}  // namespace
