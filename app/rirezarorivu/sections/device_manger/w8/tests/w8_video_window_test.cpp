// The box's video window and texture views against a scripted box, a recording window layer and
// an in-memory settings store in the main window's place.
#include <QtCore/QCborMap>
#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPointingDevice>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

#include "app_main_windows_listener_manager.h"
#include <qcoro/qcorotimer.h>

#include "app_localizations.h"
#include "await_task.h"
#include "app_localizations_delegate.h"
#include "l10n.h"
#include "custom_title_bar.h"
#include "kit_test_support.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "qstring_print.h"
#include "texture_view.h"
#include "toast/base_toast.h"
#include "toast/toast_widget.h"
#include "kit/kit_text.h"
#include "screenshot_helper.h"
#include "ubw_badge_w8_widget.h"
#include "uikit_w8.h"
#include "vn_texture_registry.h"
#include "bubble_menu_item_model.h"
#include "bubble_menu_services.h"
#include "pexa_bubble_menu.h"
#include "w8_bubble_menu.h"
#include "w8_desktop_vm.h"
#include "w8_dev_info.h"
#include "w8_texture_widget.h"
#include "w8_video_services.h"
#include "wait_until.h"
#include "window_visible_texts.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
using vn::test::waitUntil;

namespace {

// The box: a call log and the answers a test sets.
class ScriptedVideoBox final : public UikitW8Platform {
 public:
  // Calls in the order they arrive, with their arguments in the text, so one list comparison
  // checks order, count and values. Tests clear it after building a window to leave out the
  // start-up calls.
  QStringList calls;
  std::optional<int64_t> texture;  // none: createTexture throws
  bool bindFails = false;
  QSize size{1920, 1080};
  QStringList info{u"Lab box"_s, u"SN123"_s, u"1"_s, u"2.1.0"_s};
  // Above 0, getW8DevInfo waits this long before it answers, which lets a test look at the window
  // while the box's name is still unknown.
  int infoDelayMs = 0;

  int count(const QString& call) const { return int(calls.count(call)); }

  QCoro::Task<bool> isVidPidExist() override { co_return true; }
  QCoro::Task<QStringList> getDeviceList() override { co_return {}; }
  QCoro::Task<bool> open(QString) override { co_return true; }
  QCoro::Task<bool> setVideoQuality(QString) override { co_return true; }
  QCoro::Task<> release() override { co_return; }
  QCoro::Task<QSize> getSize() override {
    calls << u"getSize"_s;
    // The size is read per call, so a test can change it between two quality messages and see the
    // window pick up the new value.
    const QSize answer = size;
    co_return answer;
  }
  QCoro::Task<int64_t> createTexture() override {
    calls << u"createTexture"_s;
    if (!texture) throw std::runtime_error("no W0.8 box on this machine");
    const int64_t id = *texture;
    co_return id;
  }
  QCoro::Task<> bindTexture(int64_t id) override {
    // Logged before the possible throw, so a failed bind still shows as an attempt.
    calls << u"bindTexture %1"_s.arg(id);
    if (bindFails) throw std::runtime_error("the capture is closed");
    co_return;
  }
  QCoro::Task<> normalColor() override {
    calls << u"normalColor"_s;
    co_return;
  }
  QCoro::Task<> bestColor() override {
    calls << u"bestColor"_s;
    co_return;
  }
  QCoro::Task<bool> initKmProxy() override { co_return true; }
  QCoro::Task<> mouseMove(int x, int y) override {
    calls << u"mouseMove %1 %2"_s.arg(x).arg(y);
    co_return;
  }
  QCoro::Task<> mouseEventButtons(QString type, int x, int y) override {
    calls << u"%1 %2 %3"_s.arg(type).arg(x).arg(y);
    co_return;
  }
  QCoro::Task<> mouseWheel(int x, int y, int delta) override {
    calls << u"mouseWheel %1 %2 %3"_s.arg(x).arg(y).arg(delta);
    co_return;
  }
  QCoro::Task<> keyDown(int key) override {
    calls << u"keyDown %1"_s.arg(key);
    co_return;
  }
  QCoro::Task<> keyUp(int key) override {
    calls << u"keyUp %1"_s.arg(key);
    co_return;
  }
  QCoro::Task<> setLedStatus(int status) override {
    calls << u"setLedStatus %1"_s.arg(status);
    co_return;
  }
  QCoro::Task<> playRemoteSound(bool play) override {
    calls << u"playRemoteSound %1"_s.arg(play);
    co_return;
  }
  QCoro::Task<QStringList> getW8DevInfo() override {
    calls << u"getW8DevInfo"_s;
    if (infoDelayMs > 0) {
      QTimer later;
      // The timer lives in the coroutine's frame, so it stays alive while the coroutine is
      // suspended on it. The list is copied after the wait and so reflects info at that later
      // moment.
      later.setSingleShot(true);
      later.start(infoDelayMs);
      co_await later;
    }
    const QStringList list = info;
    co_return list;
  }
  QCoro::Task<int> setW8DevInfo(QString) override { co_return 0; }
  QCoro::Task<int> reqUpgradeFirmware(QString) override { co_return 0; }
  QCoro::Task<QList<int>> getUpgradeProgress() override { co_return {}; }
  QCoro::Task<int64_t> writeW8DataToDB(QString, QString, QString) override { co_return 0; }
  QCoro::Task<QString> readAllW8UnUploadDataFromDB(QString) override { co_return {}; }
  QCoro::Task<bool> updateDbW8UnUploadData(int64_t) override { co_return false; }
};

// The video window's own window (native handle `handle`, 0: not yet) and the badge, window 11.
class FakeWindow final : public W8VideoServices {
 public:
  qint64 handle = 4242;
  bool minimized = false;
  // Window operations in call order, kept apart from the usage events below so that a test can
  // compare either list exactly.
  QStringList log;
  QStringList events;
  QHash<QString, Handler> handlers;

  QCoro::Task<qint64> nativeHandle() override {
    const qint64 answer = handle;
    co_return answer;
  }
  QCoro::Task<> hide() override {
    log << u"hide"_s;
    co_return;
  }
  QCoro::Task<> setSkipTaskbar(bool on) override {
    log << u"setSkipTaskbar %1"_s.arg(on);
    co_return;
  }
  QCoro::Task<> showOnRoot(bool restore) override {
    log << u"showOnRoot restore=%1"_s.arg(restore);
    co_return;
  }
  QCoro::Task<bool> isMinimized() override {
    const bool answer = minimized;
    co_return answer;
  }
  QCoro::Task<> setFullScreen(bool on) override {
    log << u"setFullScreen %1"_s.arg(on);
    // Remembered as well as logged, so that isFullScreen answers in line with the last request.
    fullScreen = on;
    co_return;
  }
  QCoro::Task<> setCanHook(bool on) override {
    log << u"setCanHook %1"_s.arg(on);
    co_return;
  }
  QCoro::Task<> excludeFromCapture() override {
    log << u"excludeFromCapture"_s;
    co_return;
  }
  void postRestore() override { log << u"postRestore"_s; }
  void reportHookedKeys() override { log << u"reportHookedKeys"_s; }
  // The badge's id; the float window's is 12. Log entries ending in these numbers tell which of
  // the two was shown or hidden.
  QCoro::Task<int> circleFloatWinId() override { co_return 11; }
  QCoro::Task<> showWindowOnRoot(qint64 id) override {
    log << u"showWindowOnRoot %1"_s.arg(id);
    co_return;
  }
  // A message to itself reaches this window's own handlers, as through the window host.
  QCoro::Task<QCborValue> sendToSelf(QString method, QCborMap payload) override {
    log << u"sendToSelf "_s + method + u" "_s + QString::fromUtf8(QJsonDocument(payload.toJsonObject()).toJson(QJsonDocument::Compact));
    // Without a registered handler the answer is undefined, which differs from a handler answering
    // false.
    if (!handlers.contains(method)) co_return QCborValue();
    // Awaiting the handler here means the sender goes on only after the handler's whole work is
    // done, so its log entries stand between this message and whatever the sender does next.
    auto run = handlers.value(method)(std::move(payload));
    const QCborValue answer = co_await std::move(run);
    co_return answer;
  }
  QCoro::Task<int> floatWinId() override { co_return 12; }
  QCoro::Task<> hideWindow(qint64 id) override {
    log << u"hideWindow %1"_s.arg(id);
    co_return;
  }
  QCoro::Task<bool> isFullScreen() override {
    const bool answer = fullScreen;
    co_return answer;
  }
  QCoro::Task<> setAspectRatio(bool on, int width, int height, int titleBar) override {
    // Reads as lock on or off, picture size, title bar height: "1 1920x1080 32" locks the window
    // to 16:9 below a title bar of 32.
    log << u"setAspectRatio %1 %2x%3 %4"_s.arg(on).arg(width).arg(height).arg(titleBar);
    co_return;
  }
  void addHandler(QString method, Handler handler) override { handlers.insert(method, std::move(handler)); }
  void removeHandler(QString method) override { handlers.remove(method); }
  void track(QString action) override { events << action; }
  void trackEvent(QString page, QString action, QString value) override {
    // An empty value is left out together with its slash. Entries from track have no page in
    // front, so the two kinds stay distinguishable in one list.
    events << (value.isEmpty() ? QString(page + u"/"_s + action) : QString(page + u"/"_s + action + u"/"_s + value));
  }
  bool fullScreen = false;
  // The screenshot folder and the folders the opener was given.
  QString folder;
  QStringList opened;
  QCoro::Task<QString> screenshotFolder() override {
    const QString answer = folder;
    co_return answer;
  }
  void openFolder(QString path) override { opened << path; }

