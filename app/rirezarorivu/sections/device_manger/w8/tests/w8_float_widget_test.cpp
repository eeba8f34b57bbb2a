// The float window against a scripted box, a recording window layer and an in-memory settings
// store in the main window's place.
#include <QtCore/QCborMap>
#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <set>

#include "app_main_windows_listener_manager.h"
#include "await_task.h"
#include "kit/kit_theme.h"
#include "kit_test_support.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "qstring_print.h"
#include "ubw_badge_w8_float_widget.h"
#include "uikit_w8.h"
#include "w8_desktop_vm.h"
#include "w8_dev_info.h"
#include "w8_float_services.h"
#include "w8_upgrade_mgr.h"
#include "p_http_response.h"
#include "toast/base_toast.h"
#include "toast/toast_widget.h"
#include "kit/kit_text.h"
#include "vn_texture_registry.h"
#include "w8_texture_widget.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
using vn::test::waitUntil;

namespace {

// The box: a call log and the answers a test sets.
class ScriptedBox final : public UikitW8Platform {
 public:
  // One line per logged call, with its arguments, in call order; the cases compare positions as
  // well as counts. Calls that no case looks at, such as mouse and key events, are not logged.
  QStringList calls;
  QStringList devices{u"Integrated Camera"_s, u"Pexa W0.8"_s};
  bool opens = true;
  int busyTries = 0;  // "setVideoQuality" answers false this many times
  // Name, serial number, signal status ("1" is a picture) and firmware version. A case may add a
  // fifth entry that tells whether the capture is still there.
  QStringList info{u"Lab box"_s, u"SN123"_s, u"1"_s, u"2.1.0"_s};
  // Zero means the box took the new name; the cases treat any other answer as a refusal.
  int nameAnswer = 0;

  int count(const QString& call) const { return int(calls.count(call)); }

  QCoro::Task<bool> isVidPidExist() override { co_return true; }
  QCoro::Task<QStringList> getDeviceList() override {
    calls << u"getDeviceList"_s;
    const QStringList list = devices;
    co_return list;
  }
  QCoro::Task<bool> open(QString quality) override {
    calls << u"open "_s + quality;
    const bool ok = opens;
    co_return ok;
  }
  QCoro::Task<bool> setVideoQuality(QString quality) override {
    calls << u"setVideoQuality "_s + quality;
    // The counter falls with each call and goes on below zero, so a case sets it afresh. With 3
    // the answers are false, false, false, true: four calls in all.
    const bool ok = busyTries <= 0;
    --busyTries;
    co_return ok;
  }
  QCoro::Task<> release() override { co_return; }
  QCoro::Task<QSize> getSize() override { co_return {}; }
  // Zero until a case puts in an id from the texture registry. That has to happen before the
  // window asks for its texture.
  int64_t texture = 0;
  QCoro::Task<int64_t> createTexture() override {
    const int64_t id = texture;
    co_return id;
  }
  QCoro::Task<> bindTexture(int64_t) override { co_return; }
  QCoro::Task<> normalColor() override {
    calls << u"normalColor"_s;
    co_return;
  }
  QCoro::Task<> bestColor() override {
    calls << u"bestColor"_s;
    co_return;
  }
  QCoro::Task<bool> initKmProxy() override {
    calls << u"initKmProxy"_s;
    co_return true;
  }
  QCoro::Task<> mouseMove(int, int) override { co_return; }
  QCoro::Task<> mouseEventButtons(QString, int, int) override { co_return; }
  QCoro::Task<> mouseWheel(int, int, int) override { co_return; }
  QCoro::Task<> keyDown(int) override { co_return; }
  QCoro::Task<> keyUp(int) override { co_return; }
  QCoro::Task<> setLedStatus(int status) override {
    calls << u"setLedStatus %1"_s.arg(status);
    co_return;
  }
  QCoro::Task<> playRemoteSound(bool) override { co_return; }
  QCoro::Task<QStringList> getW8DevInfo() override {
    calls << u"getW8DevInfo"_s;
    const QStringList list = info;
    co_return list;
  }
  QCoro::Task<int> setW8DevInfo(QString name) override {
    calls << u"setW8DevInfo "_s + name;
    const int answer = nameAnswer;
    co_return answer;
  }
  // The firmware hand-over's answer, and the progress answers in turn (the last one stays).
  int upgradeAnswer = 1;
  // Each answer is the steps done and the steps there are.
  QList<QList<int>> progress{{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}};
  // Runs inside the hand-over, before the box answers, so a case can read the page's progress at
  // that very moment.
  std::function<void()> onHandOver;
  QCoro::Task<int> reqUpgradeFirmware(QString path) override {
    calls << u"reqUpgradeFirmware "_s + path;
    if (onHandOver) onHandOver();
    const int answer = upgradeAnswer;
    co_return answer;
  }
  QCoro::Task<QList<int>> getUpgradeProgress() override {
    calls << u"getUpgradeProgress"_s;
    // Answers are used up from the front while more than one is left, and then the last one
    // repeats: {{0, 5}, {1, 5}} gives 0 of 5 once and 1 of 5 from then on. An empty list answers
    // -2, -2, which the page treats as a failed upgrade.
    const QList<int> answer = progress.size() > 1 ? progress.takeFirst() : progress.value(0, {-2, -2});
    co_return answer;
  }
  QCoro::Task<int64_t> writeW8DataToDB(QString, QString, QString) override { co_return 0; }
  QCoro::Task<QString> readAllW8UnUploadDataFromDB(QString) override { co_return {}; }
  QCoro::Task<bool> updateDbW8UnUploadData(int64_t) override { co_return false; }
};

// The back end's release record: ispublish, version and memo; `requestFails` throws as a lost
// connection does.
struct Release {
  bool ispublish = true;
  // Differs from the 1.0.3 the upgrade cases give the box, so the default release counts as an
  // offer.
  QString versionno = u"1.1.0"_s;
  QString memo = u"1. Smoother picture at 1080P\n2. Fixes keys sticking after unplugging"_s;
  QString md5 = u"0123456789abcdef0123456789abcdef"_s;
  bool requestFails = false;
};

// Window 12 is the float window, 11 the badge; the control view is `control` (-1: none).
class FakeFloatWindows final : public W8FloatServices {
 public:
  // A case sets "13" to bring a control view into being. As a window id the text is read as a
  // number, so "13" becomes 13.
  QString control = u"-1"_s;
  bool controlVisible = true;
  // Only the full-screen message gets this answer; the other messages to a sub window are answered
  // with true.
  QCborValue fullScreenAnswer = true;
  // Window calls and messages go here, usage events into the list below, so a case can clear or
  // count one without the other.
  QStringList log;
  QStringList events;
  QHash<QString, Handler> handlers;

