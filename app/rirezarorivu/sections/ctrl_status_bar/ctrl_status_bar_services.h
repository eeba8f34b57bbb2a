#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

// What the status bar of connected controllers asks of other subsystems: the mouse helper, the
// analytics, the service link, the main window, the sign-in dialog and the controlled-side
// windows. The defaults reach the real owners; tests install their own.
class CtrlStatusBarServices {
 public:
  virtual ~CtrlStatusBarServices() = default;

  // May throw; a failure counts as local.
  virtual QCoro::Task<std::optional<bool>> isLocalMouse();
  virtual QCoro::Task<bool> startMouseEventMonitor();
  virtual QCoro::Task<bool> stopMouseEventMonitor();
  virtual void sendDataAnalysisEvent(const QString& clientPage, const QString& action, const QString& value);
  virtual bool isRpcConnected();
  virtual qint64 clientIdx();
  virtual void showMainWindow(QWidget* context);
  virtual QCoro::Task<> closeControlledWindows();

  // The sign-in tip: a modal dialog with `title`, `content`, a cancel and a confirm button; the
  // callbacks run for the buttons; completes when the dialog has closed by any means.
  struct LoginTip {
    QString title;
    QString content;
    QString cancelText;
    QString sureText;
    std::function<void(QWidget* dialogContext)> onCancel;
    std::function<void(QWidget* dialogContext)> onSure;
  };
  virtual QCoro::Task<> showLoginTip(QWidget* context, LoginTip tip);
  // The sign-in request of the tip's buttons (LoginRequestEvent on the event bus).
  virtual void requestSignIn(QWidget* context, bool registerMode);

  static CtrlStatusBarServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<CtrlStatusBarServices> services);
};
