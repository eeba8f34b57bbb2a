// The hand-over of control as the two sides meet it, on the demo stack: the app signed in, the
// local service tells the main window that a partner invites this device to control it (1231).
// The main window opens one request notice per invitation and keeps the invitation's rights by the
// partner's ID; accepted, the partner's desktop opens with those rights. From that session the
// user invites the partner in turn: a fresh hand-over code from the service, the request through
// the core, the waiting notice; the core's answers (desktop event 67) close it and explain a
// failure. The one-time code is in no log and on no process's argument list.

#include <QtCore/QDir>
#include <QtCore/QDirIterator>

#include <algorithm>
#include <optional>
#include <utility>

#include "demo_session_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::waitUntil;

namespace {

// The live host's partner ID, as the demo's host list gives it.
constexpr auto kPartner = u"585688286";
const QString kOneTimeCode = u"Hq4-one-time"_s;

class DemoHandOverE2eTest : public vn::test::DemoSessionTest {
 protected:
  // A message of the local service to the app's windows (scope 10).
  void servicePost(int id, const QJsonArray& items) const {
    const QJsonObject answer =
        serviceCommand({{u"cmd"_s, u"post"_s}, {u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, id}, {u"items"_s, items}});
    ASSERT_TRUE(answer.value(u"ok"_s).toBool()) << QJsonDocument(answer).toJson().toStdString();
  }
  void serviceProperty(int id, const QString& name, const QString& value) const {
    const QJsonObject answer = serviceCommand(
        {{u"cmd"_s, u"property"_s}, {u"id"_s, id}, {u"name"_s, name}, {u"type"_s, 6}, {u"value"_s, value}});
    ASSERT_TRUE(answer.value(u"ok"_s).toBool()) << QJsonDocument(answer).toJson().toStdString();
  }
  QJsonObject windowMap() const {
    return QJsonDocument::fromJson(ctl({u"invoke"_s, u"0"_s, u"getMainWindowMap"_s}).out.toUtf8()).object();
  }
  qint64 windowOf(const QString& keyCode) const {
    return windowMap().value(keyCode).toObject().value(u"windowId"_s).toVariant().toLongLong();
  }
  QList<qint64> openWindows() const {
    QList<qint64> windows;
    for (const QJsonValue& id : QJsonDocument::fromJson(ctl({u"list"_s}).out.toUtf8()).array()) {
      windows << id.toInteger();
    }
    return windows;
  }
  // The centre of the primary (blue) button of a card from `text` down in window `xid`: the widest
  // run of the primary colour in those rows, across the card's width.
  std::optional<QPoint> primaryButtonBelow(quint32 xid, QRect text, int cardWidth = 420) const {
    const QImage picture = display.grabWindow(xid);
    std::optional<QPoint> best;
    int bestWidth = 20;
    for (int y = text.top(); y < std::min(picture.height(), text.bottom() + 220); ++y) {
      int runStart = -1;
      for (int x = std::max(0, text.left() - 40); x <= std::min(picture.width() - 1, text.left() + cardWidth); ++x) {
        // At rest or under the pointer.
        const bool blue = vn::test::nearColor(picture.pixel(x, y), qRgb(0x37, 0x73, 0xF5), 24) ||
                          vn::test::nearColor(picture.pixel(x, y), qRgb(0x59, 0x91, 0xF7), 24);
        if (blue && runStart < 0) runStart = x;
        if ((!blue || x == text.left() + cardWidth) && runStart >= 0) {
          if (x - runStart > bestWidth) {
            bestWidth = x - runStart;
            best = QPoint((runStart + x) / 2, y + 4);
          }
          runStart = -1;
        }
      }
    }
    return best;
  }
  void clickAt(quint32 xid, QPoint point) const {
    const QString id = QString::number(xid);
    xdotool({u"windowfocus"_s, u"--sync"_s, id});
    xdotool({u"mousemove"_s, u"--window"_s, id, QString::number(point.x()), QString::number(point.y()), u"click"_s,
             u"1"_s});
  }
  qsizetype consoleCount(const char* text) const {
    QFile console(runtimeDir() + u"/app-console.log"_s);
    return console.open(QIODevice::ReadOnly) ? console.readAll().count(text) : 0;
  }
};

TEST_F(DemoHandOverE2eTest, AnInvitationIsAcceptedWithItsRightsAndThePartnerIsInvitedBack) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  signIn(password);
  if (HasFatalFailure()) return;
  const QString partner = QString::fromUtf16(kPartner);