  QString ownWindowId() override { return u"12"_s; }
  QCoro::Task<int> attachWinId() override { co_return 12; }
  QCoro::Task<int> circleFloatWinId() override { co_return 11; }
  QCoro::Task<QString> controlId() override {
    const QString id = control;
    co_return id;
  }
  QCoro::Task<int> controlWinId() override {
    const int id = control.toInt();
    co_return id;
  }
  QCoro::Task<bool> isVisible(qint64) override {
    const bool shown = controlVisible;
    co_return shown;
  }
  QCoro::Task<> hideAtOnce(qint64 id) override {
    log << u"hideAtOnce %1"_s.arg(id);
    co_return;
  }
  QCoro::Task<> setSkipTaskbar(qint64 id, bool on) override {
    // arg() writes a bool as a number, hence the "setSkipTaskbar 12 1" a case looks for.
    log << u"setSkipTaskbar %1 %2"_s.arg(id).arg(on);
    co_return;
  }
  QCoro::Task<> excludeFromCapture(qint64 id) override {
    log << u"excludeFromCapture %1"_s.arg(id);
    co_return;
  }
  QCoro::Task<> createControlView(QString title) override {
    log << u"createControlView "_s + title;
    co_return;
  }
  QCoro::Task<QCborValue> sendToSub(QString method, QString id, QCborMap payload) override {
    // The line is the method, the window id and then key=value pairs in the payload's order, as in
    // "hdmiStatusChanged 13 hdmin_status=1". An empty payload leaves just the method and the id.
    QString line = method + u" "_s + id;
    for (auto it = payload.begin(); it != payload.end(); ++it) {
      line += u" "_s + it.key().toString() + u"="_s + it.value().toVariant().toString();
    }
    log << line;
    const QCborValue answer = method == u"w8MsgUpdateW8FullScreen"_s ? fullScreenAnswer : QCborValue(true);
    co_return answer;
  }
  QCoro::Task<> sendDeviceInfoToMain() override {
    log << u"w8MsgDevInfoChanged "_s + W8DevInfo::share().deviceName;
    co_return;
  }
  QCoro::Task<bool> sendTitleToControlView(QString title) override {
    // Both "-1" and "0" stand for no control view. The title is then not logged, and the caller
    // learns from the false that nobody got it.
    const bool exists = control != u"-1"_s && control != u"0"_s;
    if (exists) log << u"title "_s + title;
    co_return exists;
  }
  void addHandler(QString method, Handler handler) override { handlers.insert(method, std::move(handler)); }
  void removeHandler(QString method) override { handlers.remove(method); }
  void track(QString action, QString value) override { events << (value.isEmpty() ? action : action + u" "_s + value); }

  Release release;
  QStringList versionsAsked;
  QStringList downloads;
  QString downloaded = u"/private/w8_upgrade/w8_upgrade_temp.hex"_s;  // empty: the download failed
  std::function<void()> onDownload;
  std::unique_ptr<W8UpgradeMgr> makeUpgradeMgr() override {
    // The request function holds this object by pointer, so the window that owns the manager has
    // to go before these services do.
    return std::make_unique<W8UpgradeMgr>([this](std::shared_ptr<BaseRequest> request) -> QCoro::Task<PHttpResponse> {
      // The version is noted before the failure is thrown, so a lost request is in the list too.
      // The exception is kept in the task and comes out where the page awaits it.
      versionsAsked << request->getQueryParams().value().value(u"version"_s).toString();
      if (release.requestFails) throw std::runtime_error("connection refused");
      PHttpResponse response;
      response.statusCode = 200;
      response.data = QCborMap{{u"isforce"_s, false},
                               {u"ispublish"_s, release.ispublish},
                               {u"version"_s, QCborMap{{u"versionno"_s, release.versionno},
                                                       {u"downloadurl"_s, u"https://api.test/fw.hex"_s},
                                                       {u"memo"_s, release.memo},
                                                       {u"md5"_s, release.md5}}}};
      co_return response;
    });
  }
  QCoro::Task<QString> downloadFirmware(QString url, QString md5, QString version) override {
    downloads << url + u" "_s + md5 + u" "_s + version;
    // Called while the download is still running from the page's view, so a case can read the
    // progress shown meanwhile.
    if (onDownload) onDownload();
    const QString path = downloaded;
    co_return path;
  }

  // Plays the main window sending a message to the float window, which has to have registered the
  // method by then. The handler's copy lives until the whole expression ends, so it outlasts the
  // task it starts.
  QCborValue send(const QString& method) { return awaitTask(handlers.value(method)(QCborMap())); }
};

// The main window's stored settings of the box.
class FloatSettingsStore {
 public:
  // Answers the setting messages in the main window's place. A payload of type "set" stores the
  // value under the key, and anything else reads it. A setting never written reads as 0, apart
  // from the colour type, which reads as 1; the window takes quality 0 as 1080P, and 1 is 720P.
  FloatSettingsStore() {
    for (const QString& key : {u"w8_play_remote_sound"_s, u"w8_local_mouse"_s, u"check_w8_exist"_s,
                               u"w8_video_type"_s, u"w8_color_type"_s, u"w8_video_quality"_s, u"w8_menu_info"_s}) {
      AppMainWindowsListenerManager::share().addMethodListener(key, [this, key](QCborMap payload) -> QCoro::Task<QCborValue> {
        if (payload.value(u"type"_s) == QCborValue(u"set"_s)) {
          stored.insert(key, payload.value(key));
          co_return QCborMap();
        }
        co_return QCborMap{{key, stored.value(key, key == u"w8_color_type"_s ? QCborValue(1) : QCborValue(0))}};
      });
    }
  }
  // The listeners sit in the shared manager and hold this object, so they have to be gone before
  // it is.
  ~FloatSettingsStore() {
    for (const QString& key : stored.keys()) AppMainWindowsListenerManager::share().removeMethodListener(key);
    for (const QString& key : {u"w8_play_remote_sound"_s, u"w8_local_mouse"_s, u"check_w8_exist"_s,
                               u"w8_video_type"_s, u"w8_color_type"_s, u"w8_video_quality"_s, u"w8_menu_info"_s}) {
      AppMainWindowsListenerManager::share().removeMethodListener(key);
    }
  }
  // Holds just what the window wrote, so a case can tell a stored value from a default.
  QHash<QString, QCborValue> stored;
};

class W8FloatWidgetTest : public ::testing::Test {
 protected:
  // The device information and the desktop model are shared by the whole process and keep what an
  // earlier case left, so the fields the cases rely on are put back by hand. The scripted box and
  // the services are installed before a window is made, because the window talks to them from its
  // start.
  void SetUp() override {
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    UikitW8Platform::setInstance(box);
    W8FloatServices::install(windows);
    W8DevInfo& info = W8DevInfo::share();
    info.deviceName = u"W0.8"_s;
    info.sn.clear();
    info.hdmiStatus = u"0"_s;
    info.hwVersion = u"1.0.0"_s;
    W8DesktopVM& vm = W8DesktopVM::share();
    vm.noVideo = false;
    vm.configLoaded = false;
    vm.videoQualityType = VideoQualityType::quality_1080;
    // The model is the process's, shared with the box's big window, and keeps the texture an
    // earlier case's window made: each case's window makes its own from its box.
    vm.setWidgetTextureId(-1);
  }
  void TearDown() override {
    // The window goes first, while the services and the box it may still call are installed.
    widget.reset();
    W8FloatServices::install(nullptr);
    UikitW8Platform::setInstance(nullptr);
  }
  UbwBadgeW8FloatWidget& make() {
    // The new window is built before the old one is released, so both exist for a moment. Cases
    // that need a clean start reset the widget beforehand.
    widget = std::make_unique<UbwBadgeW8FloatWidget>();
    widget->show();
    return *widget;
  }

  // The language is fixed before a window is made, because the cases compare the English texts.
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  FloatSettingsStore store;
  std::shared_ptr<ScriptedBox> box = std::make_shared<ScriptedBox>();
  std::shared_ptr<FakeFloatWindows> windows = std::make_shared<FakeFloatWindows>();
  std::unique_ptr<UbwBadgeW8FloatWidget> widget;
};

// Distinct colours in a picture: a blank or single-colour grab has very few.
int colourCount(const QImage& image) {
  std::set<QRgb> colours;
  // Every second pixel in each direction is enough: a 345 by 240 picture gives 173 * 120 = 20760
  // samples.
  for (int y = 0; y < image.height(); y += 2) {
    for (int x = 0; x < image.width(); x += 2) colours.insert(image.pixel(x, y));
  }
  return int(colours.size());
}

void photograph(QWidget& widget, const QString& name) {
  QCoreApplication::sendPostedEvents();  // pending layouts
  const QImage picture = widget.grab().toImage();
  QDir().mkpath(u"w8_float_pictures"_s);
  // The picture is saved before it is checked, so a failing one can still be looked at. A later
  // picture of the same name replaces it.
  picture.save(u"w8_float_pictures/"_s + name + u".png"_s);
  // grab() gives device pixels, so this size also assumes a screen scale of 1.
  EXPECT_EQ(picture.size(), QSize(345, 240)) << name.toStdString();
  EXPECT_GT(colourCount(picture), 20) << name.toStdString();
}

}  // namespace

