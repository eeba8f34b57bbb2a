/*
 * Test support for the camera view model: a camera control that writes its commands into a string
 * log, and a fixture that fills the shared RemoteCameraVMServices with lambdas working on fixture
 * fields. SetUp installs them before a test calls start(), which creates the view model and pumps
 * events until its start is done. A test then changes the answer fields, taps or sends events, and
 * compares the recorded lists. The services object is shared beyond one test and its lambdas
 * capture the fixture, so TearDown disposes the view model first and resets the services
 * afterwards.
 */
#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "localization_scope.h"
#include "manual_time_source.h"
#include "remote_audio_vm.h"
#include "remote_camera_vm.h"
#include "remote_camera_vm_services.h"
#include "time_source.h"
#include "vn_host.h"
#include "vn_texture_registry.h"
#include "wait_until.h"

namespace vn::test {

// A camera control that records every call as "name(args)" and answers as the test sets.
class RecordingCameraControl final : public RemoteCameraControl {
 public:
  bool exists() override { return present; }
  std::shared_ptr<VNHost> host() override { return hostRecord; }
  qint64 pluginId() override { return present ? 41 : 0; }
  PluginType pluginType() override { return PluginType::camera; }
  // Counts the call and drops the listener, so this control delivers no camera events by itself;
  // tests call handlers such as onImageSize directly.
  void setListener(const std::shared_ptr<ControlCameraListener>& listener) override {
    ++listenerSets;
    Q_UNUSED(listener)
  }
  qint64 currentDeviceId() override { return device; }
  qint64 count() override { return cameras; }
  CameraProperty videoProperty(qint64 deviceId, qint64 index) override {
    calls << QStringLiteral("videoProperty(%1,%2)").arg(deviceId).arg(index);
    // The first field tells the properties apart: index 0 gives 10 and index 1 gives 11, which a
    // test reads back as brightness and contrast.
    return CameraProperty{int(index) + 10, 0, 100, 1, 50, 0};
  }
  std::optional<quint32> currentFormat() override { return 0; }
  qint64 formatCount(qint64 deviceId) override {
    Q_UNUSED(deviceId)
    return formats;
  }
  void bindView(const QString& viewId) override { calls << QStringLiteral("bindView(%1)").arg(viewId); }
  void unbindView(const QString& viewId, quint32 flag) override {
    calls << QStringLiteral("unbindView(%1,%2)").arg(viewId).arg(flag);
  }
  void updateView(quint32 windowId) override { calls << QStringLiteral("updateView(%1)").arg(windowId); }
  void connect(qint64 deviceId, qint64 width, qint64 height, qint64 fifth) override {
    calls << QStringLiteral("connect(%1,%2,%3,%4)").arg(deviceId).arg(width).arg(height).arg(fifth);
  }
  void closeCamera(qint64 deviceId) override { calls << QStringLiteral("close(%1)").arg(deviceId); }
  void disconnect() override { calls << QStringLiteral("disconnect()"); }
  void setResolutionType(qint64 level, qint64 deviceId) override {
    calls << QStringLiteral("setResolutionType(%1,%2)").arg(level).arg(deviceId);
  }
  void startRecord(const QString& path) override {
    // Logs the last path component alone, because the temporary folder's name differs from run to
    // run: /tmp/abc/x.mp4 becomes startRecord(x.mp4).
    calls << QStringLiteral("startRecord(%1)").arg(QDir(path).dirName());
  }
  void stopRecord() override { calls << QStringLiteral("stopRecord()"); }

  // The opening bracket is part of the match, so a longer call name with the same beginning is not
  // returned.
  QStringList named(const QString& prefix) const {
    QStringList found;
    for (const QString& call : calls) {
      if (call.startsWith(prefix + u'(')) found << call;
    }
    return found;
  }