  // Plays a message arriving from another window and waits for the handler's answer. The window or
  // view that registers the method has to be built first.
  QCborValue send(const QString& method, QCborMap payload = {}) {
    return awaitTask(handlers.value(method)(std::move(payload)));
  }
};

// The main window's stored settings of the box.
class VideoSettingsStore {
 public:
  // Every key serves both as the method name on the main window's listener manager and as the
  // field that holds the value in the payload.
  static inline const QStringList kKeys{u"w8_play_remote_sound"_s, u"w8_local_mouse"_s, u"check_w8_exist"_s,
                                        u"w8_video_type"_s,        u"w8_color_type"_s,  u"w8_video_quality"_s,
                                        u"w8_menu_info"_s};
  VideoSettingsStore() {
    for (const QString& key : kKeys) {
      // The key is captured by copy because the coroutine runs long after the loop's reference has
      // gone. The captured this is why the destructor has to remove every listener added here.
      AppMainWindowsListenerManager::share().addMethodListener(key, [this, key](QCborMap payload) -> QCoro::Task<QCborValue> {
        // A payload of type "set" stores the value and gets an empty map back; other payloads are
        // treated as reads.
        if (payload.value(u"type"_s) == QCborValue(u"set"_s)) {
          stored.insert(key, payload.value(key));
          co_return QCborMap();
        }
        // A setting not stored yet reads as 0, except the colour type, which reads as 1. With the
        // read rules of the model that means automatic fit, sound off and best colour for a new
        // window.
        co_return QCborMap{{key, stored.value(key, key == u"w8_color_type"_s ? QCborValue(1) : QCborValue(0))}};
      });
    }
  }
  ~VideoSettingsStore() {
    for (const QString& key : kKeys) AppMainWindowsListenerManager::share().removeMethodListener(key);
  }
  QHash<QString, QCborValue> stored;
};

// The models are shared by the whole process, so values left by one test would otherwise reach the
// next. The texture id goes back to -1 as well; a valid id left here would make the next view
// reuse that texture instead of creating its own.
void resetModel() {
  W8DesktopVM& vm = W8DesktopVM::share();
  vm.configLoaded = false;
  vm.playRemoteSound = false;
  vm.videoFitMode = VideoDrawType::auto_;
  vm.setBigVideoFullScreen(false);
  vm.setWidgetTextureId(-1);
  vm.setShowScrollbars(false);
  vm.setSurfaceViewSize({0, 0});
  vm.setVideoSourceSize({0, 0});
  vm.hdmiStatus = true;
  vm.showLocalMouse = false;
  W8DevInfo& info = W8DevInfo::share();
  info.deviceName = u"W0.8"_s;
  info.sn.clear();
  info.hdmiStatus = u"0"_s;
  info.hwVersion = u"1.0.0"_s;
}

// Counts distinct colours on a grid of every third pixel across and down. A plain area gives 1 and
// a null image 0, so a minimum of 2 shows that something was drawn; a line one pixel wide can fall
// between the samples.
int videoColourCount(const QImage& image) {
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); y += 3) {
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  }
  return int(colours.size());
}

class W8VideoTest : public vn::kit::test::KitTest {
 protected:
  // The fakes go in before a test can build a widget, because the windows and views use the box
  // and the window services from their start.
  void SetUp() override {
    KitTest::SetUp();
    qputenv("VN_ASSETS_DIR", VN_APP_SOURCE_DIR);
    UikitW8Platform::setInstance(box);
    W8VideoServices::install(window);
    resetModel();
  }
  void TearDown() override {
    // Widgets go first, while the fakes are still installed, since the video window takes its
    // handlers off the window services as it is destroyed.
    widgets.clear();
    W8VideoServices::install(nullptr);
    UikitW8Platform::setInstance(nullptr);
    resetModel();
    KitTest::TearDown();
  }
  template <typename T, typename... Args>
  T& make(Args&&... args) {
    // The vector owns the widget, so the returned reference is valid until widgets is cleared,
    // either here in a loop over cases or in TearDown.
    auto* widget = new T(std::forward<Args>(args)...);
    widgets.emplace_back(widget);
    return *widget;
  }
  // A frame of one colour in the texture, as the native side writes it.
  static void writeFrame(qint64 texture, QRgb colour, QSize size = {1920, 1080}) {
    QImage frame(size, QImage::Format_ARGB32);
    frame.fill(colour);
    // The stride is passed along with the size because the rows of a QImage may be longer than
    // their pixels. A failed ASSERT leaves this helper alone; the test that called it goes on.
    ASSERT_EQ(vn_texture_registry_write(texture, frame.constBits(), size.width(), size.height(),
                                        int32_t(frame.bytesPerLine())),
              0);
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  VideoSettingsStore store;
  std::shared_ptr<ScriptedVideoBox> box = std::make_shared<ScriptedVideoBox>();
  std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>();
  std::vector<std::unique_ptr<QWidget>> widgets;
};

// Follows one texture from creation through the bind to the model, and from there into both kinds
// of view. The big view creates it; the preview finds the id in the model and creates nothing, so
// the count stays at 1.
TEST_F(W8VideoTest, TheTextureIsMadeOnceBoundToTheBoxAndItsViewKeptForTheSameId) {
  const qint64 texture = vn_texture_registry_create();
  box->texture = texture;
  auto& big = make<W8TextureWidget>(true, W8DesktopVM::share());
  big.resize(640, 360);
  // Creation is asynchronous, so neither the calls nor the shown view can be checked before
  // creating() turns false.
  ASSERT_TRUE(waitUntil([&] { return !big.creating(); }));
  EXPECT_EQ(box->calls, (QStringList{u"createTexture"_s, u"bindTexture %1"_s.arg(texture)}));
  EXPECT_EQ(W8DesktopVM::share().widgetTextureId(), texture);
  auto* desktop = qobject_cast<W8DesktopView*>(big.shownView());
  ASSERT_NE(desktop, nullptr);
  EXPECT_EQ(desktop->textureId(), texture);
  // The surface the pointer mapping and the screenshot read.
  EXPECT_EQ(desktopkey().data(), desktop->texture());
  // The float window's signal reports and the manager's cursor request reach the window's model.
  W8DesktopVM& vm = W8DesktopVM::share();
  EXPECT_EQ(window->send(u"hdmiStatusChanged"_s, QCborMap{{u"hdmin_status"_s, u"0"_s}}), QCborValue(true));
  EXPECT_FALSE(vm.hdmiStatus);
  EXPECT_EQ(window->send(u"hdmiStatusChanged"_s, QCborMap{{u"hdmin_status"_s, u"1"_s}}), QCborValue(true));
  EXPECT_TRUE(vm.hdmiStatus);
  // Turned off first so that the message is what turns it on.
  vm.showLocalMouse = false;
  window->send(u"forceShowLocalMouse"_s);
  EXPECT_TRUE(vm.showLocalMouse);
  // Another change of the model keeps the view (and what it painted).
  W8DesktopVM::share().setSurfaceViewSize({640, 360});
  EXPECT_EQ(big.shownView(), desktop);

  // The preview of the same engine uses the texture made, at 320 × 180.
  auto& small = make<W8TextureWidget>(false, W8DesktopVM::share());
  small.resize(320, 180);
  auto* camera = qobject_cast<CameraTextureWidget*>(small.shownView());
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->textureId(), texture);
  EXPECT_EQ(camera->size(), QSize(320, 180));
  EXPECT_EQ(box->count(u"createTexture"_s), 1);

  // A frame of the box reaches what the window paints.
  small.show();
  writeFrame(texture, qRgb(200, 30, 40));
  ASSERT_TRUE(waitUntil([&] { return camera->texture()->paintedFrames() > 0 || QTest::qWaitForWindowExposed(&small); }));
  const QImage painted = small.grab().toImage();
  // The centre of the 320 x 180 preview has to carry the red value 200 of the frame, which shows
  // that the pixels came through the registry and not from a placeholder.
  EXPECT_EQ(QColor(painted.pixel(160, 90)).red(), 200);
}

// A negative id and a throw from either step all lead to the same failure text. An id of 0 is not
// treated as a failure: it shows the empty view without a message.
TEST_F(W8VideoTest, ATextureThatCannotBeMadeShowsWhyAndIsNotTriedAgain) {
  struct Case {
    const char* name;
    std::optional<int64_t> texture;
    bool bindFails;
    bool failureShown;
  };
  for (const Case& c : {Case{"negative id", -3, false, true}, Case{"createTexture throws", std::nullopt, false, true},
                        Case{"bindTexture throws", 9, true, true}, Case{"id 0", 0, false, false}}) {
    SCOPED_TRACE(c.name);
    // The reset puts the texture id back to -1, so that each case makes its own attempt; with the
    // cleared log, the final count of 1 belongs to this case alone.
    resetModel();
    box->calls.clear();
    box->texture = c.texture;
    box->bindFails = c.bindFails;
    // Held by the loop body, so this view is destroyed before the next case resets the model it
    // listens to.
    auto widget = std::make_unique<W8TextureWidget>(true, W8DesktopVM::share());
    widget->resize(400, 300);
    ASSERT_TRUE(waitUntil([&] { return !widget->creating(); }));
    ASSERT_NE(widget->shownView(), nullptr);
    if (c.failureShown) {
      EXPECT_EQ(widget->failureText(), u"Failed to create video texture!"_s);
      EXPECT_EQ(widget->shownView()->objectName(), u"w8TextureFailed"_s);
    } else {
      EXPECT_EQ(widget->shownView()->objectName(), u"w8TextureEmpty"_s);
    }
    // No retry on the next change.
    W8DesktopVM::share().setSurfaceViewSize({10, 10});
    EXPECT_EQ(box->count(u"createTexture"_s), 1);
  }
}