TEST_F(W8FloatWidgetTest, InitialisingOpensTheCaptureAndRequestsTheControlViewOnlyOnce) {
  UbwBadgeW8FloatWidget& floatWindow = make();
  EXPECT_TRUE(windows->log.contains(u"setSkipTaskbar 12 1"_s));
  EXPECT_TRUE(windows->log.contains(u"excludeFromCapture 12"_s));
  EXPECT_EQ(windows->send(u"initW8Device"_s), QCborValue(true));
  // The message is answered while the start-up may still be going on, so the case waits for the
  // colour setting and then expects the steps below in the log.
  ASSERT_TRUE(waitUntil([&] { return box->calls.contains(u"bestColor"_s); }, 5000)) << box->calls.join(u", "_s).toStdString();
  const QStringList start{u"initKmProxy"_s, u"getDeviceList"_s, u"open 1080P"_s, u"setVideoQuality 1080P"_s};
  for (const QString& call : start) EXPECT_TRUE(box->calls.contains(call)) << call.toStdString();
  // indexOf gives -1 for a missing call, which would pass as earlier. The loop above, which makes
  // sure that both calls are there, has to stay in front of this.
  EXPECT_LT(box->calls.indexOf(u"initKmProxy"_s), box->calls.indexOf(u"open 1080P"_s));
  // SetUp left the name "W0.8", so the title "Lab box" shows that the box was read before the
  // control view was requested.
  ASSERT_TRUE(waitUntil([&] { return windows->log.contains(u"createControlView Lab box"_s); }, 3000));
  EXPECT_TRUE(floatWindow.devInfoTimerActive());
  EXPECT_FALSE(floatWindow.videoPage()->showsFailure());
  // The start-up read reached the main window.
  EXPECT_TRUE(waitUntil([&] { return windows->log.contains(u"w8MsgDevInfoChanged Lab box"_s); }, 3000));

  box->calls.clear();
  windows->send(u"initW8Device"_s);
  ASSERT_TRUE(waitUntil([&] { return box->calls.contains(u"bestColor"_s); }, 5000));
  QTest::qWait(700);  // past the control view's delay: a second request would have come by now
  EXPECT_EQ(windows->log.count(u"createControlView Lab box"_s), 1);

  EXPECT_EQ(windows->send(u"w8MsgCancelGetDevInfoTimer"_s), QCborValue(true));
  EXPECT_FALSE(floatWindow.devInfoTimerActive());
}

TEST_F(W8FloatWidgetTest, ACaptureThatCannotOpenShowsTheFailureLines) {
  struct Case {
    const char* name;
    QStringList devices;
    bool opens;
    int busy;
    bool fails;
    int qualityTries;
  };
  // A box that is busy 25 times is given up after 20 tries; one that is busy 3 times opens on the
  // fourth. An unlisted or refused capture never gets as far as the quality.
  const QList<Case> cases{
      {"not listed", {u"Integrated Camera"_s}, true, 0, true, 0},
      {"open refused", {u"Pexa W0.8"_s}, false, 0, true, 0},
      {"busy for good", {u"Pexa W0.8"_s}, true, 25, true, 20},
      {"busy three times", {u"Pexa W0.8"_s}, true, 3, false, 4},
  };
  UbwBadgeW8FloatWidget& floatWindow = make();
  for (const Case& c : cases) {
    box->calls.clear();
    box->devices = c.devices;
    box->opens = c.opens;
    box->busyTries = c.busy;
    // The rows share one window, so the last row, which succeeds, also shows that a good opening
    // takes the failure lines of the row before away.
    awaitTask(floatWindow.openCamera());
    EXPECT_EQ(floatWindow.videoPage()->showsFailure(), c.fails) << c.name;
    EXPECT_EQ(box->count(u"setVideoQuality 1080P"_s), c.qualityTries) << c.name;
    if (c.devices.size() == 1 && c.devices.first() != u"Pexa W0.8"_s) {
      // A capture that is not in the list is looked for five times before the opening fails.
      EXPECT_EQ(box->count(u"getDeviceList"_s), 5) << c.name;
    }
    const bool failureShown = floatWindow.findChild<QLabel*>(u"w8OpenCameraFailed"_s)->isVisible();
    EXPECT_EQ(failureShown, c.fails) << c.name;
    EXPECT_EQ(floatWindow.videoPage()->fullScreenButton()->isVisible(), !c.fails) << c.name;
    if (c.fails) photograph(floatWindow, u"failure"_s);
  }
  // The last row opened the capture, so this shows the no-video picture without the failure lines.
  photograph(floatWindow, u"no_video"_s);
}

// The box's picture stands under the full-screen button only while the box has a signal and the
// capture is open; the texture is made the first time there is one.
TEST_F(W8FloatWidgetTest, ThePreviewShowsTheBoxsPictureOnlyWithASignal) {
  UbwBadgeW8FloatWidget& floatWindow = make();
  VideoPage* page = floatWindow.videoPage();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->showsLive());
  // The view, and with it a texture, is made on the first signal and not with the page.
  EXPECT_EQ(page->liveView(), nullptr) << "a texture was made without a picture";
  // The third entry is the signal: "1" brings the picture, "0" takes it away.
  W8DevInfo::share().updateFromList({u"W0.8"_s, u"SN123"_s, u"1"_s, u"1.0.0"_s});
  EXPECT_TRUE(page->showsLive());
  ASSERT_NE(page->liveView(), nullptr);
  EXPECT_EQ(page->liveView()->geometry(), page->rect());
  EXPECT_TRUE(page->fullScreenButton()->isVisible());
  W8DesktopVM::share().noVideo = true;
  // Setting the field tells nobody, so the signal has to be sent by hand for the page to look
  // again.
  Q_EMIT W8DesktopVM::share().changed();
  EXPECT_FALSE(page->showsLive());
  EXPECT_TRUE(page->showsFailure());
  W8DesktopVM::share().noVideo = false;
  Q_EMIT W8DesktopVM::share().changed();
  EXPECT_TRUE(page->showsLive());
  W8DevInfo::share().updateFromList({u"W0.8"_s, u"SN123"_s, u"0"_s, u"1.0.0"_s});
  EXPECT_FALSE(page->showsLive());
  // Losing the signal is no failure: the live picture goes, but the full-screen button stays.
  EXPECT_TRUE(page->fullScreenButton()->isVisible());
}

// What the preview paints: the box's frames with a signal, the no-video picture without.
TEST_F(W8FloatWidgetTest, ThePreviewPaintsTheBoxsFramesOrTheNoVideoPicture) {
  // The texture, its frame and the signal are all in place before the window is made, so the
  // window finds a picture at its start.
  box->texture = vn_texture_registry_create();
  QImage frame(1920, 1080, QImage::Format_ARGB32);
  frame.fill(qRgb(250, 220, 40));
  // The row length is passed along with the size: 1920 pixels of 4 bytes make 7680 bytes.
  ASSERT_EQ(vn_texture_registry_write(box->texture, frame.constBits(), 1920, 1080, int32_t(frame.bytesPerLine())), 0);
  W8DevInfo::share().updateFromList({u"W0.8"_s, u"SN123"_s, u"1"_s, u"1.0.0"_s});
  UbwBadgeW8FloatWidget& floatWindow = make();
  VideoPage* page = floatWindow.videoPage();
  ASSERT_NE(page, nullptr);
  // The texture is created by a task that may end after the page is already live, and until then
  // there is nothing of the frame to paint.
  ASSERT_TRUE(waitUntil([&] { return page->showsLive() && !page->liveView()->creating(); }));
  // One view of the picture, however often the model changed while its texture was made.
  EXPECT_EQ(page->findChildren<W8TextureWidget*>().size(), 1);
  QImage painted = page->grab().toImage();
  // The frame is one flat colour, so scaling it to the page does not change it and the pixel can
  // be compared exactly.
  EXPECT_EQ(painted.pixel(20, 20), qRgb(250, 220, 40));
  W8DevInfo::share().updateFromList({u"W0.8"_s, u"SN123"_s, u"0"_s, u"1.0.0"_s});
  painted = page->grab().toImage();
  EXPECT_NE(painted.pixel(20, 20), qRgb(250, 220, 40));
  // The box's colour has a grey value of 202 by qGray, far above this limit, so a leftover frame
  // cannot pass as the dark picture.
  EXPECT_LT(qGray(painted.pixel(20, 20)), 80) << "not the dark no-video picture";
}

