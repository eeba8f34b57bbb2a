// The host's camera as a user watches it on the demo stack: signed in, the host's feature panel
// from its row on the device page, its "Camera" tile, the host's access password, and the camera
// window on the stand-in core's moving test picture. The picture is photographed and looked at;
// the toolbar's menu switches the clarity and the host's sound, saves a screenshot (whose toast's
// link opens the folder it went to) and records a video, the tool server's command saves another screenshot, and the quit question's Cancel keeps
// the session while its Confirm ends it; the same host's camera then opens again. What the window
// asked of the core is read from the session engine's call log.

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QImage>

#include <algorithm>
#include <optional>

#include "demo_session_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr auto kCameraHostName = u"400800";
constexpr auto kCameraHostId = u"100000003";

// The test picture's bars, left to right: white, yellow, cyan, green, magenta, red, blue.
bool isBarColour(QRgb p) {
  for (const QRgb bar : {0xFFFFFFFFu, 0xFFFFFF00u, 0xFF00FFFFu, 0xFF00FF00u, 0xFFFF00FFu, 0xFFFF0000u, 0xFF0000FFu}) {
    if (vn::test::nearColor(p, bar, 40)) return true;
  }
  return false;
}

class DemoCameraE2eTest : public vn::test::DemoSessionTest {
 protected:
  // A text the camera window shows, exactly one of `wanted` (the app speaks either language).
  std::optional<ShownText> inCamera(const QStringList& wanted, int ms = 15000) const {
    std::optional<ShownText> shown;
    vn::test::waitUntil(
        [&] {
          for (const ShownText& text : shownTexts(session)) {
            if (wanted.contains(text.text) && text.area.width() > 0) {
              shown = text;
              return true;
            }
          }
          return false;
        },
        ms);
    return shown;
  }
  // The shown windows' titles by id, as xdotool reads them.
  QList<std::pair<quint32, QString>> shownWindows() const {
    QList<std::pair<quint32, QString>> windows;
    QProcess search;
    search.setProcessEnvironment(withDisplay);
    search.start(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"."_s});
    search.waitForFinished(5000);
    for (const QByteArray& line : search.readAllStandardOutput().split('\n')) {
      bool ok = false;
      const quint32 id = line.trimmed().toUInt(&ok);
      if (!ok) continue;
      QProcess name;
      name.setProcessEnvironment(withDisplay);
      name.start(u"xdotool"_s, {u"getwindowname"_s, QString::number(id)});
      name.waitForFinished(5000);
      windows.append({id, QString::fromUtf8(name.readAllStandardOutput()).trimmed()});
    }
    return windows;
  }
  // Whether a shown text of the camera window holds `part` (a toast's rich text holds its words).
  bool cameraShowsPart(const QStringList& parts) const {
    for (const ShownText& text : shownTexts(session)) {
      for (const QString& part : parts) {
        if (text.text.contains(part)) return true;
      }
    }
    return false;
  }
  // The camera window on the screen: a large window with the host's name in its title.
  quint32 cameraWindow() const {
    const quint32 main = mainWindow().first;
    for (const auto& [window, title] : shownWindows()) {
      if (window != main && title.contains(QString::fromUtf16(kCameraHostName)) && display.grabWindow(window).width() >= 400) {
        return window;
      }
    }
    return 0;
  }
  QString windowTitles() const {
    QStringList titles;
    for (const auto& [window, title] : shownWindows()) titles << QString::number(window) + u' ' + title;
    return titles.join(u", "_s);
  }
  void pointAt(QPoint point, bool press) const {
    const QString id = QString::number(xid);
    xdotool({u"windowfocus"_s, u"--sync"_s, id});
    QStringList move{u"mousemove"_s, u"--window"_s, id, QString::number(point.x()), QString::number(point.y())};
    if (press) move << u"click"_s << u"1"_s;
    xdotool(move);
  }
  // Opens the toolbar's menu from its menu icon; the menu's entries then show.
  void openMenu() const {
    const std::optional<ShownText> icon = inCamera({u"Desktop"_s, u"桌面"_s});
    ASSERT_TRUE(icon.has_value()) << "no menu icon on the toolbar: " << joined(shownTexts(session)).toStdString();
    for (int attempt = 0; attempt < 3; ++attempt) {
      pointAt(icon->area.center(), true);
      if (inCamera({u"Screenshot"_s, u"截屏"_s}, 5000)) return;
    }
    FAIL() << "the menu did not open: " << joined(shownTexts(session)).toStdString();
  }
  void choose(const QStringList& entry) const {
    const std::optional<ShownText> shown = inCamera(entry);
    ASSERT_TRUE(shown.has_value()) << entry.first().toStdString() << " is not in the menu: "
                                   << joined(shownTexts(session)).toStdString();
    pointAt(shown->area.center(), true);
  }
  // The picture as the window shows it, once its bars cover most of it.
  QImage picture(const QString& name) const {
    QImage shot;
    vn::test::waitUntil(
        [&] {
          shot = display.grabWindow(xid);
          return !shot.isNull() && vn::test::countPixels(shot, isBarColour) > qsizetype(shot.width()) * shot.height() / 2;
        },
        30000);
    vn::test::saveScreen(shot, u"DemoCameraE2eTest_"_s + name);
    return shot;
  }
  // The colour in the middle of the picture's column at `fraction` of the width, in the bars'
  // upper part, above the band with the texts.
  static QRgb column(const QImage& shot, double fraction) {
    return shot.pixel(int(shot.width() * fraction), shot.height() / 6);
  }
  // Screenshots the window saved, newest last.
  QStringList savedScreenshots() const {
    QStringList found;
    QDirIterator it(dirPath(), {u"tarvel_*.png"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    std::sort(found.begin(), found.end());
    return found;
  }
  // The shell helper's calls of `method` from every engine, oldest first.
  QList<QJsonObject> shellHelperCalls(const QString& method) const {
    QList<QJsonObject> calls;
    QFile log(runtimeDir() + u"/shell-helper-calls.jsonl"_s);
    if (!log.open(QIODevice::ReadOnly)) return calls;
    for (const QByteArray& line : log.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"method"_s).toString() == method && !call.contains(u"event"_s)) calls << call;
    }
    return calls;
  }
  QList<QJsonArray> cameraCalls(const QString& fn) const {
    QList<QJsonArray> calls;
    for (const auto& [pid, args] : coreCalls(fn)) calls << args;
    return calls;
  }

  qint64 session = 0;
  quint32 xid = 0;
};