// Covers the start-up steps and the life of the handlers: they are registered while the window
// exists and are gone once it is destroyed. A title message changes both the label and the shared
// device name.
TEST_F(W8VideoTest, TheWindowStartsOffTheTaskbarHookedAndTitledWithTheBoxName) {
  box->texture = vn_texture_registry_create();
  auto& video = make<UbwBadgeW8Widget>();
  video.resize(1280, 720);
  // The title bar does not exist straight after construction, so tests wait for it as the sign
  // that start-up has come far enough.
  ASSERT_TRUE(waitUntil([&] { return video.titleBar() != nullptr; }));
  for (const QString& step : {u"setSkipTaskbar 1"_s, u"excludeFromCapture"_s, u"setCanHook 1"_s, u"reportHookedKeys"_s}) {
    EXPECT_TRUE(window->log.contains(step)) << step.toStdString() << window->log.join(u" | "_s).toStdString();
  }
  for (const QString& method : {u"w8MsgUpdateW8FullScreen"_s, u"w8MsgVideoQualityChanged"_s, u"w8MsgVideoTitleChanged"_s}) {
    EXPECT_TRUE(window->handlers.contains(method)) << method.toStdString();
  }
  EXPECT_EQ(video.title(), u"Lab box"_s);
  EXPECT_EQ(video.titleBar()->titleLabel()->text(), u"Lab box"_s);
  window->send(u"w8MsgVideoTitleChanged"_s, QCborMap{{u"title_name"_s, u"Desk"_s}});
  EXPECT_EQ(video.titleBar()->titleLabel()->text(), u"Desk"_s);
  EXPECT_EQ(W8DevInfo::share().deviceName, u"Desk"_s);
  widgets.clear();
  EXPECT_TRUE(window->handlers.isEmpty());
}

// The 200 ms delay opens a gap in which the title bar is up but the device info is not, so the
// general title must show first. When the info arrives, the label is replaced and the shared
// record is filled.
TEST_F(W8VideoTest, TheWindowReadsVideoWindowUntilTheBoxNamesIt) {
  box->infoDelayMs = 200;
  auto& video = make<UbwBadgeW8Widget>();
  video.resize(1280, 720);
  ASSERT_TRUE(waitUntil([&] { return video.titleBar() != nullptr; }));
  EXPECT_EQ(video.titleBar()->titleLabel()->text(), u"W0.8 Video Window"_s);
  ASSERT_TRUE(waitUntil([&] { return video.titleBar()->titleLabel()->text() == u"Lab box"_s; }));
  EXPECT_EQ(W8DevInfo::share().sn, u"SN123"_s);
}

TEST_F(W8VideoTest, TheSurfaceFitsTheWindowOrKeepsThePicturesPixelsWithScrollbars) {
  box->texture = vn_texture_registry_create();
  auto& video = make<UbwBadgeW8Widget>();
  video.resize(1280, 720);
  ASSERT_TRUE(waitUntil([&] { return video.titleBar() != nullptr; }));
  // The message makes the window ask the box for its picture size and lay the surface out again.
  // Changing the fit mode in the model has to be followed by it to take effect here.
  window->send(u"w8MsgVideoQualityChanged"_s);
  W8DesktopVM& vm = W8DesktopVM::share();
  EXPECT_EQ(vm.videoSourceSize(), QSizeF(1920, 1080));
  // 1280 x 720 less the 32 of the title bar leaves 1280 x 688, so the height limits the scale:
  // 1920 x 688 / 1080 = 1223.11.
  EXPECT_NEAR(vm.surfaceViewSize().width(), 1920.0 * 688 / 1080, 0.01);
  EXPECT_DOUBLE_EQ(vm.surfaceViewSize().height(), 688);
  EXPECT_FALSE(vm.showScrollbars());
  BigVideoWidget* area = video.videoArea();
  EXPECT_EQ(area->geometry(), QRect(0, 32, 1280, 688));
  EXPECT_FALSE(area->horizontalBar()->isVisibleTo(&video));
  // Centred across, from the top (the 10 px gap below overflows the area).
  EXPECT_EQ(area->surfaceGeometry(), QRect((1280 - 1233) / 2, 0, 1223, 688));

  vm.videoFitMode = VideoDrawType::origin;
  window->send(u"w8MsgVideoQualityChanged"_s);
  EXPECT_EQ(vm.surfaceViewSize(), QSizeF(1920, 1080));
  EXPECT_TRUE(vm.showScrollbars());
  EXPECT_TRUE(area->horizontalBar()->isVisibleTo(&video));
  EXPECT_TRUE(area->verticalBar()->isVisibleTo(&video));
  // The same gap is part of the scrolled content, 1930 x 1090, so the bars end at 650 and 402. The
  // ranges use the complete area of 1280 x 688, with nothing taken off for the bars themselves.
  EXPECT_EQ(area->horizontalBar()->maximum(), 1930 - 1280);
  EXPECT_EQ(area->verticalBar()->maximum(), 1090 - 688);
  area->horizontalBar()->setValue(100);
  area->verticalBar()->setValue(40);
  // Scrolling moves the surface by the negative bar values.
  EXPECT_EQ(area->surfaceGeometry().topLeft(), QPoint(-100, -40));

  // A size of 0 keeps the last good one.
  box->size = QSize(0, 720);
  window->send(u"w8MsgVideoQualityChanged"_s);
  EXPECT_EQ(vm.videoSourceSize(), QSizeF(1920, 1080));
  EXPECT_EQ(vm.surfaceViewSize(), QSizeF(1920, 1080));
}

TEST_F(W8VideoTest, FullScreenShowsTheWindowOnlyOnceItsHandleIsKnown) {
  // A handle of 0 means that the native window is not there yet. The request is then answered with
  // false and must leave neither a window call nor a changed flag behind, so that the sender can
  // try again.
  window->handle = 0;
  auto& video = make<UbwBadgeW8Widget>();
  video.resize(1280, 720);
  window->log.clear();
  EXPECT_EQ(window->send(u"w8MsgUpdateW8FullScreen"_s, QCborMap{{u"full_screen"_s, true}}), QCborValue(false));
  EXPECT_TRUE(window->log.isEmpty()) << window->log.join(u" | "_s).toStdString();
  EXPECT_FALSE(W8DesktopVM::share().bigVideoFullScreen());

  window->handle = 4242;
  window->minimized = true;
  W8DesktopVM::share().playRemoteSound = true;
  EXPECT_EQ(window->send(u"w8MsgUpdateW8FullScreen"_s, QCborMap{{u"full_screen"_s, true}}), QCborValue(true));
  // The whole list is compared because the order matters: the window returns to the taskbar and is
  // shown, restored if it was minimized, before it goes full screen, and the key hook comes last.
  EXPECT_EQ(window->log, (QStringList{u"setSkipTaskbar 0"_s, u"showOnRoot restore=1"_s, u"setFullScreen 1"_s,
                                      u"setCanHook 1"_s}));
  EXPECT_TRUE(W8DesktopVM::share().bigVideoFullScreen());
  // The sound was marked as playing in the model, so showing the window starts it on the box
  // again.
  EXPECT_TRUE(box->calls.contains(u"playRemoteSound 1"_s));
  // Without the title bar the video area takes the complete window; afterwards it goes back to
  // starting at y = 32.
  ASSERT_TRUE(waitUntil([&] { return video.videoArea()->geometry() == QRect(0, 0, 1280, 720); }));
  EXPECT_TRUE(video.titleBar() == nullptr || !video.titleBar()->isVisible());

  window->log.clear();
  window->minimized = false;
  EXPECT_EQ(window->send(u"w8MsgUpdateW8FullScreen"_s, QCborMap{{u"full_screen"_s, false}}), QCborValue(true));
  EXPECT_TRUE(window->log.contains(u"setFullScreen 0"_s));
  // The window is no longer minimized, so it is shown without a restore.
  EXPECT_TRUE(window->log.contains(u"showOnRoot restore=0"_s));
  EXPECT_FALSE(W8DesktopVM::share().bigVideoFullScreen());
  ASSERT_TRUE(waitUntil([&] { return video.titleBar() != nullptr && video.titleBar()->isVisibleTo(&video); }));
  EXPECT_EQ(video.videoArea()->geometry(), QRect(0, 32, 1280, 688));
}

// Runs once with the remote sound off and once with it on. The window steps and the light are the
// same in both; the command to stop the sound goes out only when it was playing.
TEST_F(W8VideoTest, ClosingHidesTheWindowTurnsTheLightOffAndBringsTheBadgeBack) {
  for (bool sound : {false, true}) {
    SCOPED_TRACE(sound ? "sound on" : "sound off");
    widgets.clear();
    resetModel();
    box->calls.clear();
    window->events.clear();
    auto& video = make<UbwBadgeW8Widget>();
    // Set after the window is built, because closeWindow goes by the flag as it stands when it is
    // called.
    W8DesktopVM::share().playRemoteSound = sound;
    window->log.clear();
    awaitTask(video.closeWindow());
    // Full screen is left and the window hidden before the badge is shown, so the two do not
    // overlap on the screen.
    EXPECT_EQ(window->log, (QStringList{u"postRestore"_s, u"hide"_s, u"setSkipTaskbar 1"_s, u"showWindowOnRoot 11"_s}));
    EXPECT_TRUE(box->calls.contains(u"setLedStatus 0"_s));
    EXPECT_EQ(box->calls.contains(u"playRemoteSound 0"_s), sound);
    EXPECT_EQ(window->events, QStringList{u"W0.8远程桌面_结束远控"_s});
  }
}