TEST_F(W8FloatWidgetTest, TheDeviceInformationTickFeedsTheControlViewAndReinitialisesOnEmptyReads) {
  UbwBadgeW8FloatWidget& floatWindow = make();
  // No control view: nothing is sent to it, the light is left alone.
  awaitTask(floatWindow.getW8DevInfoTick());
  // The whole log is searched as one text because the message's line goes on with the window id
  // and the status.
  EXPECT_FALSE(windows->log.join(u"\n"_s).contains(u"hdmiStatusChanged"_s));
  EXPECT_EQ(box->count(u"setLedStatus 1"_s), 0);
  EXPECT_EQ(W8DevInfo::share().sn, u"SN123"_s);
  EXPECT_TRUE(windows->log.contains(u"w8MsgDevInfoChanged Lab box"_s));

  windows->control = u"13"_s;
  windows->log.clear();
  awaitTask(floatWindow.getW8DevInfoTick());
  awaitTask(floatWindow.getW8DevInfoTick());
  // The signal status goes out with each tick, the title only once for the two. The list was
  // cleared above, so both counts belong to these ticks.
  EXPECT_EQ(windows->log.count(u"hdmiStatusChanged 13 hdmin_status=1"_s), 2);
  EXPECT_EQ(windows->log.count(u"title Lab box"_s), 1) << "the title goes only when it changes";
  EXPECT_FALSE(windows->log.contains(u"w8MsgDevInfoChanged Lab box"_s)) << "nothing changed";
  // The light is waited for because its call may come after the tick has returned. It is 1 while
  // the control view is visible and 0 when it is hidden.
  ASSERT_TRUE(waitUntil([&] { return box->count(u"setLedStatus 1"_s) == 2; }, 3000));
  windows->controlVisible = false;
  awaitTask(floatWindow.getW8DevInfoTick());
  EXPECT_TRUE(waitUntil([&] { return box->count(u"setLedStatus 0"_s) == 1; }, 3000));

  // A fifth entry "0": the capture is gone; anything else brings the picture back.
  box->info = {u"Lab box"_s, u"SN123"_s, u"1"_s, u"2.1.0"_s, u"0"_s};
  awaitTask(floatWindow.getW8DevInfoTick());
  // The signal entry is still "1" here, so the failure comes from the fifth entry alone.
  EXPECT_TRUE(floatWindow.videoPage()->showsFailure());
  box->info.last() = u"1"_s;
  awaitTask(floatWindow.getW8DevInfoTick());
  EXPECT_FALSE(floatWindow.videoPage()->showsFailure());

  // Empty name and serial: every second tick re-initialises the keyboard and mouse path.
  box->calls.clear();
  box->info = {QString(), QString(), u"1"_s, u"2.1.0"_s};
  for (int tick = 0; tick < 4; ++tick) awaitTask(floatWindow.getW8DevInfoTick());
  // Four empty reads give two initialisations, at the second and the fourth tick: the count starts
  // again after each one.
  EXPECT_EQ(box->count(u"initKmProxy"_s), 2);
  // Short reads are ignored.
  box->info = {u"a"_s, u"b"_s, u"1"_s};
  // With three entries, one short of a full read, neither the control view nor the main window
  // hears anything.
  windows->log.clear();
  awaitTask(floatWindow.getW8DevInfoTick());
  EXPECT_TRUE(windows->log.isEmpty());
}

TEST_F(W8FloatWidgetTest, TheAboutTabShowsTheDetailsAndTheResolutionChoiceIsStored) {
  UbwBadgeW8FloatWidget& floatWindow = make();
  floatWindow.aboutTab()->click();
  ASSERT_NE(floatWindow.aboutPage(), nullptr);
  ASSERT_TRUE(waitUntil([&] { return windows->events.contains(u"W0.8悬浮球_关于"_s); }, 3000));
  AboutPage& about = *floatWindow.aboutPage();
  // SetUp left firmware 1.0.0 in the shared information, so the 2.1.0 expected below has to come
  // from reading the box when the tab opened.
  QStringList texts;
  for (QLabel* label : about.findChildren<QLabel*>()) texts << label->text();
  for (const QString& text : {u"Device model:"_s, u"W0.8"_s, u"Device SN:"_s, u"SN123"_s, u"Firmware version:"_s,
                              u"2.1.0"_s, u"Output resolution:"_s, u"Lab box"_s}) {
    EXPECT_TRUE(texts.contains(text)) << text.toStdString() << " in " << texts.join(u" | "_s).toStdString();
  }
  EXPECT_TRUE(about.choice1080()->isChecked());
  photograph(floatWindow, u"about"_s);

  // A control view has to exist for the change of quality to be sent to it.
  windows->control = u"13"_s;
  about.choice720()->click();
  // The choice is stored as a number: 1 is 720P.
  ASSERT_TRUE(waitUntil([&] { return store.stored.value(u"w8_video_quality"_s) == QCborValue(1); }, 3000));
  EXPECT_TRUE(waitUntil([&] { return windows->log.contains(u"w8MsgVideoQualityChanged 13"_s); }, 3000));
  EXPECT_TRUE(box->calls.contains(u"setVideoQuality 720P"_s));
  EXPECT_EQ(W8DesktopVM::share().videoQualityType, VideoQualityType::quality_720);
  EXPECT_TRUE(windows->events.contains(u"W0.8悬浮球_输出分辨率 720P"_s));
  box->calls.clear();
  about.choice720()->click();
  // Pending work gets a turn first, so the missing call is not just a late one.
  QCoreApplication::processEvents();
  EXPECT_FALSE(box->calls.contains(u"setVideoQuality 720P"_s)) << "the chosen resolution again does nothing";

  // A refused quality reopens the capture at it; a refused reopen shows the failure.
  box->busyTries = 1;
  EXPECT_TRUE(awaitTask(AboutPage::setVideoQuality(u"1080P"_s)));
  EXPECT_TRUE(box->calls.contains(u"open 1080P"_s));
  box->busyTries = 1;
  box->opens = false;
  EXPECT_FALSE(awaitTask(AboutPage::setVideoQuality(u"1080P"_s)));
  // The failed reopen is kept in the shared model, from which the preview takes its failure lines.
  EXPECT_TRUE(W8DesktopVM::share().noVideo);

  floatWindow.viewTab()->click();
  EXPECT_EQ(floatWindow.tabIndex(), 0);
  EXPECT_TRUE(windows->events.contains(u"W0.8悬浮球_画面"_s));
  // Leaving the tab destroys the page, so the reference taken above must not be used from here on.
  EXPECT_EQ(floatWindow.aboutPage(), nullptr);
}

