#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "floating_ball.h"

class AppMainWindowsListenerManager;


// What the assistant needs of the main window and its neighbours; tests install their own.
class AiConversationServices {
 public:
  virtual ~AiConversationServices() = default;
  // The first remote session window of the main registry; "-1" when none.
  virtual QString remoteWindowId();
  virtual QCoro::Task<QCborValue> sendToWindow(QString method, QString windowId);
  // The engine whose message is being handled (0 the main engine).
  virtual qint64 currentSender();
  virtual std::optional<bool> floatingBallSetting();
  virtual void setFloatingBallSetting(bool on);
  virtual std::unique_ptr<FloatingBall> createFloatingBall(FloatingBall::Callbacks callbacks);
  virtual void track(const QString& page, const QString& action);
  virtual qint64 nowMs();

  static AiConversationServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<AiConversationServices> services);
};

// The main window's assistant: its window, the answers to the assistant page's device and task
// manager requests, and the floating ball that follows its setting.
class AppWindowCreateAiConversation final {
 public:
  static AppWindowCreateAiConversation& instance();

  static inline const QString kKeyCode = QStringLiteral("aiConversationFloating");

  // Registers the three handlers once.
  void initListener(AppMainWindowsListenerManager& listeners);
  QCoro::Task<> createOrShowConversationList(bool activate = false);
  QCoro::Task<QCborMap> getMasterDevice();
  QCoro::Task<std::optional<QCborMap>> getControlledDevice();
  // Only the main engine and the assistant's own window are answered; anyone else gets {}.
  QCoro::Task<QCborMap> _handleGetRemoteDeviceInfo();
  QCoro::Task<QCborMap> _handleLaunchRemoteTaskManager();

  // The configuration listener's step: the full load and the ball's own key apply the setting.
  void callbackVNRcConfigChange(bool fullLoad, bool ballKey);
  void applyFloatingBall(bool on);
  QCoro::Task<> closeWindow();

  qint64 windowId() const { return _windowId; }
  void setWindowIdForTest(qint64 id) { _windowId = id; }
  bool hasFloatingBall() const { return bool(_floatingBall); }
  void resetForTest();

 private:
  AppWindowCreateAiConversation() = default;
  bool senderMayAsk(const QString& method);
  void _launchFloatingBall();
  void _closeFloating();

  qint64 _windowId = -1;
  bool _listenersRegistered = false;
  std::unique_ptr<FloatingBall> _floatingBall;
};
