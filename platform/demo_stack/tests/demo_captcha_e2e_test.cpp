// The security check of a held connection on the real app: the app on the demo stack under a
// virtual display, signed in through its sign-in page; the back end answers the live host's first
// handshake with "environment needs verification". The session window shows the check's notice
// and the client pages' captcha page (the stack's stand-in, a slider) in its 360 x 38 view; the
// slider, dragged in the page, makes the next handshake carry the captcha's two values.

#include <QtCore/QJsonArray>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::kLiveHostId;
using vn::test::kLiveHostName;
using vn::test::waitUntil;

namespace {

class DemoCaptchaE2eTest : public vn::test::DemoAppTest {
 protected:
  ScriptRun backendCtl(const QJsonObject& command) const {
    QProcess process;
    process.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-backend-ctl"_s,
                  {u"--socket"_s, stackState().value(u"backend"_s).toObject().value(u"control"_s).toString(),
                   QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    process.waitForFinished(20000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
  }
  QList<QJsonObject> backendCalls(const QString& path) const {
    QList<QJsonObject> found;
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : calls.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"path"_s).toString() == path || call.value(u"route"_s).toString() == path) found << call;
    }
    return found;
  }
  // The live host's session window, opened as a user opens it: the device page from the rail and
  // a double click on the host's row.
  qint64 openHostWindow() {
    std::optional<ShownText> deviceEntry;
    for (const ShownText& shown : shownTexts()) {
      if (shown.text == u"Device"_s || shown.text == u"设备"_s) deviceEntry = shown;
    }
    click(deviceEntry ? deviceEntry->area.center() : QPoint(62, 136));
    const QString hostName = QString::fromUtf16(kLiveHostName);
    std::optional<ShownText> row;
    const bool listed = waitUntil(
        [&] {
          row.reset();
          const QImage page = mainWindow().second;
          for (const ShownText& shown : shownTexts()) {
            if (shown.text != hostName || !page.rect().contains(shown.area)) continue;
            if (!row || shown.area.left() < row->area.left()) row = shown;
          }
          return row.has_value();
        },
        60000);
    EXPECT_TRUE(listed) << "no row of the live host: " << joined(shownTexts()).toStdString();
    if (!listed) return 0;
    const QString mainId = QString::number(mainWindowId());
    xdotool({u"mousemove"_s, u"--window"_s, mainId, QString::number(row->area.center().x()),
             QString::number(row->area.center().y())});
    const QString keyCode = u"remoteScreen?remoteId="_s + QString::fromUtf16(kLiveHostId) + u"&pluginType=0"_s;
    qint64 session = 0;
    for (int attempt = 0; attempt < 3 && session == 0; ++attempt) {
      xdotool({u"click"_s, u"--repeat"_s, u"2"_s, u"--delay"_s, u"120"_s, u"1"_s});
      waitUntil([&] { return (session = sessionWindow(keyCode)) != 0; }, 15000);
    }
    return session;
  }
};