TEST_F(W8FloatWidgetTest, TheNameIsCutPast148PixelsAndStoredOnlyWhenTheBoxTakesIt) {
  TextFieldExample editor(u"W0.8"_s);
  // The widths are measured with the label's own font, so the case does not depend on the fonts of
  // the machine.
  const QFontMetrics metrics(editor.nameLabel()->font());
  // The longest run of a letter that fits 148 px, then one pixel over.
  QString fits;
  while (metrics.horizontalAdvance(fits + u'l') <= TextFieldExample::kMaxShownWidth) fits += u'l';
  struct Case {
    QString name;
    bool cut;
  };
  // The loop stops at the last run that still fits, so the first row expects no cut. One more
  // letter is already too wide, so four more are cut whatever the font.
  const QList<Case> cases{{fits, metrics.horizontalAdvance(fits) > TextFieldExample::kMaxShownWidth},
                          {fits + u"llll"_s, true},
                          {u"Lab box"_s, false}};
  for (const Case& c : cases) {
    editor.setName(c.name);
    // A cut name differs from the label's text and is then the label's tooltip in full; a name
    // that fits is shown as it is and is not repeated there. The cut text has to keep within the
    // width as well.
    EXPECT_EQ(editor.nameLabel()->text() != c.name, c.cut) << c.name.toStdString();
    EXPECT_EQ(editor.nameLabel()->toolTip() == c.name, c.cut) << c.name.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(editor.nameLabel()->text()), TextFieldExample::kMaxShownWidth) << c.name.toStdString();
  }

  // Under the pointer, a cut name shows in full after half a second.
  editor.setName(fits + u"llll"_s);
  editor.show();
  // The events are sent by hand, so the case does not depend on where the real pointer is.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(editor.nameLabel(), &enter);
  EXPECT_TRUE(waitUntil([&] { return QToolTip::text() == fits + u"llll"_s; }, 3000));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(editor.nameLabel(), &leave);
  // The tooltip is one for the whole application, so it is put away before the case goes on.
  QToolTip::hideText();

  editor.setName(u"W0.8"_s);
  editor.editButton()->click();
  ASSERT_FALSE(editor.displayMode());
  editor.field()->clear();
  // Real key presses are used because the limit has to hold for typing; 26 letters are offered and
  // the field keeps its maximum.
  QTest::keyClicks(editor.field(), u"abcdefghijklmnopqrstuvwxyz"_s);
  EXPECT_EQ(editor.field()->text().size(), TextFieldExample::kMaxLength);

  // No control view: the box took the name but nothing follows it.
  editor.field()->setText(u"Lab box"_s);
  editor.submit();
  ASSERT_TRUE(waitUntil([&] { return box->calls.contains(u"setW8DevInfo Lab box"_s); }, 3000));
  QCoreApplication::processEvents();
  EXPECT_EQ(editor.nameLabel()->text(), u"Lab box"_s) << "shown as typed";
  // The box answered 0, yet the shared name stays: without a control view nothing takes the title.
  EXPECT_EQ(W8DevInfo::share().deviceName, u"W0.8"_s);
  EXPECT_TRUE(windows->events.contains(u"W0.8悬浮球_关于_修改设备名称"_s));

  // The box refuses: neither the identity nor the saved name changes.
  windows->control = u"13"_s;
  box->nameAnswer = 5;
  editor.startEditing();
  editor.field()->setText(u"Shelf box"_s);
  editor.submit();
  ASSERT_TRUE(waitUntil([&] { return box->calls.contains(u"setW8DevInfo Shelf box"_s); }, 3000));
  // The call is logged before its answer is handled. The events are run so that a wrong follow-up
  // would have happened before the checks that it did not.
  QCoreApplication::processEvents();
  EXPECT_FALSE(windows->log.contains(u"title Shelf box"_s));
  EXPECT_EQ(W8DevInfo::share().deviceName, u"W0.8"_s);

  box->nameAnswer = 0;
  editor.startEditing();
  editor.field()->setText(u"Lab box"_s);
  editor.submit();
  // savedName() changes only after the box's answer and the title have gone through, so it is the
  // last thing to wait for.
  ASSERT_TRUE(waitUntil([&] { return editor.savedName() == u"Lab box"_s; }, 3000));
  EXPECT_TRUE(windows->log.contains(u"title Lab box"_s));
  EXPECT_EQ(W8DevInfo::share().deviceName, u"Lab box"_s);
  EXPECT_TRUE(windows->log.contains(u"w8MsgDevInfoChanged Lab box"_s));

  // Empty or unchanged: no upload.
  box->calls.clear();
  // Opening and leaving the field without a real change has to cost no call, as does clearing it.
  // Only the call's name is searched for, so any name sent would be found.
  for (const QString& text : {QString(), u"Lab box"_s}) {
    editor.startEditing();
    editor.field()->setText(text);
    editor.submit();
  }
  QCoreApplication::processEvents();
  EXPECT_FALSE(box->calls.join(u","_s).contains(u"setW8DevInfo"_s));
}

TEST_F(W8FloatWidgetTest, FullScreenTellsTheControlViewAndHidesTheBoxsSmallWindows) {
  UbwBadgeW8FloatWidget& floatWindow = make();
  photograph(floatWindow, u"view"_s);
  windows->control = u"13"_s;
  floatWindow.videoPage()->fullScreenButton()->click();
  ASSERT_TRUE(waitUntil([&] { return windows->events.contains(u"W0.8悬浮球_画面_画面最大化"_s); }, 3000));
  // The control view answers true, so it is asked exactly once.
  EXPECT_EQ(windows->log.count(u"w8MsgUpdateW8FullScreen 13 full_screen=true"_s), 1);
  EXPECT_TRUE(windows->log.contains(u"hideAtOnce 12"_s));
  EXPECT_TRUE(windows->log.contains(u"hideAtOnce 11"_s));
  EXPECT_TRUE(box->calls.contains(u"setLedStatus 1"_s));

  // A control view answering false is asked again, up to 20 times.
  windows->log.clear();
  windows->events.clear();
  windows->fullScreenAnswer = false;
  awaitTask(floatWindow.fullScreen());
  // After the twentieth refusal the window gives up asking and still hides, so the count stays at
  // 20.
  EXPECT_EQ(windows->log.count(u"w8MsgUpdateW8FullScreen 13 full_screen=true"_s), 20);
  EXPECT_TRUE(windows->log.contains(u"hideAtOnce 12"_s));
}

// The window on both desktops, photographed on the video and about tabs.
class W8FloatLookTest : public vn::kit::test::KitTest {
 protected:
  // Works under the kit's root window, whose theme a case sets, so it does not use the fixture
  // above. The box's details are loaded before a window is made.
  void SetUp() override {
    KitTest::SetUp();
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    UikitW8Platform::setInstance(box);
    W8FloatServices::install(windows);
    W8DevInfo::share().updateFromList(box->info);
    W8DesktopVM::share().noVideo = false;
  }
  // The services and the box go before the kit's own TearDown, in the reverse order of SetUp. The
  // cases delete their windows themselves.
  void TearDown() override {
    W8FloatServices::install(nullptr);
    UikitW8Platform::setInstance(nullptr);
    KitTest::TearDown();
  }
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  FloatSettingsStore store;
  std::shared_ptr<ScriptedBox> box = std::make_shared<ScriptedBox>();
  std::shared_ptr<FakeFloatWindows> windows = std::make_shared<FakeFloatWindows>();
};

TEST_F(W8FloatLookTest, BothTabsReadOnTheLightAndTheDarkDesktop) {
  // The panel's colour in each mode, compared after the loop: the text check is relative to the
  // panel and would not notice a panel that stayed the same.
  QHash<PexaThemeMode, QRgb> panels;
  for (PexaThemeMode mode : {PexaThemeMode::light, PexaThemeMode::dark}) {
    setMode(mode);
    const QString look = mode == PexaThemeMode::light ? u"light"_s : u"dark"_s;
    auto* floatWindow = new UbwBadgeW8FloatWidget(root());
    showRoot();
    // A child made after the root was shown stays hidden, and so would its glyphs, until shown.
    floatWindow->show();
    photograph(*floatWindow, u"view_"_s + look);
    floatWindow->aboutTab()->click();
    ASSERT_NE(floatWindow->aboutPage(), nullptr);
    photograph(*floatWindow, u"about_"_s + look);
    const QImage picture = floatWindow->grab().toImage();
    panels.insert(mode, picture.pixel(20, 230));
    // The details' texts stand out from the panel under them.
    const QRgb panel = picture.pixel(300, 200);
    // The part of the page with the details' labels and values. A comparison gives 0 or 1, so the
    // sum counts the pixels more than 90 grey levels away from the panel.
    const QRect texts(40, 60, 120, 130);
    int ink = 0;
    for (int y = texts.top(); y <= texts.bottom(); ++y) {
      for (int x = texts.left(); x <= texts.right(); ++x) ink += std::abs(qGray(picture.pixel(x, y)) - qGray(panel)) > 90;
    }
    EXPECT_GT(ink, 150) << look.toStdString();
    delete floatWindow;
  }
  // Absolute limits, so a light window has to be light and a dark one dark, not merely different.
  EXPECT_GT(qGray(panels.value(PexaThemeMode::light)), 180);
  EXPECT_LT(qGray(panels.value(PexaThemeMode::dark)), 90);
}