  // The service's session 3 is the partner's, by its partner ID; property 7 names its computer.
  serviceProperty(5, QString(), QString::fromUtf8(QJsonDocument(QJsonArray{QJsonObject{
                                    {u"index"_s, 3}, {u"fastcode"_s, partner}, {u"remoteid"_s, u""_s}}})
                                                     .toJson(QJsonDocument::Compact)));
  serviceProperty(7, u"3"_s, u"Ann's PC"_s);
  serviceProperty(13, u"3"_s, u"1"_s);

  // Bodies of another shape are dropped with a warning, and open nothing.
  const char* dropped = "[change_control_rpc_handler] [handleRspChangeControl] dropped a hand-over message";
  servicePost(1231, {u""_s});
  servicePost(1231, {u"not json"_s});
  ASSERT_TRUE(waitUntil([&] { return consoleCount(dropped) == 2; }, 20000)) << consoleTail().toStdString();

  // The invitation opens one request notice; a repeat none.
  const QString invitation = QString::fromUtf8(
      QJsonDocument(QJsonObject{{u"index"_s, 3}, {u"author"_s, 5}, {u"permission_setting"_s, 15},
                                {u"fastcode"_s, partner}, {u"password"_s, kOneTimeCode}})
          .toJson(QJsonDocument::Compact));
  const QString requestKey = u"badgeChangeControlRequest_3"_s;
  const QList<qint64> before = openWindows();
  servicePost(1231, {invitation});
  qint64 request = 0;
  ASSERT_TRUE(waitUntil([&] { return (request = windowOf(requestKey)) > 0; }, 20000))
      << QJsonDocument(windowMap()).toJson().toStdString() << consoleTail().toStdString();
  EXPECT_TRUE(openWindows().contains(request));
  servicePost(1231, {invitation});
  servicePost(1231, {u""_s});
  ASSERT_TRUE(waitUntil([&] { return consoleCount(dropped) == 3; }, 20000));
  EXPECT_EQ(openWindows().size(), before.size() + 1);
  EXPECT_EQ(windowOf(requestKey), request);
  // A second partner invites too, with no rights to hand over (8) before the first is accepted:
  // its rights stay its own.
  servicePost(1231, {QString::fromUtf8(QJsonDocument(QJsonObject{{u"index"_s, 4}, {u"author"_s, 5},
                                                                 {u"permission_setting"_s, 8},
                                                                 {u"fastcode"_s, u"777000111"_s}})
                                           .toJson(QJsonDocument::Compact))});
  ASSERT_TRUE(waitUntil([&] { return windowOf(u"badgeChangeControlRequest_4"_s) > 0; }, 20000));