// The first pair of calls runs with the sound off and must send no stop. In the second pair,
// minimising stops the sound and restoring starts it again, in that order, while the model's flag
// stays on.
TEST_F(W8VideoTest, MinimisingAndRestoringSwitchTheRemoteSoundOnlyWhileItPlays) {
  auto& video = make<UbwBadgeW8Widget>();
  box->calls.clear();
  video.onWindowMinimize();
  video.onWindowRestore();
  EXPECT_FALSE(box->calls.contains(u"playRemoteSound 0"_s));
  W8DesktopVM::share().playRemoteSound = true;
  video.onWindowMinimize();
  video.onWindowRestore();
  // The restore is not awaited by its caller, so its command to the box can arrive after
  // onWindowRestore has returned.
  ASSERT_TRUE(waitUntil([&] { return box->calls.contains(u"playRemoteSound 1"_s); }));
  EXPECT_EQ(box->calls.indexOf(u"playRemoteSound 0"_s) < box->calls.indexOf(u"playRemoteSound 1"_s), true);
}

// Windowed and full screen, light and dark, the box's picture inside.
TEST_F(W8VideoTest, TheWindowIsPhotographedWindowedAndFullScreen) {
  const qint64 texture = vn_texture_registry_create();
  box->texture = texture;
  for (PexaThemeMode mode : {PexaThemeMode::light, PexaThemeMode::dark}) {
    setMode(mode);
    const QString look = mode == PexaThemeMode::light ? u"light"_s : u"dark"_s;
    widgets.clear();
    resetModel();
    // This window is a child of root() and is not held in widgets, so the loop deletes it by hand
    // at the end of each round, before the next round resets the shared model.
    auto* video = new UbwBadgeW8Widget(QString(), root());
    root()->resize(1280, 720);
    video->resize(1280, 720);
    showRoot();
    ASSERT_TRUE(waitUntil([&] { return video->titleBar() != nullptr; }));
    window->send(u"w8MsgVideoQualityChanged"_s);
    // A picture with a bright frame and a dark inside, so a cut edge shows.
    QImage frame(1920, 1080, QImage::Format_ARGB32);
    frame.fill(qRgb(30, 90, 160));
    for (int y = 0; y < 1080; ++y) {
      for (int x = 0; x < 1920; ++x) {
        // The border is 40 px wide in the picture, which is about 25 px after scaling to 688 high
        // and about 27 px at 720, wide enough for the probes placed 5 px inside the edges.
        if (x < 40 || y < 40 || x >= 1880 || y >= 1040) frame.setPixel(x, y, qRgb(250, 220, 40));
      }
    }
    ASSERT_EQ(vn_texture_registry_write(texture, frame.constBits(), 1920, 1080, int32_t(frame.bytesPerLine())), 0);
    QTest::qWait(50);
    for (bool full : {false, true}) {
      window->send(u"w8MsgUpdateW8FullScreen"_s, QCborMap{{u"full_screen"_s, full}});
      // Delivers the pending layout and update events, so that the grab shows the geometry of the
      // mode just set.
      QCoreApplication::sendPostedEvents();
      const QImage picture = video->grab().toImage();
      const QString name = (full ? u"full_screen_"_s : u"windowed_"_s) + look;
      QDir().mkpath(u"w8_video_pictures"_s);
      picture.save(u"w8_video_pictures/"_s + name + u".png"_s);
      EXPECT_EQ(picture.size(), QSize(1280, 720));
      EXPECT_GE(videoColourCount(picture), 2) << name.toStdString();
      // surfaceGeometry is relative to the video area; adding the area's position gives window
      // coordinates, which the grabbed picture uses.
      const QRect surface = video->videoArea()->surfaceGeometry().translated(video->videoArea()->pos());
      // The picture's frame at both ends across and along the top: nothing cut.
      const int top = surface.top() + 5;
      // Green 220 belongs to the border and 90 to the inside, so a probe near the left or right
      // edge fails as soon as that edge is cut off.
      EXPECT_EQ(QColor(picture.pixel(surface.left() + 5, top + 40)).green(), 220) << name.toStdString();
      EXPECT_EQ(QColor(picture.pixel(surface.right() - 5, top + 40)).green(), 220) << name.toStdString();
      EXPECT_EQ(QColor(picture.pixel(surface.center())).blue(), 160) << name.toStdString();
      if (full) {
        // A 16:9 picture fills a 16:9 screen.
        EXPECT_EQ(surface, QRect(0, 0, 1280, 720));
      } else {
        // Black beside the picture fitted under the title bar.
        EXPECT_EQ(picture.pixel(3, 400), qRgb(0, 0, 0)) << name.toStdString();
        // The title bar reads the box's name.
        EXPECT_EQ(video->titleBar()->titleLabel()->text(), u"Lab box"_s);
        // Halfway down the 32 px title bar, where the black behind the video must not show.
        EXPECT_NE(picture.pixel(600, 16), qRgb(0, 0, 0));
      }
    }
    delete video;
  }
}

// ---- The toolbar ----

namespace {

const AppLocalizations& englishTexts() { return app_localizations_tables::en(); }

QStringList titles(const BubbleMenuItemList& items) {
  QStringList list;
  // An entry without a title gives "-" and so keeps its place in the list.
  for (const auto& item : items) list << item->titleDisplay(englishTexts()).value_or(u"-"_s);
  return list;
}

// Searches depth first and tests an entry before its submenu, so the first match in menu order
// wins. It returns the menu's own object, not a copy, so a change to it is a change in the menu.
std::shared_ptr<BubbleMenuItemModel> withTap(const BubbleMenuItemList& items, BubbleMenuTapType tap) {
  for (const auto& item : items) {
    if (item->tapType == tap) return item;
    if (auto inner = withTap(item->subList, tap)) return inner;
  }
  return nullptr;
}

}  // namespace

// The monitor the toolbar reads, without a window host in the test.
class FixedMonitorServices final : public BubbleMenuServices {
 public:
  // Reports a monitor of 1280 x 720, the size the tests give the window, so the toolbar's limits
  // do not depend on the machine's screen.
  QCoro::Task<QVariantMap> fullScreenMetrics(QWidget*) override {
    co_return QVariantMap{{u"deviceWidth"_s, 1280}, {u"deviceHeight"_s, 720}};
  }
};

class W8BubbleMenuTest : public W8VideoTest {
 protected:
  void SetUp() override {
    W8VideoTest::SetUp();
    BubbleMenuServices::install(std::make_shared<FixedMonitorServices>());
  }
  void TearDown() override {
    // The base goes first because it destroys the windows, and with them the toolbars that use
    // these services.
    W8VideoTest::TearDown();
    BubbleMenuServices::install(nullptr);
  }
  UbwBadgeW8Widget& videoWindow() {
    auto& video = make<UbwBadgeW8Widget>();
    video.resize(1280, 720);
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_TRUE(waitUntil([&] { return video.titleBar() != nullptr; }));
    // Put into the model directly, so the menu tests have a picture ratio without sending a
    // quality message.
    W8DesktopVM::share().setVideoSourceSize({1920, 1080});
    return video;
  }
  // Runs a menu entry without a click: it looks in the menus, then among the collapsed icons, puts
  // the chosen value into the entry and waits for the handler. A switch entry gets no value and
  // keeps the one it has.
  void tap(W8BubbleMenu& menu, BubbleMenuTapType kind, std::optional<QVariant> value = std::nullopt) {
    const BubbleMenuData& data = menu.menuData();
    auto item = withTap(data.menuList, kind);
    if (!item) item = withTap(data.expandMenuIconList, kind);
    ASSERT_NE(item, nullptr);
    if (value) item->value = *value;
    awaitTask(menu.handlingTapEvents(item));
  }
};

// The desktop menu alternates headings and option groups: entries 0 and 2 carry titles, entries 1
// and 3 the lists of choices. That is why the titles and the options are gathered from different
// indexes.
TEST_F(W8BubbleMenuTest, TheMenusAndTheCollapsedIconsAreTheBoxsOwn) {
  auto& video = videoWindow();
  W8BubbleMenu* menu = video.bubbleMenu();
  ASSERT_NE(menu, nullptr);
  const BubbleMenuData& data = menu->menuData();
  EXPECT_EQ(titles(data.menuList), (QStringList{u"Desktop"_s, u"More"_s, u"End Session"_s}));
  ASSERT_EQ(data.menuList.size(), 3);
  EXPECT_EQ(data.menuList[0]->iconData->codePoint(), 59229);
  EXPECT_EQ(data.menuList[1]->iconData->codePoint(), 59225);
  EXPECT_EQ(data.menuList[2]->iconData->codePoint(), 59227);
  EXPECT_EQ(data.menuList[0]->subWidth, 288);
  const BubbleMenuItemList& desktop = data.menuList[0]->subList;
  ASSERT_EQ(desktop.size(), 4);
  EXPECT_EQ(titles({desktop[0], desktop[2]}), (QStringList{u"Screen Ratio"_s, u"Video quality"_s}));
  QStringList options;
  for (const auto& section : {desktop[1], desktop[3]}) {
    // The group's list is optional and is read without a check, so both of these sections have to
    // be option groups.
    for (const BubbleMenuGroupModel& option : *section->list) options << option.labelDisplay(englishTexts()).value_or(u"-"_s);
  }
  EXPECT_EQ(options, (QStringList{u"Auto Fit"_s, u"Original Ratio"_s, u"Normal color"_s, u"Best color"_s}));
  EXPECT_EQ(desktop[2]->background, QColor(Qt::black));
  EXPECT_EQ(titles(data.menuList[1]->subList),
            (QStringList{u"Screenshot"_s, u"Play remote device sound"_s, u"Show local mouse"_s}));
  EXPECT_EQ(data.menuList[1]->subList[0]->id, 601);
  EXPECT_EQ(titles(data.expandMenuIconList), (QStringList{u"Desktop"_s, u"Full screen"_s}));
  EXPECT_EQ(data.expandMenuIconList[0]->iconData->codePoint(), 59141);
  EXPECT_EQ(data.expandMenuIconList[1]->iconData->codePoint(), 59138);
  // Equals the height of the title bar above the video area; in full screen it becomes 0.
  EXPECT_EQ(data.bodyTitleBarHeight, 32);
  // The toolbar floats over the video area.
  EXPECT_EQ(menu->toolbar()->parentWidget(), video.videoArea());
}