TEST_F(W8FloatLookTest, TheCloseAndEditGlyphsTakeTheInkOfEachDesktop) {
  for (PexaThemeMode mode : {PexaThemeMode::dark, PexaThemeMode::light}) {
    // The window is made under the opposite look and switched afterwards, so glyphs coloured once
    // when the window was made would keep the wrong ink and fail.
    setMode(mode == PexaThemeMode::light ? PexaThemeMode::dark : PexaThemeMode::light);
    const QString look = mode == PexaThemeMode::light ? u"light"_s : u"dark"_s;
    auto* floatWindow = new UbwBadgeW8FloatWidget(root());
    showRoot();
    floatWindow->show();
    setMode(mode);
    floatWindow->aboutTab()->click();
    ASSERT_NE(floatWindow->aboutPage(), nullptr);
    QCoreApplication::sendPostedEvents();
    const QImage picture = floatWindow->grab().toImage();
    // Pixels of each thin glyph at least halfway from the panel under it to the theme's text colour.
    const auto inked = [&](QWidget* control) {
      // The control's corner is turned into window coordinates because the picture is of the whole
      // window. The corner pixel stands for the panel, as the thin glyph does not reach it.
      const QRect area(control->mapTo(floatWindow, QPoint(0, 0)), control->size());
      const int panel = qGray(picture.pixel(area.topLeft()));
      // The theme's text colour may be translucent, so it is laid over the panel's pixel first to
      // get the colour seen on screen.
      const int ink = qGray(vn::kit::test::over(vn::kit::theme(floatWindow).text1, picture.pixel(area.topLeft())));
      int count = 0;
      for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
          // With a panel of 240 and an ink of 40, a pixel of 130 counts: it is 110 away from the
          // panel, more than half of 200, and 90 from the ink. The second condition leaves out
          // pixels that differ from the panel in the wrong direction.
          count += std::abs(qGray(picture.pixel(x, y)) - panel) * 2 >= std::abs(ink - panel) &&
                   std::abs(qGray(picture.pixel(x, y)) - ink) < std::abs(qGray(picture.pixel(x, y)) - panel);
        }
      }
      return count;
    };
    EXPECT_GE(inked(floatWindow->closeButton()), 8) << "the close cross, " << look.toStdString();
    auto* edit = floatWindow->findChild<QWidget*>(u"w8NameEdit"_s);
    ASSERT_NE(edit, nullptr);
    EXPECT_GE(inked(edit), 8) << "the name's pencil, " << look.toStdString();
    delete floatWindow;
  }
}

// A switch of the desktop's look while the window is open recolours its texts as well as its
// glyphs, and the resolution choices keep a ring that shows on either panel.
TEST_F(W8FloatLookTest, AnOpenWindowFollowsASwitchOfTheDesktopsLook) {
  // Run once on the fresh window and once after the switch, with the same demands. The theme is
  // read inside, so the expected colours follow the mode of that moment.
  const auto check = [&](UbwBadgeW8FloatWidget& floatWindow, const QString& name) {
    // A change of look may leave restyling and layout events queued, and they have to be delivered
    // before the picture is taken.
    QCoreApplication::sendPostedEvents();
    photograph(floatWindow, name);
    const QImage picture = floatWindow.grab().toImage();
    const QRgb panel = picture.pixel(300, 200);
    const int text = qGray(vn::kit::theme(&floatWindow).text1.rgb());
    // The details' texts: many pixels near the theme's text colour and far from the panel.
    const QRect texts(40, 60, 120, 130);
    int ink = 0;
    for (int y = texts.top(); y <= texts.bottom(); ++y) {
      for (int x = texts.left(); x <= texts.right(); ++x) {
        const int gray = qGray(picture.pixel(x, y));
        // Being far from the panel is not enough here: the pixel has to be nearer to the current
        // text colour too, which tells new text from text left in the old colour.
        ink += std::abs(gray - text) < std::abs(gray - qGray(panel)) && std::abs(gray - qGray(panel)) > 90;
      }
    }
    EXPECT_GT(ink, 150) << name.toStdString();
    auto* label = floatWindow.findChild<QLabel*>(u"w8DeviceSnValue"_s);
    ASSERT_NE(label, nullptr);
    // name() compares red, green and blue without the alpha.
    EXPECT_EQ(label->palette().color(QPalette::WindowText).name(), vn::kit::theme(&floatWindow).text1.name())
        << name.toStdString();
    // Each choice's indicator: the panel inside its box, a ring standing out from it at its edge.
    for (QRadioButton* choice : {floatWindow.aboutPage()->choice1080(), floatWindow.aboutPage()->choice720()}) {
      QStyleOptionButton option;
      option.initFrom(choice);
      // The style says where it draws the indicator inside the button, so the check does not rest
      // on fixed positions.
      const QRect indicator = choice->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, choice);
      const QRect area(choice->mapTo(&floatWindow, indicator.topLeft()), indicator.size());
      // The corner of the indicator's square lies outside the circle, so it has to show the bare
      // panel and no filled box.
      EXPECT_LT(std::abs(qGray(picture.pixel(area.topLeft())) - qGray(panel)), 20) << name.toStdString();
      // The centre is taken from the floating-point rectangle because QRect::center() rounds to a
      // whole pixel.
      const QPointF centre = QRectF(area).center();
      const double radius = area.width() / 2.0;
      int ring = 0;
      for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
          // Half a pixel is added to measure from the pixel's middle. For an indicator 16 wide the
          // radius is 8, and the ring is looked for between 5.5 and 8.
          const double distance = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y());
          ring += distance > radius - 2.5 && distance < radius && std::abs(qGray(picture.pixel(x, y)) - qGray(panel)) > 45;
        }
      }
      EXPECT_GE(ring, 16) << choice->text().toStdString() << ", " << name.toStdString();
    }
  };
  // Both directions are run, dark to light and light to dark, each with a new window.
  for (PexaThemeMode mode : {PexaThemeMode::dark, PexaThemeMode::light}) {
    const QString look = mode == PexaThemeMode::light ? u"light"_s : u"dark"_s;
    const PexaThemeMode other = mode == PexaThemeMode::light ? PexaThemeMode::dark : PexaThemeMode::light;
    setMode(mode);
    auto* floatWindow = new UbwBadgeW8FloatWidget(root());
    showRoot();
    floatWindow->show();
    floatWindow->aboutTab()->click();
    ASSERT_NE(floatWindow->aboutPage(), nullptr);
    check(*floatWindow, u"choices_"_s + look);
    setMode(other);
    check(*floatWindow, u"switched_from_"_s + look);
    delete floatWindow;
  }
}

// ---- The firmware upgrade of the about page ----

namespace {

// The page changes its view as the upgrade goes on, so the name is read afresh at each use, above
// all inside a wait.
QString viewName(AboutPage& page) { return page.shownView()->objectName(); }

// Gathers the labels at any depth under the view and leaves out empty ones. Texts of the page's
// other views are not included unless they lie under this one.
QStringList labelsOf(QWidget* view) {
  QStringList texts;
  for (QLabel* label : view->findChildren<QLabel*>()) {
    if (!label->text().isEmpty()) texts << label->text();
  }
  return texts;
}

class W8UpgradeTest : public W8FloatWidgetTest {
 protected:
  // The version is set both in the box's answer and in the shared information: with only the
  // latter changed, the about tab's read would put the box's usual 2.1.0 back.
  void SetUp() override {
    W8FloatWidgetTest::SetUp();
    // The about tab reads the box's details: the box runs 1.0.3.
    box->info = QStringList{u"Lab box"_s, u"SN123"_s, u"1"_s, u"1.0.3"_s};
    W8DevInfo::share().hwVersion = u"1.0.3"_s;
    // The flag is in the shared model and would make a new about page open on a running upgrade.
    W8DesktopVM::share().upgrading = false;
    windows->control = u"13"_s;
  }
  // The toast and the upgrade flag outlive the window, so they are cleared by hand before the base
  // releases it.
  void TearDown() override {
    BaseToast::dismiss();
    W8DesktopVM::share().upgrading = false;
    W8FloatWidgetTest::TearDown();
  }
  AboutPage& aboutPage() {
    // An existing window is kept, so a case gets a fresh one only after it has reset the widget.
    // The page returned is valid until the tab is left.
    UbwBadgeW8FloatWidget& floatWindow = widget ? *widget : make();
    floatWindow.selectTab(1);
    EXPECT_NE(floatWindow.aboutPage(), nullptr);
    return *floatWindow.aboutPage();
  }
  QPushButton* button(AboutPage& page, const QString& name) {
    // The search is limited to the shown view, so a button of the same name elsewhere cannot be
    // pressed by mistake.
    auto* found = page.shownView()->findChild<QPushButton*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }
};

}  // namespace