  // The answers are read at call time; those the view model asks for during its start must be set
  // before start().
  bool present = true;
  std::shared_ptr<VNHost> hostRecord;
  qint64 device = 0;
  qint64 cameras = 2;
  qint64 formats = 3;
  int listenerSets = 0;
  QStringList calls;
};

// The camera view model on recorded neighbours: a session folder of its own, a manual clock at
// 2026-03-05 14:07:09 local time and a texture of the real registry with id 7's place taken by
// whatever the registry gives.
class CameraVMTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    control = std::make_shared<RecordingCameraControl>();
    control->hostRecord = VNHost::fake(QStringLiteral("900123456"));
    control->hostRecord->info = QCborMap{{QStringLiteral("os"), QStringLiteral("linux")}};
    RemoteCameraVMServices& s = RemoteCameraVMServices::instance();
    s.control = [this](const QString&) -> std::shared_ptr<RemoteCameraControl> { return control; };
    // An empty textureAnswer plays a texture that could not be made; the default gives 7 as both
    // texture and view id.
    s.createTexture = [this](qint64, qint64) -> QCoro::Task<std::optional<TextureIds>> {
      ++textureRequests;
      std::optional<TextureIds> ids = textureAnswer;
      co_return ids;
    };
    s.releaseTexture = [this](qint64 viewId) { released << viewId; };
    s.connectCameraSound = [this](std::shared_ptr<VNHost>) -> QCoro::Task<int> {
      ++soundConnects;
      const int answer = soundAnswer;
      co_return answer;
    };
    s.createSound = [](const QString& remoteId) { return RemoteAudioVM::create(remoteId, PluginType::cameraAudio); };
    s.soundSwitch = [this](RemoteAudioVM&, const QString& name, qint64 value) {
      soundCalls << name + u' ' + QString::number(value);
    };
    s.disconnectFeature = [this](PluginType type, const QString& remoteId) {
      // Keeps what follows the last dot of the type's text, so entries read "camera/R1" or
      // "cameraAudio/R1".
      disconnects << toString(type).section(u'.', -1) + u'/' + remoteId;
    };
    s.sessionFolder = [this]() -> QCoro::Task<QString> {
      // The wait follows the manual clock, so a test ends it with clock->advance(). The coroutine
      // reads its capture through the lambda object, which must therefore still exist when the
      // wait is over: await such a request before the services are reset.
      if (folderDelayMs > 0) co_await vn::toolkit::sleepFor(folderDelayMs);
      QString path = folder.path();
      co_return path;
    };
    s.isWritable = [this](const QString&) { return writable; };
    s.showToast = [this](QWidget*, const QString& text) { toasts << text; };
    s.showLinkToast = [this](QWidget*, const QString& text, const QString& link, double, std::function<void()> onLink) {
      toasts << text + QStringLiteral(" | ") + link;
      // Kept instead of run; a test presses the link by calling lastLink().
      lastLink = std::move(onLink);
    };
    s.openFolder = [this](const QString& path) { opened << path; };
    s.showQuitDialog = [this](QWidget*, std::function<void()> onConfirm) {
      ++quitDialogs;
      confirmQuit = std::move(onConfirm);
    };
    s.tellMainDisconnected = [this](const QString& fastCode, bool isFastCode, PluginType type, const QString& remoteId) {
      told << QStringLiteral("%1,%2,%3,%4").arg(fastCode).arg(isFastCode).arg(toString(type).section(u'.', -1), remoteId);
    };
    // The callback argument is dropped uncalled, so the page's closing is recorded but nothing
    // closes.
    s.closePage = [this](const QString& targetId, std::function<void()>) { closed << targetId; };
    s.windowId = [] { return qint64(5); };
  }
  void TearDown() override {
    // Null when a test never started a view model or reset it itself. Some tests have disposed it
    // already, so dispose() must bear a second call.
    if (vm) vm->dispose();
    vm.reset();
    RemoteCameraVMServices::reset();
  }

  // The view model, its start finished.
  RemoteCameraVM& start(QWidget* context = nullptr, const std::shared_ptr<CameraVM>& connectVM = nullptr) {
    // A second start() in one test replaces the view model, so references returned earlier must no
    // longer be used.
    vm = RemoteCameraVM::create(context, QStringLiteral("R1"), connectVM);
    // ASSERT macros need a function returning void; with EXPECT a start that takes over 5 s fails
    // the test but still returns.
    EXPECT_TRUE(waitUntil([this] { return vm->isInitDone(); }, 5000));
    return *vm;
  }
  void settle() {
    // Work queued by one pass can run in the next. No condition is awaited, so this suits steps
    // that need no real time.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  LocalizationScope english{vn::l10n::Locale(QStringLiteral("en"))};
  // Built from local time, so a stamp formatted in local time reads 20260305140709 in any zone.
  // Declared before clockGuard, which is initialised from it.
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>(
      QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 200)).toMSecsSinceEpoch());
  vn::toolkit::ScopedTimeSource clockGuard{clock};
  QTemporaryDir folder;
  std::shared_ptr<RecordingCameraControl> control;
  std::optional<TextureIds> textureAnswer = TextureIds{7, 7};
  int textureRequests = 0;
  QList<qint64> released;
  int soundConnects = 0;
  int soundAnswer = 0;
  QStringList soundCalls;
  QStringList disconnects;
  qint64 folderDelayMs = 0;
  bool writable = true;
  QStringList toasts;
  std::function<void()> lastLink;
  QStringList opened;
  int quitDialogs = 0;
  std::function<void()> confirmQuit;
  QStringList told;
  QStringList closed;
  std::shared_ptr<RemoteCameraVM> vm;
};

}  // namespace vn::test