// Choosing the ratio changes the model and the stored setting, while the surface and the aspect
// lock follow with the next refresh of the menu data. The test makes that refresh itself.
TEST_F(W8BubbleMenuTest, OriginalRatioStoresTheModeLiftsTheLockAndShowsThePictureWithScrollbars) {
  auto& video = videoWindow();
  W8BubbleMenu& menu = *video.bubbleMenu();
  window->log.clear();
  window->events.clear();
  tap(menu, BubbleMenuTapType::screenSize, QVariant::fromValue(VideoDrawType::origin));
  W8DesktopVM& vm = W8DesktopVM::share();
  EXPECT_EQ(vm.videoFitMode, VideoDrawType::origin);
  // The setting travels to the main window's store as a message of its own, so it may arrive after
  // the tap has finished.
  ASSERT_TRUE(waitUntil([&] { return store.stored.contains(u"w8_video_type"_s); }));
  // The original ratio is stored as 1, the value that readFitMode turns back into origin.
  EXPECT_EQ(store.stored.value(u"w8_video_type"_s), QCborValue(1));
  EXPECT_EQ(window->events, (QStringList{u"远程电脑桌面_桌面/屏幕尺寸/原始比例"_s, u"W0.8/W0.8远程桌面_桌面_尺寸/原始比例"_s}));
  // The toolbar's next report of the window lifts the lock; the surface keeps the picture's pixels.
  menu.refreshBubbleMenuData(menu.menuData().copyWith({.screenWidth = 1280.0, .screenHeight = 720.0}));
  EXPECT_TRUE(window->log.contains(u"setAspectRatio 0 1920x1080 32"_s)) << window->log.join(u"; "_s).toStdString();
  EXPECT_EQ(vm.surfaceViewSize(), QSizeF(1920, 1080));
  EXPECT_TRUE(vm.showScrollbars());
  // Back to fit: the lock is on again at the picture's ratio.
  tap(menu, BubbleMenuTapType::screenSize, QVariant::fromValue(VideoDrawType::auto_));
  // Passing the data on unchanged is enough, since the refresh takes the fit mode from the model.
  menu.refreshBubbleMenuData(menu.menuData());
  EXPECT_TRUE(window->log.contains(u"setAspectRatio 1 1920x1080 32"_s));
  EXPECT_FALSE(vm.showScrollbars());
}

TEST_F(W8BubbleMenuTest, ColourSoundAndCursorReachTheBoxAndTheStoredSettings) {
  auto& video = videoWindow();
  W8BubbleMenu& menu = *video.bubbleMenu();
  box->calls.clear();
  window->events.clear();
  tap(menu, BubbleMenuTapType::videoQualiy, QVariant::fromValue(VideoColorType::normal));
  EXPECT_TRUE(box->calls.contains(u"normalColor"_s));
  EXPECT_EQ(W8DesktopVM::share().videoColorType, VideoColorType::normal);
  // Normal colour is stored as 0 and best colour as 1, in line with readColorType, so the choice
  // survives a restart of the window.
  EXPECT_EQ(store.stored.value(u"w8_color_type"_s), QCborValue(0));
  tap(menu, BubbleMenuTapType::videoQualiy, QVariant::fromValue(VideoColorType::best));
  EXPECT_TRUE(box->calls.contains(u"bestColor"_s));
  EXPECT_EQ(store.stored.value(u"w8_color_type"_s), QCborValue(1));
  // The entry inverts the current value, so the expected result and the last event text are
  // derived from the value before the tap and not from a fixed one.
  const bool mouseBefore = W8DesktopVM::share().showLocalMouse;
  tap(menu, BubbleMenuTapType::playSound);
  tap(menu, BubbleMenuTapType::showLocalMouse);
  EXPECT_TRUE(box->calls.contains(u"playRemoteSound 1"_s));
  EXPECT_EQ(store.stored.value(u"w8_play_remote_sound"_s), QCborValue(1));
  EXPECT_EQ(W8DesktopVM::share().showLocalMouse, !mouseBefore);
  EXPECT_EQ(window->events,
            (QStringList{u"W0.8/W0.8远程桌面_桌面_画面质量/色彩稍弱"_s, u"W0.8/W0.8远程桌面_桌面_画面质量/色彩佳"_s,
                         u"W0.8/W0.8远程桌面_更多_播放对方设备声音/开启"_s,
                         (mouseBefore ? u"W0.8/W0.8远程桌面_更多_显示本地鼠标/关闭"_s : u"W0.8/W0.8远程桌面_更多_显示本地鼠标/开启"_s)}));
}

// The entry does not switch the window itself. It sends the full-screen message to its own window,
// whose handler does the work, so the menu and a message from outside take the same path. The
// float window and the badge are hidden in addition.
TEST_F(W8BubbleMenuTest, FullScreenGoesThroughTheWindowsOwnMessageAndHidesTheFloatAndTheBadge) {
  auto& video = videoWindow();
  W8BubbleMenu& menu = *video.bubbleMenu();
  window->log.clear();
  window->events.clear();
  tap(menu, BubbleMenuTapType::menuFullscreen);
  EXPECT_TRUE(W8DesktopVM::share().bigVideoFullScreen());
  EXPECT_TRUE(window->log.contains(u"sendToSelf w8MsgUpdateW8FullScreen {\"full_screen\":true}"_s))
      << window->log.join(u"; "_s).toStdString();
  EXPECT_TRUE(window->log.contains(u"setFullScreen 1"_s));
  EXPECT_TRUE(window->log.contains(u"hideWindow 12"_s));
  EXPECT_TRUE(window->log.contains(u"hideWindow 11"_s));
  EXPECT_EQ(window->events, (QStringList{u"W0.8菜单_最大化/全屏"_s, u"W0.8远程桌面_全屏"_s}));
  // The menus are rebuilt with the exit icon and no title bar.
  ASSERT_TRUE(waitUntil([&] { return menu.menuData().expandMenuIconList.value(1)->iconData->codePoint() == 59139; }));
  // The title bar is gone in full screen, so the toolbar has nothing to allow for above the video
  // area.
  EXPECT_EQ(menu.menuData().bodyTitleBarHeight, 0);
  // Leaving brings the badge back.
  window->log.clear();
  // The same entry switches back: it goes by the current state, and this time the badge must be
  // shown and not hidden again.
  tap(menu, BubbleMenuTapType::menuFullscreen);
  EXPECT_FALSE(W8DesktopVM::share().bigVideoFullScreen());
  EXPECT_TRUE(window->log.contains(u"showWindowOnRoot 11"_s));
  EXPECT_FALSE(window->log.contains(u"hideWindow 11"_s));
  ASSERT_TRUE(waitUntil([&] { return menu.menuData().expandMenuIconList.value(1)->iconData->codePoint() == 59138; }));
}

// The entry has the same effects as closeWindow with the sound on, down to the same single usage
// event.
TEST_F(W8BubbleMenuTest, EndSessionHidesTheWindowTurnsTheLightOffAndShowsTheBadge) {
  auto& video = videoWindow();
  W8BubbleMenu& menu = *video.bubbleMenu();
  W8DesktopVM::share().playRemoteSound = true;
  window->log.clear();
  window->events.clear();
  box->calls.clear();
  tap(menu, BubbleMenuTapType::quit);
  EXPECT_TRUE(window->log.contains(u"hide"_s));
  EXPECT_TRUE(window->log.contains(u"showWindowOnRoot 11"_s));
  EXPECT_TRUE(box->calls.contains(u"setLedStatus 0"_s));
  EXPECT_TRUE(box->calls.contains(u"playRemoteSound 0"_s));
  EXPECT_EQ(window->events, QStringList{u"W0.8远程桌面_结束远控"_s});
}