TEST_F(DemoCameraE2eTest, TheCameraWindowShowsTheHostsMovingPictureAndTakesTheUsersActions) {
  ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  ASSERT_NO_FATAL_FAILURE(openApp());
  ASSERT_NO_FATAL_FAILURE(signIn(password));

  // The host's feature panel from its row on the device page, and its camera tile.
  std::optional<ShownText> deviceEntry = onMainWindow({u"Device"_s, u"设备"_s});
  ASSERT_TRUE(deviceEntry.has_value()) << joined(shownTexts()).toStdString();
  click(deviceEntry->area.center());
  std::optional<ShownText> row = onMainWindow({QString::fromUtf16(kCameraHostName)}, 60000);
  ASSERT_TRUE(row.has_value()) << joined(shownTexts()).toStdString();
  click(row->area.center());
  std::optional<ShownText> tile = onMainWindow({u"Camera"_s, u"摄像头"_s});
  ASSERT_TRUE(tile.has_value()) << joined(shownTexts()).toStdString();
  click(tile->area.center());
  const QString keyCode = u"remoteScreen?remoteId="_s + QString::fromUtf16(kCameraHostId) + u"&pluginType=2"_s;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (session = sessionWindow(keyCode)) != 0; }, 30000))
      << "no camera window; " << consoleTail().toStdString();
  ASSERT_TRUE(vn::test::waitUntil([&] { return (xid = cameraWindow()) != 0; }, 30000)) << "no camera window on screen: " << windowTitles().toStdString();

  // The host's access password, typed into the window's password form as a user types it (the
  // demo's hosts take any access password), unless the window connects at once.
  std::optional<ShownText> remember;
  vn::test::waitUntil(
      [&] {
        remember = inCamera({u"记住密码"_s, u"Remember password"_s, u"Remember"_s}, 0);
        return remember.has_value() || !cameraCalls(u"control_camera_bind_view"_s).isEmpty();
      },
      60000);
  if (remember) {
    vn::test::saveScreen(display.grabWindow(xid), u"DemoCameraE2eTest_password"_s);
    // Typed from a reading of the form that holds still, again if a click landed while the window
    // still took its size.
    typeAccessPassword(session, xid, remember->text,
                       [&] { return !cameraCalls(u"control_camera_bind_view"_s).isEmpty(); });
  }

  // The core's moving picture: its bars fill the window upright, white on the left and blue on
  // the right, and the next photograph shows a later frame (its number, clock and moving block).
  ASSERT_TRUE(vn::test::waitUntil([&] { return !cameraCalls(u"control_camera_bind_view"_s).isEmpty(); }, 60000))
      << "the camera window bound no view: " << joined(shownTexts(session)).toStdString() << "\n"
      << consoleTail().toStdString();
  const QImage first = picture(u"picture"_s);
  ASSERT_GT(vn::test::countPixels(first, isBarColour), qsizetype(first.width()) * first.height() / 2)
      << "the camera window shows no test picture";
  EXPECT_TRUE(vn::test::nearColor(column(first, 0.03), 0xFFFFFFFF, 40)) << "the left edge is not the white bar";
  EXPECT_TRUE(vn::test::nearColor(column(first, 0.97), 0xFF0000FF, 40)) << "the right edge is not the blue bar";
  const qint64 pid = cameraCalls(u"control_camera_bind_view"_s).first().at(0).toInteger();
  QImage later;
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        later = display.grabWindow(xid);
        return later.size() == first.size() && later != first;
      },
      10000))
      << "the picture does not move";

  // Clarity: "HD" from the menu's clarity group asks the core for level 2 of the current camera;
  // the core's 1280 x 720 frames keep coming.
  ASSERT_NO_FATAL_FAILURE(openMenu());
  const std::optional<ShownText> clarity = inCamera({u"Clarity"_s, u"清晰度"_s});
  ASSERT_TRUE(clarity.has_value()) << joined(shownTexts(session)).toStdString();
  pointAt(clarity->area.center(), false);
  ASSERT_TRUE(inCamera({u"2K"_s}).has_value()) << "the clarity group did not open";
  vn::test::saveScreen(display.grabWindow(xid), u"DemoCameraE2eTest_clarity"_s);
  ASSERT_NO_FATAL_FAILURE(choose({u"HD"_s, u"高清"_s}));
  ASSERT_TRUE(vn::test::waitUntil([&] { return !cameraCalls(u"control_camera_set_resolutiontype"_s).isEmpty(); }, 15000))
      << "the clarity did not reach the core";
  const QJsonArray level = cameraCalls(u"control_camera_set_resolutiontype"_s).first();
  EXPECT_EQ(level.at(0).toInteger(), pid);
  EXPECT_EQ(level.at(1).toInteger(), 0);
  EXPECT_EQ(level.at(2).toInteger(), 2);
  const QImage hd = picture(u"hd"_s);
  EXPECT_TRUE(vn::test::nearColor(column(hd, 0.03), 0xFFFFFFFF, 40));

  // The host's sound: its own feature in chat mode, no capture, playout; then the entry offers to
  // turn it off, which mutes it.
  ASSERT_NO_FATAL_FAILURE(openMenu());
  ASSERT_NO_FATAL_FAILURE(choose({u"Enable Sound"_s, u"开启声音"_s}));
  ASSERT_TRUE(vn::test::waitUntil([&] { return !cameraCalls(u"control_audio_put_enable_playout"_s).isEmpty(); }, 30000))
      << "the camera's sound did not connect: " << consoleTail().toStdString();
  const qint64 audio = cameraCalls(u"control_audio_put_is_chat"_s).value(0).at(0).toInteger();
  EXPECT_EQ(cameraCalls(u"control_audio_put_is_chat"_s), QList<QJsonArray>{(QJsonArray{audio, 1})});
  EXPECT_EQ(cameraCalls(u"control_audio_put_enable_capture"_s), QList<QJsonArray>{(QJsonArray{audio, 0})});
  EXPECT_EQ(cameraCalls(u"control_audio_put_enable_playout"_s), QList<QJsonArray>{(QJsonArray{audio, 1})});
  ASSERT_NO_FATAL_FAILURE(openMenu());
  ASSERT_NO_FATAL_FAILURE(choose({u"Disable Sound"_s, u"关闭声音"_s}));
  EXPECT_TRUE(vn::test::waitUntil(
      [&] { return cameraCalls(u"control_audio_set_mute"_s).contains(QJsonArray{audio, 1}); }, 15000))
      << "the sound was not muted";

  // A screenshot from the menu: the saved toast, and the picture as shown in the session folder.
  ASSERT_NO_FATAL_FAILURE(openMenu());
  ASSERT_NO_FATAL_FAILURE(choose({u"Screenshot"_s, u"截屏"_s}));
  QStringList saved;
  ASSERT_TRUE(vn::test::waitUntil([&] { return !(saved = savedScreenshots()).isEmpty(); }, 15000))
      << "no screenshot was saved";
  EXPECT_TRUE(vn::test::waitUntil([&] { return cameraShowsPart({u"Screenshot saved"_s, u"截屏已保存"_s}); }, 5000))
      << "no saved toast: " << joined(shownTexts(session)).toStdString();
  const QImage savedToast = display.grabWindow(xid);
  vn::test::saveScreen(savedToast, u"DemoCameraE2eTest_saved"_s);
  // The toast's link, drawn in the link blue, opens the folder the screenshot went to; the camera
  // engine's own shell helper takes it.
  std::optional<ShownText> toast;
  for (const ShownText& text : shownTexts(session)) {
    if (text.text.contains(u"Open folder"_s) || text.text.contains(u"打开文件夹"_s)) toast = text;
  }
  ASSERT_TRUE(toast.has_value()) << "no link in the saved toast: " << joined(shownTexts(session)).toStdString();
  QPoint linkSum;
  int linkPixels = 0;
  const QRect toastArea = toast->area.intersected(savedToast.rect());
  for (int y = toastArea.top(); y <= toastArea.bottom(); ++y) {
    for (int x = toastArea.left(); x <= toastArea.right(); ++x) {
      if (vn::test::nearColor(savedToast.pixel(x, y), 0xFF3773F5, 60)) {
        linkSum += QPoint(x, y);
        ++linkPixels;
      }
    }
  }
  ASSERT_GT(linkPixels, 20) << "the toast's link is not drawn in " << toastArea.x() << ',' << toastArea.y() << ' '
                            << toastArea.width() << 'x' << toastArea.height();
  pointAt(linkSum / linkPixels, true);
  const QString savedFolder = QFileInfo(saved.first()).absolutePath();
  EXPECT_TRUE(vn::test::waitUntil(
      [&] {
        for (const QJsonObject& call : shellHelperCalls(u"openUrl"_s)) {
          const QString url = call.value(u"arguments"_s).toObject().value(u"url"_s).toString();
          if (call.value(u"pid"_s).toInteger() != app.processId() && !url.isEmpty() &&
              (savedFolder == url || savedFolder.startsWith(url + u'/'))) {
            return true;
          }
        }
        return false;
      },
      10000))
      << "the camera window did not open " << savedFolder.toStdString();
  const QImage shot(saved.first());
  ASSERT_FALSE(shot.isNull()) << saved.first().toStdString();
  EXPECT_GT(vn::test::countPixels(shot, isBarColour), qsizetype(shot.width()) * shot.height() / 2);
  EXPECT_TRUE(vn::test::nearColor(column(shot, 0.03), 0xFFFFFFFF, 40));
  EXPECT_TRUE(vn::test::nearColor(column(shot, 0.97), 0xFF0000FF, 40));

  // A recording from the menu: the core writes its frames into an MP4 file in the same folder
  // while the bar shows the recording icon, whose tap ends it with the saved toast.
  ASSERT_NO_FATAL_FAILURE(openMenu());
  ASSERT_NO_FATAL_FAILURE(choose({u"Recording"_s, u"录像"_s}));
  ASSERT_TRUE(vn::test::waitUntil([&] { return !cameraCalls(u"control_camera_start_record"_s).isEmpty(); }, 15000))
      << "the recording did not start: " << consoleTail().toStdString();
  const QString video = cameraCalls(u"control_camera_start_record"_s).first().at(1).toString();
  EXPECT_EQ(QFileInfo(video).absolutePath(), QFileInfo(saved.first()).absolutePath());
  EXPECT_TRUE(QFileInfo(video).fileName().startsWith(u"tarvel_"_s) && video.endsWith(u".mp4"_s)) << video.toStdString();
  // The menu has closed; the bar's recording icon is the one "Recording" left.
  ASSERT_TRUE(vn::test::waitUntil([&] { return !inCamera({u"Screenshot"_s, u"截屏"_s}, 0); }, 10000));
  const std::optional<ShownText> recordingIcon = inCamera({u"Recording"_s, u"录制中"_s});
  ASSERT_TRUE(recordingIcon.has_value()) << "no recording icon: " << joined(shownTexts(session)).toStdString();
  ASSERT_TRUE(vn::test::waitUntil([&] { return QFileInfo(video).size() > 0; }, 15000)) << "the core wrote nothing";
  vn::test::saveScreen(display.grabWindow(xid), u"DemoCameraE2eTest_recording"_s);
  pointAt(recordingIcon->area.center(), true);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !cameraCalls(u"control_camera_stop_record"_s).isEmpty(); }, 15000))
      << "the recording icon did not end the recording";
  EXPECT_TRUE(vn::test::waitUntil([&] { return cameraShowsPart({u"Recording saved"_s, u"录像已保存成功"_s}); }, 5000))
      << "no saved toast: " << joined(shownTexts(session)).toStdString();
  EXPECT_GT(QFileInfo(video).size(), 1000);

  // The tool server's screenshot command to the session window answers the saved file's path; a
  // second in the same second keeps the first.
  const ScriptRun command =
      ctl({u"invoke"_s, QString::number(session), u"RemoteCameraCommand"_s, u"{\"eventType\":0}"_s});
  ASSERT_EQ(command.code, 0) << command.out.toStdString() << command.err.toStdString();
  // The answer is the path as a JSON text.
  const QString answered =
      QJsonDocument::fromJson("[" + command.out.trimmed().toUtf8() + "]").array().at(0).toString();
  EXPECT_TRUE(QFileInfo(answered).fileName().startsWith(u"tarvel_"_s)) << command.out.toStdString();
  EXPECT_EQ(QFileInfo(answered).absolutePath(), QFileInfo(saved.first()).absolutePath());
  EXPECT_GT(vn::test::countPixels(QImage(answered), isBarColour), 1000) << "the command saved no picture";

  // Escape asks the quit question over the picture (once the toasts have gone, whose link has the
  // confirm button's blue); "Cancel" leaves the session as it was, and "Confirm" ends it: the
  // window leaves the registry and the screen, and the core lets the camera go.
  const QStringList toasts{u"Open folder"_s, u"打开文件夹"_s};
  ASSERT_TRUE(vn::test::waitUntil([&] { return !cameraShowsPart(toasts); }, 15000)) << "the toast stays";
  const QImage afterToasts = display.grabWindow(xid);
  const auto confirmButton = [&](QImage& asked) {
    QRect button;
    vn::test::waitUntil(
        [&] {
          asked = display.grabWindow(xid);
          button = QRect();
          for (int y = 0; y < asked.height(); ++y) {
            for (int x = 0; x < asked.width(); ++x) {
              if (vn::test::nearColor(asked.pixel(x, y), 0xFF3773F5, 24)) button |= QRect(x, y, 1, 1);
            }
          }
          return button.width() > 40 && button.height() > 20 && button.width() < 200;
        },
        10000);
    return button;
  };
  // A user clicks into the picture (which gives the page the keys back after a dialog) and
  // presses Escape.
  const auto askToQuit = [&] {
    pointAt(QPoint(60, afterToasts.height() - 60), true);
    xdotool({u"key"_s, u"Escape"_s});
  };
  askToQuit();
  QImage asked;
  QRect confirm = confirmButton(asked);
  ASSERT_GT(confirm.width(), 40) << "no quit question with its confirm button";
  vn::test::saveScreen(asked, u"DemoCameraE2eTest_question"_s);
  // "Cancel" sits left of "Confirm" in the question's footer.
  pointAt(QPoint(confirm.left() - 45, confirm.center().y()), true);
  EXPECT_TRUE(vn::test::waitUntil([&] { return confirmButton(asked).isEmpty(); }, 10000)) << "Cancel did not close the question";
  EXPECT_EQ(sessionWindow(keyCode), session) << "Cancel ended the session";
  const QImage afterCancel = picture(u"afterCancel"_s);
  EXPECT_TRUE(vn::test::waitUntil([&] { return display.grabWindow(xid) != afterCancel; }, 10000))
      << "the picture stopped after Cancel";
  EXPECT_TRUE(cameraCalls(u"disconnect_plugin"_s).isEmpty()) << "Cancel disconnected a feature";

  askToQuit();
  confirm = confirmButton(asked);
  ASSERT_GT(confirm.width(), 40) << "the second back request asked nothing";
  pointAt(confirm.center(), true);
  EXPECT_TRUE(vn::test::waitUntil([&] { return sessionWindow(keyCode) == 0; }, 30000))
      << "the camera session is still registered; " << consoleTail().toStdString();
  EXPECT_TRUE(vn::test::waitUntil([&] { return cameraWindow() == 0; }, 30000)) << "the camera window stays on screen";
  // The session's end disconnects the camera and its sound from the core, and the window's end
  // gives the texture back.
  const auto disconnected = [&](qint64 plugin) {
    for (const QJsonArray& args : cameraCalls(u"disconnect_plugin"_s)) {
      if (args.at(1).toInteger() == plugin) return true;
    }
    return false;
  };
  EXPECT_TRUE(vn::test::waitUntil([&] { return disconnected(pid); }, 15000)) << "the camera stayed connected";
  EXPECT_TRUE(vn::test::waitUntil([&] { return disconnected(audio); }, 15000)) << "the camera's sound stayed connected";
  const auto released = [&] {
    for (const QJsonObject& call : jsonLines(runtimeDir() + u"/texture-calls.jsonl"_s)) {
      if (call.value(u"method"_s).toString() == u"releaseTexture"_s) return true;
    }
    return false;
  };
  EXPECT_TRUE(vn::test::waitUntil(released, 15000)) << "the camera's texture was not released";

  // The same host's camera opens again in this app run: a new window binds a new view and shows
  // the picture.
  const qsizetype boundBefore = cameraCalls(u"control_camera_bind_view"_s).size();
  std::optional<ShownText> again = onMainWindow({u"Camera"_s, u"摄像头"_s}, 5000);
  if (!again) {
    row = onMainWindow({QString::fromUtf16(kCameraHostName)}, 30000);
    ASSERT_TRUE(row.has_value()) << joined(shownTexts()).toStdString();
    click(row->area.center());
    again = onMainWindow({u"Camera"_s, u"摄像头"_s});
  }
  ASSERT_TRUE(again.has_value()) << joined(shownTexts()).toStdString();
  click(again->area.center());
  ASSERT_TRUE(vn::test::waitUntil([&] { return (session = sessionWindow(keyCode)) != 0; }, 30000))
      << "no second camera window; " << consoleTail().toStdString();
  ASSERT_TRUE(vn::test::waitUntil([&] { return (xid = cameraWindow()) != 0; }, 30000))
      << "the second camera window is not on screen: " << windowTitles().toStdString();
  vn::test::waitUntil(
      [&] {
        remember = inCamera({u"记住密码"_s, u"Remember password"_s, u"Remember"_s}, 0);
        return remember.has_value() || cameraCalls(u"control_camera_bind_view"_s).size() > boundBefore;
      },
      60000);
  if (remember && cameraCalls(u"control_camera_bind_view"_s).size() == boundBefore) {
    typeAccessPassword(session, xid, remember->text,
                       [&] { return cameraCalls(u"control_camera_bind_view"_s).size() > boundBefore; });
  }
  ASSERT_TRUE(vn::test::waitUntil([&] { return cameraCalls(u"control_camera_bind_view"_s).size() > boundBefore; }, 60000))
      << "the second camera window bound no view: " << joined(shownTexts(session)).toStdString() << "\n"
      << consoleTail().toStdString();
  const QImage reopened = picture(u"reopened"_s);
  EXPECT_GT(vn::test::countPixels(reopened, isBarColour), qsizetype(reopened.width()) * reopened.height() / 2)
      << "the second camera window shows no test picture";
}

}  // namespace
