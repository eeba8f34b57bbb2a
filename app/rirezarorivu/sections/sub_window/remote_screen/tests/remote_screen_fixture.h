#pragma once

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <memory>

#include "await_task.h"
#include "manual_time_source.h"
#include "recording_logger.h"
#include "remote_session_services.h"
#include "ub_remote_create_manager.h"
#include "vn_logger.h"
#include "window_test_fixture.h"

// Session services that record what the windows ask of them.
class RecordingSessionServices final : public RemoteSessionServices {
 public:
  QStringList tips;
  QStringList events;        // "page|action|value"
  QStringList emits;         // "event|type|remoteId"
  QStringList startedSeamless;
  bool seamlessMark = false;
  std::optional<int> quitAnswer = 10;
  int quitDialogs = 0;
  int dismissed = 0;
  std::function<QCoro::Task<std::optional<int>>(QuitDialogRequest)> quitDialog;
  std::function<QCoro::Task<QCborValue>(QString eventId)> emitAnswer;
  QList<bool> wakeLock;
  bool closeConfirm = true;
  QList<bool> savedCloseConfirm;
  bool hotKeysOn = false;
  std::map<HotKey, KeyLists> hotKeys;

  bool isStartingSeamless(const QString& remoteId) override { return startedSeamless.contains(remoteId); }
  bool currentSeamlessMark() override { return seamlessMark; }
  void showSeamlessTips(const QString& title, const QString& text) override {
    tips.append(title + u'|' + text);
  }
  QStringList toasts;
  void showToast(const QString& text) override { toasts.append(text); }
  std::optional<int> rpcClientIdx() override { return 3; }
  QCoro::Task<QCborValue> emitPluginEvent(QCborValue defaultValue, QString eventId, PluginType type,
                                          QString remoteId, QCborValue) override {
    emits.append(eventId + u'|' + QString::number(int(type)) + u'|' + remoteId);
    if (emitAnswer) co_return co_await emitAnswer(eventId);
    co_return defaultValue;
  }
  void sendDataAnalysisEvent(const QString& page, const QString& action, const QString& value) override {
    events.append(page + u'|' + action + u'|' + value);
  }
  QCoro::Task<> setWakeLock(bool on) override {
    wakeLock.append(on);
    co_return;
  }
  void dismissQuitDialog(QWidget*) override { ++dismissed; }
  QCoro::Task<bool> getRemoteControlSettingCloseConfirm() override { co_return closeConfirm; }
  QCoro::Task<> setRemoteControlSettingCloseConfirm(bool on) override {
    savedCloseConfirm.append(on);
    co_return;
  }
  QCoro::Task<bool> hotKeyEnable() override { co_return hotKeysOn; }
  QCoro::Task<std::map<HotKey, KeyLists>> hotKeyMap() override {
    std::map<HotKey, KeyLists> copy = hotKeys;
    co_return copy;
  }
  QCoro::Task<std::optional<int>> showQuitDialog(QuitDialogRequest request) override {
    ++quitDialogs;
    if (quitDialog) co_return co_await quitDialog(std::move(request));
    co_return quitAnswer;
  }
};

// A main or session engine over the fake window host, with a manual clock, recorded services and
// a recorded log.
class RemoteScreenTest : public WindowMessagingTest {
 protected:
  void SetUp() override {
    WindowMessagingTest::SetUp();
    VnLogger::setImpl(&log);
    RemoteSessionServices::install(services);
    UBRemoteCreateManager::share().reset();
  }
  void TearDown() override {
    UBRemoteCreateManager::share().reset();
    RemoteSessionServices::install(nullptr);
    VnLogger::setImpl(nullptr);
    WindowMessagingTest::TearDown();
  }
  QJsonObject startDataOf(qsizetype index) const {
    return QJsonDocument::fromJson(host.created.value(index).toUtf8()).object();
  }
  QList<FakeMultiWindow::Call> callsNamed(const QString& method) const {
    QList<FakeMultiWindow::Call> found;
    for (const auto& call : host.calls) {
      if (call.method == method) found.append(call);
    }
    return found;
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource clockGuard{clock};
  std::shared_ptr<RecordingSessionServices> services = std::make_shared<RecordingSessionServices>();
  vn::test::RecordingLogger log;
};