// The toolbar over the picture, folded at first and open on the desktop menu, light and dark.
TEST_F(W8BubbleMenuTest, TheToolbarIsPhotographedOverThePicture) {
  const qint64 texture = vn_texture_registry_create();
  box->texture = texture;
  for (PexaThemeMode mode : {PexaThemeMode::light, PexaThemeMode::dark}) {
    setMode(mode);
    const QString look = mode == PexaThemeMode::light ? u"light"_s : u"dark"_s;
    widgets.clear();
    resetModel();
    // A window of its own, as the box's video window is.
    auto& video = make<UbwBadgeW8Widget>();
    video.resize(1280, 720);
    video.show();
    ASSERT_TRUE(waitUntil([&] { return video.titleBar() != nullptr; }));
    writeFrame(texture, qRgb(30, 90, 160));
    window->send(u"w8MsgVideoQualityChanged"_s);
    PexaBubbleMenu* toolbar = video.bubbleMenu()->toolbar();
    // The toolbar starts after the first frame, on the test's clock.
    ASSERT_TRUE(waitUntil([&] {
      // Each poll moves the test's clock by 100 ms, because toolbar timing that runs on this clock
      // would stand still while real time passes.
      time->advance(100);
      return toolbar->isShownYet() && toolbar->isVisible();
    }, 3000));
    QTest::qWait(100);
    const QImage picture = video.grab().toImage();
    QDir().mkpath(u"w8_video_pictures"_s);
    picture.save(u"w8_video_pictures/toolbar_"_s + look + u".png"_s);
    // The toolbar is a child of the video area, so its geometry is moved by the area's position to
    // match the grabbed window.
    const QRect bar = toolbar->geometry().translated(video.videoArea()->pos());
    ASSERT_FALSE(bar.isEmpty());
    ASSERT_TRUE(QRect(QPoint(0, 0), picture.size()).contains(bar));
    // Centred at the top of the video area at first.
    EXPECT_NEAR(bar.center().x(), 640, 12);
    // At most 40 px below the title bar, which ends at 32.
    EXPECT_LT(bar.top(), 32 + 40);
    // The toolbar is drawn over the picture: its area is not the picture's plain blue.
    EXPECT_GE(videoColourCount(picture.copy(bar)), 2) << look.toStdString();
  }
}

// The toolbar's menus opened through its own buttons, and the picture at its own pixels, on both
// desktops.
TEST_F(W8BubbleMenuTest, TheOpenMenusAndTheOriginalRatioArePhotographed) {
  const qint64 texture = vn_texture_registry_create();
  box->texture = texture;
  for (PexaThemeMode mode : {PexaThemeMode::light, PexaThemeMode::dark}) {
    setMode(mode);
    const QString look = mode == PexaThemeMode::light ? u"light"_s : u"dark"_s;
    widgets.clear();
    resetModel();
    // Each desktop starts from the stored fit mode "auto".
    store.stored.clear();
    // The previous round ended with the original ratio chosen, which stores 1. With the store
    // emptied the setting reads as 0, so this window opens fitted and without scrollbars.
    auto& video = make<UbwBadgeW8Widget>();
    video.resize(1280, 720);
    video.show();
    ASSERT_TRUE(waitUntil([&] { return video.titleBar() != nullptr; }));
    writeFrame(texture, qRgb(30, 90, 160));
    window->send(u"w8MsgVideoQualityChanged"_s);
    PexaBubbleMenu* toolbar = video.bubbleMenu()->toolbar();
    ASSERT_TRUE(waitUntil([&] {
      time->advance(100);
      return toolbar->isShownYet() && toolbar->isVisible();
    }, 3000));
    EXPECT_FALSE(W8DesktopVM::share().showScrollbars()) << look.toStdString();
    // The texts the window shows, with their places.
    auto shown = [&] {
      QList<std::pair<QString, QRect>> texts;
      for (const QCborValue& entry : windowVisibleTexts(&video)) {
        const QCborMap item = entry.toMap();
        texts.append({item.value(u"text"_s).toString(),
                      QRect(int(item.value(u"x"_s).toInteger()), int(item.value(u"y"_s).toInteger()),
                            int(item.value(u"w"_s).toInteger()), int(item.value(u"h"_s).toInteger()))});
      }
      return texts;
    };
    // Finds the first visible text equal to the one given, passing over the rectangle in other.
    // The folded toolbar and the opened menu both read "Desktop", and the exclusion is how the
    // second is found.
    auto place = [&](const QString& text, QRect other = {}) -> std::optional<QRect> {
      for (const auto& [found, area] : shown()) {
        if (found == text && area != other) return area;
      }
      return std::nullopt;
    };
    auto click = [&](QRect area) {
      const QPoint at = area.center();
      // childAt gives the innermost widget at that point, which is where a real click would land.
      // The position is then converted to that widget's own coordinates.
      QWidget* target = video.childAt(at);
      ASSERT_NE(target, nullptr);
      QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&video, at));
    };
    // A user's pointer resting on an entry: its menu opens after the hover delay.
    auto hover = [&](QRect area) {
      const QPoint at = area.center();
      QWidget* target = video.childAt(at);
      ASSERT_NE(target, nullptr);
      QTest::mouseMove(target, target->mapFrom(&video, at));
      // The enter event is sent directly to the target in addition to the mouse move, so hovering
      // does not depend on where the machine's real pointer is.
      QEnterEvent enter(target->mapFrom(&video, at), target->mapFrom(&video, at), video.mapToGlobal(at));
      QCoreApplication::sendEvent(target, &enter);
    };
    auto waitFor = [&](const QString& text) {
      return waitUntil([&] {
        // Moves the test's clock on by 50 ms per poll, so that menu delays and animations that run
        // on it can finish. The 3000 is the limit for the whole wait.
        time->advance(50);
        return place(text).has_value();
      }, 3000);
    };
    const std::optional<QRect> tool = place(u"Desktop"_s);
    ASSERT_TRUE(tool.has_value()) << look.toStdString();
    click(*tool);
    ASSERT_TRUE(waitFor(u"More"_s)) << look.toStdString();
    // Excludes the toolbar button clicked above, leaving the entry in the opened menu.
    const std::optional<QRect> desktop = place(u"Desktop"_s, *tool);
    ASSERT_TRUE(desktop.has_value());
    click(*desktop);
    ASSERT_TRUE(waitFor(u"Original Ratio"_s)) << look.toStdString();
    for (const QString& text : {u"Screen Ratio"_s, u"Auto Fit"_s, u"Video quality"_s, u"Normal color"_s, u"Best color"_s}) {
      EXPECT_TRUE(place(text).has_value()) << text.toStdString();
    }
    QTest::qWait(50);
    QDir().mkpath(u"w8_video_pictures"_s);
    QImage picture = video.grab().toImage();
    picture.save(u"w8_video_pictures/menu_desktop_"_s + look + u".png"_s);
    EXPECT_GE(videoColourCount(picture.copy(*place(u"Original Ratio"_s))), 2) << look.toStdString();
    hover(*place(u"More"_s));
    ASSERT_TRUE(waitFor(u"Screenshot"_s)) << look.toStdString();
    EXPECT_TRUE(place(u"Play remote device sound"_s).has_value());
    EXPECT_TRUE(place(u"Show local mouse"_s).has_value());
    // Each switch row's title is drawn whole, beside its switch and not under it.
    QTest::qWait(50);
    // Counts the rows that were really checked. Hidden titles and rows without a switch are
    // skipped, so without the final comparison with 2 the loop could pass while checking nothing.
    int switchRows = 0;
    for (QLabel* title : video.findChildren<QLabel*>(u"bubbleMenuItemTitle"_s)) {
      if (!title->isVisible()) continue;
      auto* toggle = title->parentWidget()->findChild<QWidget*>(u"bubbleMenuItemSwitch"_s);
      if (toggle == nullptr) continue;
      ++switchRows;
      const std::string name = title->text().toStdString() + " " + look.toStdString();
      EXPECT_LT(title->geometry().right(), toggle->geometry().left()) << name;
      EXPECT_GE(title->width(), title->minimumSizeHint().width()) << name;
      // heightForWidth gives the height that the wrapped text needs at the current width; a
      // smaller label would cut off its last line.
      EXPECT_GE(title->height(), title->heightForWidth(title->width())) << name;
    }
    EXPECT_EQ(switchRows, 2) << look.toStdString();
    picture = video.grab().toImage();
    picture.save(u"w8_video_pictures/menu_more_"_s + look + u".png"_s);
    EXPECT_GE(videoColourCount(picture.copy(*place(u"Screenshot"_s))), 2) << look.toStdString();
    // The picture at its own pixels: larger than the window, with scrollbars.
    tap(*video.bubbleMenu(), BubbleMenuTapType::screenSize, QVariant::fromValue(VideoDrawType::origin));
    QTest::qWait(50);
    picture = video.grab().toImage();
    picture.save(u"w8_video_pictures/origin_"_s + look + u".png"_s);
    int bars = 0;
    // A visible bar adds 1, since a bool converts to 0 or 1.
    for (QScrollBar* bar : video.findChildren<QScrollBar*>()) bars += bar->isVisible();
    EXPECT_GE(bars, 1) << look.toStdString();
    EXPECT_EQ(W8DesktopVM::share().surfaceViewSize(), QSizeF(1920, 1080));
  }
}

// Position and size are cut to whole pixels before scaling, and the result is rounded: 611.9 of
// 1223 gives 611 x 32767 / 1223 = 16370, and 344 of 688.9 gives 344 x 32767 / 688 = 16383.5, so
// 16384. Positions outside the picture are held at 0 and 32767, and a size of 0 gives 0 instead of
// a division by zero.
TEST(W8RemotePointTest, PositionsMapOntoTheBoxsRangeAcrossThePicture) {
  struct Case {
    double position;
    double size;
    int expected;
  };
  for (const Case& c : {Case{611.9, 1223, 16370}, Case{0, 1223, 0}, Case{1223, 1223, 32767},
                        Case{1500, 1223, 32767}, Case{-5, 1223, 0}, Case{100, 0, 0}, Case{344, 688.9, 16384}}) {
    const QPoint point = W8DesktopView::calculateRemotePoint({c.position, c.position}, {c.size, c.size});
    EXPECT_EQ(point.x(), c.expected) << c.position << " of " << c.size;
    EXPECT_EQ(point.y(), c.expected) << c.position << " of " << c.size;
  }
}