TEST_F(DemoCaptchaE2eTest, TheSliderOfTheCheckPageLetsTheHeldConnectionLogInWithItsValues) {
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));

  const ScriptRun scripted = backendCtl(
      {{u"cmd"_s, u"script"_s},
       {u"rule"_s, QJsonObject{{u"path"_s, u"/express_login_v2"_s},
                               {u"times"_s, 1},
                               {u"field"_s, QJsonObject{{u"remote_id"_s, QString::fromUtf16(kLiveHostId)}}},
                               {u"body"_s, QJsonObject{{u"code"_s, 134303748}, {u"errmsg"_s, u"check needed"_s}}}}}});
  ASSERT_TRUE(scripted.out.contains(u"\"ok\":true"_s)) << scripted.out.toStdString() << scripted.err.toStdString();

  const qint64 session = openHostWindow();
  ASSERT_NE(session, 0) << "no session window started; " << consoleTail().toStdString();
  // A host whose password this installation has not kept asks for it first (the demo's hosts take
  // any access password), typed as a user types it.
  std::optional<ShownText> remember;
  const auto checkShown = [&] {
    const QList<ShownText> texts = shownTexts(session);
    return find(texts, u"当前环境异常，请完成安全验证"_s) ||
           find(texts, u"Your current environment is abnormal, please complete security verification"_s);
  };
  ASSERT_TRUE(waitUntil(
      [&] {
        remember = find(shownTexts(session), u"记住密码"_s);
        if (!remember) remember = find(shownTexts(session), u"Remember"_s);
        return remember.has_value() || checkShown();
      },
      60000))
      << joined(shownTexts(session)).toStdString();
  const QList<quint32> windows = display.findWindows(QString::fromUtf16(kLiveHostName));
  ASSERT_FALSE(windows.isEmpty());
  if (remember) {
    ASSERT_NO_FATAL_FAILURE(typeAccessPassword(session, windows.first(), remember->text, checkShown));
  }
  ASSERT_TRUE(waitUntil(checkShown, 60000)) << joined(shownTexts(session)).toStdString();
  // The check page loads in the tab and gets the captcha interface.
  ASSERT_TRUE(waitUntil([&] { return !backendCalls(u"webtest"_s).isEmpty() && [&] {
    for (const QJsonObject& call : backendCalls(u"webtest"_s)) {
      if (call.value(u"event"_s).toString() == u"captchaBridge"_s) return true;
    }
    return false;
  }(); }, 60000)) << consoleTail().toStdString();
  // The slider's blue knob shows in the session window once the page has painted.
  const auto knobPixels = [](const QImage& picture) {
    qsizetype count = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) count += vn::test::nearColor(picture.pixel(x, y), 0xFF3773F5, 12) ? 1 : 0;
    }
    return count;
  };
  QImage shown;
  waitUntil(
      [&] {
        for (const quint32 window : display.findWindows(QString::fromUtf16(kLiveHostName))) {
          const QImage picture = display.grabWindow(window);
          if (!picture.isNull() && (shown.isNull() || knobPixels(picture) > knobPixels(shown))) shown = picture;
        }
        return !shown.isNull() && knobPixels(shown) > 44 * 30;
      },
      30000);
  ASSERT_FALSE(shown.isNull()) << "the session window could not be grabbed";
  vn::test::saveScreen(shown, u"DemoCaptchaE2eTest_check"_s);
  EXPECT_GT(knobPixels(shown), 44 * 30) << "no slider in the session window";
  const qsizetype held = backendCalls(u"/express_login_v2"_s).size();
  ASSERT_GE(held, 1);

  // The user drags the slider to its end.
  const ScriptRun slid = backendCtl(
      {{u"cmd"_s, u"webtest.action"_s},
       {u"page"_s, u"appclient"_s},
       {u"action"_s, QJsonObject{{u"kind"_s, u"eval"_s},
                                 {u"script"_s, u"var t = document.getElementById('captchaSlider');"
                                               u"t.dispatchEvent(new MouseEvent('mousedown', {clientX: 2}));"
                                               u"t.dispatchEvent(new MouseEvent('mouseup', {clientX: 350}));"_s}}}});
  ASSERT_TRUE(slid.out.contains(u"\"ok\":true"_s)) << slid.out.toStdString() << slid.err.toStdString();
  ASSERT_TRUE(waitUntil([&] { return backendCalls(u"/express_login_v2"_s).size() > held; }, 60000))
      << consoleTail().toStdString();
  const QList<QJsonObject> logins = backendCalls(u"/express_login_v2"_s);
  const QJsonObject headers = logins.at(held).value(u"headers"_s).toObject();
  EXPECT_EQ(headers.value(u"captcha-captchaverifyparam"_s).toString(), u"vn-captcha-pass-1"_s);
  EXPECT_EQ(headers.value(u"captcha-sceneid"_s).toString(), u"remote"_s);
  EXPECT_FALSE(logins.at(held - 1).value(u"headers"_s).toObject().contains(u"captcha-sceneid"_s))
      << "the held handshake carried no captcha";
}

}  // namespace