TEST_F(W8UpgradeTest, AnOfferedReleaseIsDownloadedHandedToTheBoxAndFollowedToItsEnd) {
  AboutPage& page = aboutPage();
  EXPECT_EQ(viewName(page), u"w8AboutDetails"_s);
  QList<int> seen;
  // The two hooks catch the progress during the download and during the hand-over, which are over
  // before the click returns.
  windows->onDownload = [&] { seen << page.progress(); };
  box->onHandOver = [&] { seen << page.progress(); };
  page.checkVersionButton()->click();
  ASSERT_TRUE(waitUntil([&] { return viewName(page) == u"w8UpgradeOffer"_s; }));
  EXPECT_EQ(windows->versionsAsked, QStringList{u"1.0.3"_s});
  EXPECT_TRUE(labelsOf(page.shownView()).contains(u"1. Smoother picture at 1080P\n2. Fixes keys sticking after unplugging"_s));
  QPushButton* now = button(page, u"w8UpgradeNow"_s);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->text(), u"Upgrade now"_s);
  EXPECT_EQ(now->size(), QSize(120, 32));
  now->click();
  // The release's digest and version go with the download, and the box gets the downloaded file.
  EXPECT_EQ(windows->downloads, QStringList{u"https://api.test/fw.hex 0123456789abcdef0123456789abcdef 1.1.0"_s});
  EXPECT_TRUE(box->calls.contains(u"reqUpgradeFirmware /private/w8_upgrade/w8_upgrade_temp.hex"_s));
  EXPECT_TRUE(W8DesktopVM::share().upgrading);
  seen << page.progress();
  // Reads the progress along with the page's own timer, so the steps in between are caught and not
  // just the end.
  QObject::connect(page.findChild<QTimer*>(u"w8UpgradeProgressTimer"_s), &QTimer::timeout, [&] { seen << page.progress(); });
  ASSERT_TRUE(waitUntil([&] { return viewName(page) == u"w8UpgradeSuccess"_s; }, 6000));
  seen << page.progress();
  // Removes neighbouring repeats only, so a progress that fell back would still show in the list.
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  // 5 is the download, 15 the hand-over and 25 the start on the box. The polls then fit 25 + 75 *
  // done / (steps - 1), rounded down: 1 of 5 gives 43.75, so 43; 2 gives 62, 3 gives 81, and 4 of
  // 5 is already 100.
  EXPECT_EQ(seen, (QList<int>{5, 15, 25, 43, 62, 81, 100}));
  EXPECT_FALSE(W8DesktopVM::share().upgrading);
  EXPECT_FALSE(page.progressTimerActive());
  // The box's windows hide until the box comes back.
  for (const QString& hidden : {u"hideAtOnce 11"_s, u"hideAtOnce 12"_s, u"hideAtOnce 13"_s}) {
    EXPECT_TRUE(windows->log.contains(hidden)) << hidden.toStdString();
  }
  EXPECT_TRUE(labelsOf(page.shownView()).contains(u"Already latest firmware"_s));
  EXPECT_TRUE(labelsOf(page.shownView()).contains(u"1.1.0"_s));
  // Back: the details, with the new version.
  button(page, u"w8UpgradeBack"_s)->click();
  EXPECT_EQ(viewName(page), u"w8AboutDetails"_s);
  // The scripted box still answers 1.0.3, so the new version comes from the release and not from
  // another read.
  EXPECT_EQ(W8DevInfo::share().hwVersion, u"1.1.0"_s);
  EXPECT_TRUE(windows->events.contains(u"W0.8悬浮球_关于_查看版本_立即升级"_s));
  EXPECT_TRUE(windows->events.contains(u"W0.8悬浮球_关于_查看版本_返回"_s));
}

TEST_F(W8UpgradeTest, EachFailureEndsInUpgradeFailedAndNotNowLeadsBack) {
  struct Case {
    const char* name;
    QString downloaded;
    int handOver;
    QList<int> progress;
  };
  // The last four rows are step counts that make no progress value: 6 of 5 would pass 100, and
  // with a single step the divisor, one less than the steps, would be zero. They have to end as a
  // failure and not as a strange percentage.
  const QList<Case> cases{
      {"no file (HTTP error, time limit or digest mismatch)", QString(), 1, {0, 5}},
      {"the box refuses the file", u"/f.hex"_s, 0, {0, 5}},
      {"no upgrade on the box", u"/f.hex"_s, 1, {-2, -2}},
      {"more steps done than there are", u"/f.hex"_s, 1, {6, 5}},
      {"a single step", u"/f.hex"_s, 1, {0, 1}},
      {"no steps", u"/f.hex"_s, 1, {0, 0}},
      {"fewer than none", u"/f.hex"_s, 1, {0, -3}},
  };
  for (const Case& c : cases) {
    // A new window for each row, so no view or timer of the row before is left.
    widget.reset();
    box->calls.clear();
    windows->events.clear();
    windows->downloaded = c.downloaded;
    box->upgradeAnswer = c.handOver;
    // The row's single answer stays for as long as the page polls.
    box->progress = {c.progress};
    AboutPage& page = aboutPage();
    page.checkVersionButton()->click();
    ASSERT_TRUE(waitUntil([&] { return viewName(page) == u"w8UpgradeOffer"_s; })) << c.name;
    button(page, u"w8UpgradeNow"_s)->click();
    ASSERT_TRUE(waitUntil([&] { return viewName(page) == u"w8UpgradeFailed"_s; }, 3000)) << c.name;
    EXPECT_FALSE(W8DesktopVM::share().upgrading) << c.name;
    EXPECT_FALSE(page.progressTimerActive()) << c.name;
    // Without a file the box must not be called at all; with one it gets exactly that path, even
    // if it then refuses it.
    EXPECT_EQ(box->calls.contains(u"reqUpgradeFirmware /f.hex"_s), !c.downloaded.isEmpty()) << c.name;
    EXPECT_TRUE(labelsOf(page.shownView()).contains(u"Upgrade failed"_s)) << c.name;
    QPushButton* notNow = button(page, u"w8UnUpgrde"_s);
    ASSERT_NE(notNow, nullptr);
    EXPECT_EQ(notNow->text(), u"Not now"_s);
    notNow->click();
    EXPECT_EQ(viewName(page), u"w8AboutDetails"_s) << c.name;
    EXPECT_TRUE(windows->events.contains(u"W0.8悬浮球_关于_查看版本_暂不升级"_s)) << c.name;
  }
}