class W8ForwardingTest : public W8VideoTest {
 protected:
  W8DesktopView& view() {
    auto& desktop = make<W8DesktopView>(vn_texture_registry_create());
    // The size of a 16:9 picture fitted into a 1280 x 720 window, and the one used in the point
    // mapping cases, so the same expected numbers apply.
    desktop.resize(1223, 688);
    desktop.show();
    // Drops whatever the view sent while it was being built and shown.
    box->calls.clear();
    return desktop;
  }
  // button is the one that changed and buttons the set held after the change. A release therefore
  // passes the button itself but NoButton as the held set, as Qt does.
  static void mouse(QWidget& target, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, target.mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &event);
  }
  static void wheel(QWidget& target, QPoint pixels, QPoint angle, const QPointingDevice* device) {
    // Fixed at 611.9, 344, which maps to 16370 16384 in a view of 1223 x 688.
    QWheelEvent event(QPointF(611.9, 344), target.mapToGlobal(QPointF(611.9, 344)), pixels, angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized, device);
    QCoreApplication::sendEvent(&target, &event);
  }
};

// Each button has its own pair of names, and a release has no held button left to tell them apart
// by. A release is matched to the press before it, which is why the second part of the test, where
// no press was accepted, sends nothing.
TEST_F(W8ForwardingTest, PressesReleasesAndMovesReachTheBoxWithTheButtonOfThePress) {
  W8DesktopView& desktop = view();
  mouse(desktop, QEvent::MouseMove, {611.9, 0}, Qt::NoButton, Qt::NoButton);
  mouse(desktop, QEvent::MouseButtonPress, {0, 688}, Qt::LeftButton, Qt::LeftButton);
  mouse(desktop, QEvent::MouseButtonRelease, {1223, 688}, Qt::LeftButton, Qt::NoButton);
  mouse(desktop, QEvent::MouseButtonPress, {0, 0}, Qt::RightButton, Qt::RightButton);
  mouse(desktop, QEvent::MouseButtonRelease, {0, 0}, Qt::RightButton, Qt::NoButton);
  mouse(desktop, QEvent::MouseButtonPress, {0, 0}, Qt::MiddleButton, Qt::MiddleButton);
  mouse(desktop, QEvent::MouseButtonRelease, {0, 0}, Qt::MiddleButton, Qt::NoButton);
  EXPECT_EQ(box->calls, (QStringList{u"mouseMove 16370 0"_s, u"lbdown 0 32767"_s, u"lbup 32767 32767"_s,
                                     u"rbdown 0 0"_s, u"rbup 0 0"_s, u"mbdown 0 0"_s, u"mbup 0 0"_s}));
  // Two buttons at once, a back button, a release without a press: nothing.
  box->calls.clear();
  // With two buttons held the press is not accepted, so both releases that follow find no press to
  // belong to and are dropped too.
  mouse(desktop, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton | Qt::RightButton);
  mouse(desktop, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::RightButton);
  mouse(desktop, QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton, Qt::NoButton);
  mouse(desktop, QEvent::MouseButtonPress, {5, 5}, Qt::BackButton, Qt::BackButton);
  mouse(desktop, QEvent::MouseButtonRelease, {5, 5}, Qt::BackButton, Qt::NoButton);
  mouse(desktop, QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
  EXPECT_TRUE(box->calls.isEmpty()) << box->calls.join(u" | "_s).toStdString();
}

TEST_F(W8ForwardingTest, TheWheelScrollsAndTheTrackpadPansAtMostEveryHundredMilliseconds) {
  // The gap is counted on a clock of the test's own: a busy machine must not move a pan across it.
  static qint64 fakeNow = 0;
  // The clock is replaced before the view is built, because the first gap is counted from the
  // view's creation. The variable is static so that the lambda can read it without a capture.
  fakeNow = 1'000'000;
  const W8DesktopView::Clock realClock = W8DesktopView::clock();
  W8DesktopView::clock() = [] { return fakeNow; };
  // The clock belongs to the class and not to one view, so it has to be put back even when a
  // failed ASSERT leaves the test early.
  const auto restore = qScopeGuard([realClock] { W8DesktopView::clock() = realClock; });
  W8DesktopView& desktop = view();
  const QPointingDevice* mouseDevice = QPointingDevice::primaryPointingDevice();
  // Wheel steps of a mouse are not subject to the gap: both go out at the same clock time. A step
  // of 120 becomes 100 with its sign kept.
  wheel(desktop, {}, {0, -120}, mouseDevice);
  wheel(desktop, {}, {0, 120}, mouseDevice);
  EXPECT_EQ(box->calls, (QStringList{u"mouseWheel 16370 16384 -100"_s, u"mouseWheel 16370 16384 100"_s}));
  box->calls.clear();
  const QPointingDevice pad(u"pad"_s, 77, QInputDevice::DeviceType::TouchPad, QPointingDevice::PointerType::Finger,
                            QInputDevice::Capability::Position | QInputDevice::Capability::Scroll |
                                QInputDevice::Capability::PixelScroll,
                            2, 0);
  // Within the first 100 ms of the view: dropped.
  fakeNow += 99;
  wheel(desktop, {0, 2}, {0, 16}, &pad);
  EXPECT_TRUE(box->calls.isEmpty());
  // 99 + 21 = 120 ms since the view was made, so this pan is sent and starts a new gap.
  fakeNow += 21;
  wheel(desktop, {0, 2}, {0, 16}, &pad);
  fakeNow += 50;
  wheel(desktop, {0, 40}, {0, 320}, &pad);  // 50 ms later: dropped
  fakeNow += 50;
  wheel(desktop, {0, -2}, {0, -16}, &pad);  // 100 ms after the last sent one: sent
  fakeNow += 120;
  wheel(desktop, {0, 20}, {0, 160}, &pad);
  // Pixel deltas of 2, -2 and 20 arrive as 1, -1 and 6. The dropped pan of 40 is not added to a
  // later one, as the -1 after it shows, and a gap of exactly 100 ms is enough.
  EXPECT_EQ(box->calls, (QStringList{u"mouseWheel 16370 16384 1"_s, u"mouseWheel 16370 16384 -1"_s,
                                     u"mouseWheel 16370 16384 6"_s}));
}

// Keys reach the box as messages to the video window, which keeps a record of the ones held down.
// Leaving the window releases them, since their own release might go elsewhere and the key would
// stay pressed on the remote machine.
TEST_F(W8ForwardingTest, KeysGoToTheBoxAndHeldOnesAreReleasedWhenThePointerLeaves) {
  auto& video = make<UbwBadgeW8Widget>();
  box->calls.clear();
  auto key = [&](int code, bool down) {
    return window->send(u"keyboardEvent"_s, QCborMap{{u"keyCode"_s, code}, {u"isDown"_s, down}});
  };
  EXPECT_EQ(key(65, true), QCborValue(true));
  EXPECT_EQ(key(65, false), QCborValue(true));
  EXPECT_EQ(box->calls, (QStringList{u"keyDown 65"_s, u"keyUp 65"_s}));
  EXPECT_TRUE(video.heldKeys().isEmpty());
  box->calls.clear();
  key(162, true);
  key(67, true);
  key(67, true);  // a repeat goes again
  // The repeated 67 was sent to the box a second time but is held only once, so it is also
  // released only once.
  EXPECT_EQ(video.heldKeys().size(), 2);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&video, &leave);
  // The releases follow the order in which the keys were first pressed.
  EXPECT_EQ(box->calls, (QStringList{u"keyDown 162"_s, u"keyDown 67"_s, u"keyDown 67"_s, u"keyUp 162"_s, u"keyUp 67"_s}));
  EXPECT_TRUE(video.heldKeys().isEmpty());
  box->calls.clear();
  // The first leave emptied the record, so a second one has nothing to release.
  QCoreApplication::sendEvent(&video, &leave);
  EXPECT_TRUE(box->calls.isEmpty());
  // A code no key has: nothing held or sent, no answer.
  EXPECT_TRUE(key(9999, true).isUndefined());
  // A release of a key not held still goes.
  key(66, false);
  EXPECT_EQ(box->calls, QStringList{u"keyUp 66"_s});
}