  // Accepted on the notice: the partner's desktop opens on the main window's side with the
  // invitation's rights (15: control, clipboard and files).
  const ScriptRun accepted = ctl({u"invoke"_s, u"--from"_s, QString::number(request), u"0"_s,
                                  u"changeControlOpenFastcodeDesktop"_s,
                                  QString::fromUtf8(QJsonDocument(QJsonObject{{u"fastCode"_s, partner},
                                                                              {u"isChangeControlConnect"_s, true}})
                                                        .toJson(QJsonDocument::Compact))});
  ASSERT_EQ(accepted.code, 0) << accepted.err.toStdString();
  QString sessionKey;
  qint64 session = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        const QJsonObject map = windowMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
          if (it.key().startsWith(u"remoteScreen"_s) && it.key().contains(partner)) {
            sessionKey = it.key();
            session = it.value().toObject().value(u"windowId"_s).toVariant().toLongLong();
          }
        }
        return session > 0;
      },
      30000))
      << QJsonDocument(windowMap()).toJson().toStdString() << consoleTail().toStdString();
  EXPECT_EQ(sessionKey, u"remoteScreen?remoteId=k"_s + partner + u"&pluginType=0"_s);
  QList<std::pair<QString, QJsonArray>> rights;
  ASSERT_TRUE(waitUntil([&] { return !(rights = coreCalls(u"control_desktop_requst_keymouse_auth"_s)).isEmpty(); },
                        60000))
      << "session texts: " << joined(shownTexts(session)).toStdString() << "\n" << consoleTail(60).toStdString();
  // The rights of the accepted invitation (15), not the later one's, go to the core together:
  // control, clipboard, files.
  const QString engine = rights.first().first;
  const qint64 pluginId = rights.first().second.at(0).toInteger();
  ASSERT_TRUE(waitUntil(
      [&] {
        return coreCalls(u"control_desktop_requst_keymouse_auth"_s).contains({engine, QJsonArray{pluginId, 0, 7}});
      },
      20000))
      << consoleTail(60).toStdString();
  // The partner's host record grants nothing of its own, so its restriction tip shows; the user
  // closes it with its button, which has the keyboard.
  std::optional<ShownText> restricted;
  ASSERT_TRUE(waitUntil([&] { return (restricted = find(shownTexts(session), u"585688286 "_s)).has_value(); }, 20000))
      << joined(shownTexts(session)).toStdString();
  const quint32 xid = display.findWindows(partner).value(0);
  ASSERT_NE(xid, 0u);
  const QString xidText = QString::number(xid);
  std::optional<QPoint> okButton;
  ASSERT_TRUE(waitUntil([&] { return (okButton = primaryButtonBelow(xid, restricted->area)).has_value(); }, 10000));
  clickAt(xid, *okButton);
  ASSERT_TRUE(waitUntil([&] { return !find(shownTexts(session), u"585688286 "_s).has_value(); }, 20000))
      << joined(shownTexts(session)).toStdString();

  // The partner can take the hand-over back.
  coreCommand(engine, {{u"cmd"_s, u"property"_s}, {u"fn"_s, u"control_desktop_get_channel_property"_s},
                       {u"number"_s, 45}, {u"value"_s, QJsonObject{{u"tag"_s, 0}, {u"value"_s, 1}}}});
  const auto answer67 = [&](int result) {
    postDesktopEvent(engine, pluginId, 67, QJsonArray{QJsonObject{{u"h"_s, result}, {u"l"_s, 0}}});
  };
  // Answers of the core to an invitation: a rejection is explained in a dialog the user closes.
  answer67(4);
  std::optional<ShownText> resultCard;
  const bool rejectedShown = waitUntil(
      [&] {
        return (resultCard = shownEither(session, u"The other party rejected your change-remote-role request"_s,
                           u"对方拒绝了你的换边控制请求"_s))
            .has_value();
      },
      20000);
  vn::test::saveScreen(display.grabWindow(xid), u"DemoHandOverE2eTest_rejected"_s);
  ASSERT_TRUE(rejectedShown) << joined(shownTexts(session)).toStdString();
  std::optional<QPoint> button;
  ASSERT_TRUE(waitUntil([&] { return (button = primaryButtonBelow(xid, resultCard->area)).has_value(); }, 10000));
  clickAt(xid, *button);
  ASSERT_TRUE(waitUntil(
      [&] {
        return !shownEither(session, u"The other party rejected your change-remote-role request"_s,
                            u"对方拒绝了你的换边控制请求"_s)
                    .has_value();
      },
      20000));
  // An answer of an unknown kind is logged; a success closes only the waiting notice.
  answer67(0x0204);
  ASSERT_TRUE(waitUntil(
      [&] { return consoleHas("[remote_desktop_vm] [_handleChangeControlAuthRsp] unknown reqType=2 result=516"); },
      20000))
      << consoleTail().toStdString();

  // A time-out offers to invite again; "Retry" opens the invitation card.
  answer67(6);
  const bool timeoutShown = waitUntil(
      [&] {
        return (resultCard = shownEither(session,
                                         u"Request timed out. The other party did not receive your remote request."_s,
                                         u"请求超时，对方未收到你的远控请求"_s))
            .has_value();
      },
      20000);
  vn::test::saveScreen(display.grabWindow(xid), u"DemoHandOverE2eTest_timeout"_s);
  ASSERT_TRUE(timeoutShown) << joined(shownTexts(session)).toStdString() << consoleTail().toStdString();
  ASSERT_TRUE(waitUntil([&] { return (button = primaryButtonBelow(xid, resultCard->area)).has_value(); }, 10000));
  clickAt(xid, *button);
  std::optional<ShownText> allowControl;
  ASSERT_TRUE(waitUntil(
      [&] { return (allowControl = shownEither(session, u"Allow control"_s, u"允许控制"_s)).has_value(); }, 20000))
      << joined(shownTexts(session)).toStdString();
  vn::test::saveScreen(display.grabWindow(xid), u"DemoHandOverE2eTest_invitation"_s);
  // All three rights are ticked; the user keeps control and the clipboard, not the files, and
  // continues.
  std::optional<ShownText> filesTile;
  ASSERT_TRUE(waitUntil(
      [&] { return (filesTile = shownEither(session, u"Transfer files"_s, u"传输文件"_s)).has_value(); }, 10000));
  clickAt(xid, filesTile->area.center());
  ASSERT_TRUE(waitUntil([&] { return (button = primaryButtonBelow(xid, allowControl->area)).has_value(); }, 10000));
  clickAt(xid, *button);

  // A fresh hand-over code for this device's own partner ID, then the request through the core
  // with the ticked rights (8: asked, 4: control, 2: clipboard).
  const QString own = stackState().value(u"service"_s).toObject().value(u"fastcode"_s).toString().mid(1);
  ASSERT_FALSE(own.isEmpty());
  QList<std::pair<QString, QJsonArray>> requests;
  ASSERT_TRUE(waitUntil(
      [&] { return !(requests = coreCalls(u"control_desktop_change_control_request"_s)).isEmpty(); }, 20000))
      << joined(shownTexts(session)).toStdString() << consoleTail().toStdString();
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests.first().first, engine);
  EXPECT_EQ(requests.first().second, (QJsonArray{pluginId, own, u"654321"_s, 4, 5, 14}));
  const QList<QJsonObject> refreshed = serviceCalls(u"refresh_change_control_code"_s);
  ASSERT_EQ(refreshed.size(), 1);
  EXPECT_EQ(refreshed.first().value(u"args"_s).toArray(), QJsonArray{QJsonValue(u"k"_s + own)})
      << QJsonDocument(refreshed.first()).toJson().toStdString();
  // The code itself is a digest in the service's log.
  EXPECT_TRUE(refreshed.first().value(u"ret"_s).toString().startsWith(u"sha256:"_s));
  // The card is gone; the waiting notice of the partner shows.
  EXPECT_TRUE(waitUntil([&] { return !shownEither(session, u"Allow control"_s, u"允许控制"_s).has_value(); }, 10000));
  const QString waitingKey = u"badgeChangeControlWaiting_"_s + partner;
  qint64 waiting = 0;
  ASSERT_TRUE(waitUntil([&] { return (waiting = windowOf(waitingKey)) > 0; }, 20000))
      << QJsonDocument(windowMap()).toJson().toStdString();
  EXPECT_TRUE(openWindows().contains(waiting));

  // The partner accepts: the service's answer (author 0x0104) closes the waiting notice.
  servicePost(1231, {QString::fromUtf8(
                        QJsonDocument(QJsonObject{{u"index"_s, 3}, {u"author"_s, 0x0104}}).toJson(QJsonDocument::Compact))});
  ASSERT_TRUE(waitUntil([&] { return !openWindows().contains(waiting); }, 20000))
      << QJsonDocument(windowMap()).toJson().toStdString() << consoleTail().toStdString();

  // The one-time code of the invitation is in no file the run left and on no process's
  // argument list.
  QStringList holding;
  for (QDirIterator it(dirPath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
    QFile file(it.next());
    if (file.size() < 64 * 1024 * 1024 && file.open(QIODevice::ReadOnly) &&
        file.readAll().contains(kOneTimeCode.toUtf8())) {
      holding << file.fileName();
    }
  }
  for (const QString& pid : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
    QFile cmdline(u"/proc/"_s + pid + u"/cmdline"_s);
    if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(kOneTimeCode.toUtf8())) holding << cmdline.fileName();
  }
  EXPECT_EQ(holding, QStringList{});
}

}  // namespace