TEST_F(W8UpgradeTest, TheCheckOffersAnyOtherVersionShowsTheBoxsOwnOrSaysTheNetworkFailed) {
  struct Case {
    const char* name;
    Release release;
    QString view;
    QString version;  // shown on the success view
  };
  // Each variant differs from the default release in one field, so the view shown can be put down
  // to that field.
  Release same;
  same.versionno = u"1.0.3"_s;
  Release older;
  older.versionno = u"1.0.1"_s;
  Release unpublished;
  unpublished.ispublish = false;
  Release noVersion;
  noVersion.versionno.clear();
  // Versions are compared for being different, not for being newer: 1.0.1 is offered to a box that
  // runs 1.0.3. A withdrawn release or one without a version counts as up to date and shows the
  // box's own version.
  const QList<Case> cases{
      {"a newer release", Release{}, u"w8UpgradeOffer"_s, {}},
      {"an older release is another one", older, u"w8UpgradeOffer"_s, {}},
      {"the same release", same, u"w8UpgradeSuccess"_s, u"1.0.3"_s},
      {"not published", unpublished, u"w8UpgradeSuccess"_s, u"1.0.3"_s},
      {"no version", noVersion, u"w8UpgradeSuccess"_s, u"1.0.3"_s},
  };
  for (const Case& c : cases) {
    widget.reset();
    windows->release = c.release;
    AboutPage& page = aboutPage();
    page.checkVersionButton()->click();
    ASSERT_TRUE(waitUntil([&] { return viewName(page) == c.view; })) << c.name;
    if (!c.version.isEmpty()) {
      EXPECT_TRUE(labelsOf(page.shownView()).contains(u"Already latest firmware"_s)) << c.name;
      EXPECT_TRUE(labelsOf(page.shownView()).contains(c.version)) << c.name;
    }
  }
  // No answer: a toast, and the details stay.
  widget.reset();
  windows->release.requestFails = true;
  AboutPage& page = aboutPage();
  page.checkVersionButton()->click();
  // The text is waited for along with the toast because the next line reads through it.
  ASSERT_TRUE(waitUntil([] { return BaseToast::isShowing() && BaseToast::toastWidget()->text() != nullptr; }));
  EXPECT_EQ(BaseToast::toastWidget()->text()->options().text, u"Network or connection error"_s);
  EXPECT_EQ(viewName(page), u"w8AboutDetails"_s);
  // The page is back in its starting state, not in a failed upgrade.
  EXPECT_EQ(page.processType(), UpgradeProcessType::upgradeUnStart);
}

TEST_F(W8UpgradeTest, LeavingTheTabMidUpgradeAndComingBackShowsTheProgressPolledByOneTimer) {
  // The answers stay at 1 of 5, which is 43 %, so the upgrade cannot finish while the tabs are
  // changed.
  box->progress = {{0, 5}, {1, 5}, {1, 5}, {1, 5}, {1, 5}, {1, 5}, {1, 5}, {1, 5}, {1, 5}, {1, 5}, {1, 5}, {1, 5}};
  AboutPage& first = aboutPage();
  first.checkVersionButton()->click();
  ASSERT_TRUE(waitUntil([&] { return viewName(first) == u"w8UpgradeOffer"_s; }));
  button(first, u"w8UpgradeNow"_s)->click();
  ASSERT_TRUE(waitUntil([&] { return first.progress() == 43; }, 3000));
  // Back on the progress view: the details while the upgrade goes on.
  button(first, u"w8UpgradeBack"_s)->click();
  EXPECT_EQ(viewName(first), u"w8AboutDetails"_s);
  widget->selectTab(0);
  // The first page is destroyed here although the upgrade goes on, so its reference is dead from
  // now on.
  ASSERT_EQ(widget->aboutPage(), nullptr);
  widget->selectTab(1);
  AboutPage& again = *widget->aboutPage();
  // The new page learns of the upgrade from the shared model and opens on the progress at once,
  // though the old page had been left on its details.
  EXPECT_EQ(viewName(again), u"w8UpgradeProgress"_s);
  // The percentage is not there at first: the new page gets it from its own poll of the box.
  ASSERT_TRUE(waitUntil([&] { return again.progress() == 43; }));
  EXPECT_TRUE(again.progressTimerActive());
  const int before = int(box->calls.count(u"getUpgradeProgress"_s));
  QTest::qWait(1100);
  // The lower limit shows that the new page does poll, the upper one that the old page's timer is
  // not running beside it.
  const int polls = int(box->calls.count(u"getUpgradeProgress"_s)) - before;
  EXPECT_GE(polls, 1);
  EXPECT_LE(polls, 3) << "more than one timer polls the box";
  EXPECT_TRUE(labelsOf(again.shownView()).contains(u"43%"_s));
  EXPECT_TRUE(W8DesktopVM::share().upgrading);
}

// The upgrade's views on both desktops: offer, progress at 43 %, success and failure.
TEST_F(W8FloatLookTest, TheUpgradeViewsReadOnTheLightAndTheDarkDesktop) {
  for (PexaThemeMode mode : {PexaThemeMode::light, PexaThemeMode::dark}) {
    setMode(mode);
    const QString look = mode == PexaThemeMode::light ? u"light"_s : u"dark"_s;
    W8DesktopVM::share().upgrading = false;
    W8DevInfo::share().hwVersion = u"1.0.3"_s;
    // The second answer repeats, so the progress rests at 43 % while the picture is taken.
    box->progress = {{0, 5}, {1, 5}};
    box->upgradeAnswer = 1;
    auto* floatWindow = new UbwBadgeW8FloatWidget(root());
    showRoot();
    floatWindow->show();
    floatWindow->selectTab(1);
    AboutPage* page = floatWindow->aboutPage();
    ASSERT_NE(page, nullptr);
    page->checkVersionButton()->click();
    ASSERT_TRUE(waitUntil([&] { return page->shownView()->objectName() == u"w8UpgradeOffer"_s; }));
    photograph(*floatWindow, u"upgrade_offer_"_s + look);
    page->shownView()->findChild<QPushButton*>(u"w8UpgradeNow"_s)->click();
    ASSERT_TRUE(waitUntil([&] { return page->progress() == 43; }, 3000));
    photograph(*floatWindow, u"upgrade_progress_43_"_s + look);
    const QImage progress = floatWindow->grab().toImage();
    // The percent stands out from the panel in the middle of the page.
    int ink = 0;
    // The middle of the page, where the percentage stands, is compared with a point of the bare
    // panel at its lower left.
    for (int y = 110; y < 170; ++y) {
      for (int x = 120; x < 230; ++x) ink += std::abs(qGray(progress.pixel(x, y)) - qGray(progress.pixel(60, 200))) > 90;
    }
    EXPECT_GT(ink, 60) << look.toStdString();
    // Replacing the answers lets the waiting upgrade go on: 4 of 5 is the end, so the next poll
    // leads to the success view.
    box->progress = {{4, 5}};
    ASSERT_TRUE(waitUntil([&] { return page->shownView()->objectName() == u"w8UpgradeSuccess"_s; }, 3000));
    photograph(*floatWindow, u"upgrade_success_"_s + look);
    page->shownView()->findChild<QPushButton*>(u"w8UpgradeBack"_s)->click();
    // The success set the version to that of the release. Without putting the old one back, the
    // next check would find the same version and show the success view instead of an offer.
    W8DevInfo::share().hwVersion = u"1.0.3"_s;
    // The box now refuses the file, so the second round fails at the hand-over and needs no new
    // progress answers.
    box->upgradeAnswer = 0;
    page->checkVersionButton()->click();
    ASSERT_TRUE(waitUntil([&] { return page->shownView()->objectName() == u"w8UpgradeOffer"_s; }));
    page->shownView()->findChild<QPushButton*>(u"w8UpgradeNow"_s)->click();
    ASSERT_TRUE(waitUntil([&] { return page->shownView()->objectName() == u"w8UpgradeFailed"_s; }));
    photograph(*floatWindow, u"upgrade_failed_"_s + look);
    // The failure picture is drawn: its red shows in the upper half of the page.
    const QImage failed = floatWindow->grab().toImage();
    int red = 0;
    for (int y = 50; y < 150; ++y) {
      for (int x = 130; x < 215; ++x) {
        const QColor pixel(failed.pixel(x, y));
        // Asking for little green as well as much red keeps white and light grey pixels out of the
        // count.
        red += pixel.red() > 200 && pixel.green() < 120;
      }
    }
    EXPECT_GT(red, 200) << look.toStdString();
    delete floatWindow;
  }
}