TEST_F(W8ForwardingTest, WithoutASignalThePanelExplainsItAndTheCursorStays) {
  W8DesktopView& desktop = view();
  W8DesktopVM& vm = W8DesktopVM::share();
  EXPECT_FALSE(desktop.showsNoSignal());
  EXPECT_EQ(desktop.cursor().shape(), Qt::BlankCursor);
  vm.showLocalMouse = true;
  // showLocalMouse is a plain field without a setter that notifies, so the signal is emitted by
  // hand to make the view read it again.
  Q_EMIT vm.changed();
  EXPECT_EQ(desktop.cursor().shape(), Qt::ArrowCursor);
  vm.showLocalMouse = false;
  window->send(u"hdmiStatusChanged"_s, QCborMap{{u"hdmin_status"_s, u"0"_s}});
  EXPECT_TRUE(desktop.showsNoSignal());
  // isVisibleTo ignores whether the window itself is on the screen and asks only whether the
  // texture is hidden within the view.
  EXPECT_FALSE(desktop.texture()->isVisibleTo(&desktop));
  // Whatever the local-mouse setting, the cursor shows over the panel.
  EXPECT_EQ(desktop.cursor().shape(), Qt::ArrowCursor);
  QStringList shown;
  for (QLabel* label : desktop.noSignalPanel()->findChildren<QLabel*>()) shown << label->text();
  const QString all = shown.join(u" "_s);
  for (const QString& text : {u"No video signal detected"_s, u"Possible reasons:"_s, u"1. Check wiring"_s,
                              u"3. Check if remote host is in sleep mode"_s,
                              u"Please follow the steps above to check and adjust"_s}) {
    EXPECT_TRUE(all.contains(text)) << text.toStdString() << " missing from " << all.toStdString();
  }
  auto* method = desktop.noSignalPanel()->findChild<QLabel*>(u"w8PossibleMethod"_s);
  ASSERT_NE(method, nullptr);
  // The visible text is rich text with the link inside, while the accessible name carries the
  // plain words, so a screen reader does not read out markup.
  EXPECT_TRUE(method->text().contains(u">Learn more</a>"_s)) << method->text().toStdString();
  EXPECT_EQ(method->accessibleName(), u"Learn more"_s);
  desktop.resize(1280, 720);
  QCoreApplication::sendPostedEvents();
  const QImage picture = desktop.grab().toImage();
  QDir().mkpath(u"w8_video_pictures"_s);
  picture.save(u"w8_video_pictures/no_signal.png"_s);
  EXPECT_EQ(picture.pixel(5, 5), qRgb(0, 0, 0));
  // The background alone would count as 1, so more than 10 colours means that smoothed text or
  // artwork was drawn.
  EXPECT_GT(videoColourCount(picture), 10) << "the panel is blank";
  // The signal back: the picture again.
  window->send(u"hdmiStatusChanged"_s, QCborMap{{u"hdmin_status"_s, u"1"_s}});
  EXPECT_FALSE(desktop.showsNoSignal());
  EXPECT_TRUE(desktop.texture()->isVisibleTo(&desktop));
}

}  // namespace

// ---- Screenshots ----

namespace {

// Gives the first label with text on the toast now showing, or null when there is none. The card
// can outlive the display, so its existence alone is not enough and isShowing is asked too.
QLabel* toastLabel() {
  ToastWidget* card = BaseToast::toastWidget();
  if (card == nullptr || !BaseToast::isShowing()) return nullptr;
  for (QLabel* label : card->findChildren<QLabel*>()) {
    if (!label->text().isEmpty()) return label;
  }
  return nullptr;
}

class W8ScreenshotTest : public W8BubbleMenuTest {
 protected:
  void SetUp() override {
    W8BubbleMenuTest::SetUp();
    ASSERT_TRUE(shots.isValid());
    // Screenshots go to a temporary folder of this test, which is deleted together with the
    // fixture.
    window->folder = shots.path();
  }
  void TearDown() override {
    // The toast is shared by the process, so it is dismissed before the window it was shown over
    // is destroyed.
    BaseToast::dismiss();
    W8BubbleMenuTest::TearDown();
  }
  // The video window over a one-colour picture of the box, shown on its own.
  UbwBadgeW8Widget& pictureWindow(QRgb colour) {
    const qint64 texture = vn_texture_registry_create();
    box->texture = texture;
    auto& video = make<UbwBadgeW8Widget>();
    video.resize(1280, 720);
    video.show();
    // desktopkey is the surface that the screenshot reads, and it is not set until the texture has
    // been made, so both conditions are awaited.
    EXPECT_TRUE(waitUntil([&] { return video.titleBar() != nullptr && desktopkey() != nullptr; }));
    writeFrame(texture, colour);
    window->send(u"w8MsgVideoQualityChanged"_s);
    QTest::qWait(50);
    return video;
  }
  QStringList files() const { return QDir(shots.path()).entryList({u"*.png"_s}, QDir::Files, QDir::Name); }
  QTemporaryDir shots;
};

}  // namespace

TEST_F(W8ScreenshotTest, TwoScreenshotsInOneSecondAreTwoFilesOfTheSurfaceAndTheToastOpensTheFolder) {
  auto& video = pictureWindow(qRgb(30, 90, 160));
  W8BubbleMenu& menu = *video.bubbleMenu();
  window->events.clear();
  // Both run without a pause between them, so they normally share the same second in their names;
  // the counter behind the time is what keeps the second from overwriting the first.
  tap(menu, BubbleMenuTapType::screenshot);
  tap(menu, BubbleMenuTapType::screenshot);
  ASSERT_TRUE(waitUntil([&] { return files().size() == 2; })) << files().join(u", "_s).toStdString();
  const QRegularExpression name(u"^vornic_\\d{14}_(\\d+)\\.png$"_s);
  QList<int> counters;
  for (const QString& file : files()) {
    const QRegularExpressionMatch match = name.match(file);
    ASSERT_TRUE(match.hasMatch()) << file.toStdString();
    counters << match.captured(1).toInt();
    // The surface as laid out, one image pixel per layout pixel, with the box's picture.
    const QImage saved(QDir(shots.path()).filePath(file));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), desktopkey()->size());
    EXPECT_EQ(QColor(saved.pixel(saved.width() / 2, saved.height() / 2)).blue(), 160);
  }
  // Taken as an absolute difference because the files are sorted as text, where a name ending in
  // _10 comes before one ending in _9.
  EXPECT_EQ(std::abs(counters[0] - counters[1]), 1);
  EXPECT_EQ(window->events, (QStringList{u"W0.8远程桌面_更多_截屏"_s, u"W0.8远程桌面_更多_截屏"_s}));
  QLabel* toast = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (toast = toastLabel()) != nullptr; }));
  EXPECT_TRUE(toast->text().contains(u"Screenshot saved"_s)) << toast->text().toStdString();
  EXPECT_TRUE(toast->text().contains(u">Open folder</a>"_s)) << toast->text().toStdString();
  for (PexaThemeMode mode : {PexaThemeMode::light, PexaThemeMode::dark}) {
    setMode(mode);
    QTest::qWait(30);
    const QImage picture = video.grab().toImage();
    QDir().mkpath(u"w8_video_pictures"_s);
    picture.save(u"w8_video_pictures/screenshot_toast_"_s + (mode == PexaThemeMode::light ? u"light"_s : u"dark"_s) +
                 u".png"_s);
    // The toast is in the middle of the window, over the picture.
    const QRect card = BaseToast::toastWidget()->geometry();
    EXPECT_NEAR(card.center().x(), video.width() / 2, 12);
    // The card is cut to the picture's bounds, so a copy outside the window cannot add pixels of
    // its own to the count.
    EXPECT_GE(videoColourCount(picture.copy(QRect(card.topLeft(), card.size()) & picture.rect())), 2);
  }
  // Stands in for a click on the link. It has to open the folder in which the files were saved,
  // report the event and take the toast down.
  Q_EMIT toast->linkActivated(u"open"_s);
  EXPECT_EQ(window->opened, QStringList{shots.path()});
  EXPECT_TRUE(window->events.contains(u"W0.8远程桌面_打开保存文件夹"_s));
  EXPECT_TRUE(waitUntil([] { return !BaseToast::isShowing(); }));
}

TEST_F(W8ScreenshotTest, AFolderThatCannotBeWrittenGetsThePermissionToastAndNoFile) {
  auto& video = pictureWindow(qRgb(30, 90, 160));
  // A folder that cannot take a file whoever runs the test: its name is taken by a file.
  const QString blocked = shots.filePath(u"blocked"_s);
  QFile taken(blocked);
  ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
  taken.close();
  window->folder = blocked;
  // Called on the helper directly to get the saved path, which is empty when nothing was written;
  // no exception reaches the caller in this case.
  const QString saved = awaitTask(video.bubbleMenu()->screenshotHelper().handleCutScreen(desktopkey()));
  EXPECT_TRUE(saved.isEmpty());
  EXPECT_TRUE(files().isEmpty());
  // files() lists only PNG names, so the folder is read again without a filter to show that no
  // partial file of another name was left.
  EXPECT_EQ(QDir(shots.path()).entryList(QDir::Files), QStringList{u"blocked"_s});
  ASSERT_TRUE(waitUntil([] { return BaseToast::isShowing() && BaseToast::toastWidget()->text() != nullptr; }));
  EXPECT_EQ(BaseToast::toastWidget()->text()->options().text, u"No write permission for recording path, please check"_s);
  for (PexaThemeMode mode : {PexaThemeMode::light, PexaThemeMode::dark}) {
    setMode(mode);
    QTest::qWait(30);
    const QImage picture = video.grab().toImage();
    picture.save(u"w8_video_pictures/screenshot_permission_"_s +
                 (mode == PexaThemeMode::light ? u"light"_s : u"dark"_s) + u".png"_s);
    EXPECT_GE(videoColourCount(picture.copy(BaseToast::toastWidget()->geometry() & picture.rect())), 2);
  }
}

// With the panel up there is no picture to save. The helper reports this to a direct caller with
// an exception, whereas the menu entry absorbs it, so awaiting the tap does not throw.
TEST_F(W8ScreenshotTest, WhileThePanelForAMissingSignalShowsNothingIsSavedOrShown) {
  auto& video = pictureWindow(qRgb(30, 90, 160));
  window->send(u"hdmiStatusChanged"_s, QCborMap{{u"hdmin_status"_s, u"0"_s}});
  // Lets the view finish the switch to the panel before the screenshot is attempted.
  QCoreApplication::sendPostedEvents();
  EXPECT_THROW(awaitTask(video.bubbleMenu()->screenshotHelper().handleCutScreen(desktopkey())), std::runtime_error);
  // Through the menu too: the failure stays in the log.
  tap(*video.bubbleMenu(), BubbleMenuTapType::screenshot);
  // Leaves time for a late file or toast, since checking for their absence at once could pass too
  // early.
  QTest::qWait(50);
  EXPECT_TRUE(files().isEmpty());
  EXPECT_EQ(toastLabel(), nullptr);
}
