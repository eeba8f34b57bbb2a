#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "integrat_plugin_auth_guard.h"

class PexaLink;
class PluginConnectWidgetAppAuth;
class PluginConnectWidgetTag;
class PluginLoginWidget;
class QLabel;
namespace vn::toolkit {
class Timer;
}

// What the dialog calls outside itself; the defaults are the real owners.
struct IntegratLoginDialogServices {
  std::function<QCoro::Task<QString>()> logUploadApi;
  std::function<void()> uploadLogs;
  std::function<bool()> isInternational;
  std::function<void(const QString& remoteId)> clearRemainSeconds;
  // Closes the dialog page; `withResult` false for the close button.
  std::function<void(QWidget* dialog, bool withResult)> close;
};

// The sign-in dialog of a guarded partner-product call: mobile authorisation or the host's
// password, a busy layer while an attempt runs, and an upload-log hint for users who are stuck.
class IntegratLoginDialog final : public QWidget {
  Q_OBJECT

 public:
  IntegratLoginDialog(IntegratLoginDialogRequest request, IntegratLoginDialogServices services = {},
                      QWidget* parent = nullptr);
  ~IntegratLoginDialog() override;

  // Opens the dialog on the app's root; none when it was closed without a result.
  static QCoro::Task<std::optional<PluginExecuteResult>> show(IntegratLoginDialogRequest request);
  using QWidget::show;

  // For owners and tests.
  bool isBusy() const { return _busy; }
  int selectedTab() const;
  HostLoginType passwordLoginType() const { return _loginType; }
  QString passwordError() const { return _pwdError; }
  PersonalCreditControlStatus appAuthStatus() const { return _appAuthStatus; }
  bool logUploaded() const { return _logUploaded; }
  const std::optional<PluginExecuteResult>& closedResult() const { return _result; }
  PluginConnectWidgetTag* tabs() const { return _tabs; }
  PluginLoginWidget* loginStep() const { return _login; }
  PluginConnectWidgetAppAuth* appAuthStep() const { return _appAuth; }
  QWidget* busyLayer() const { return _busyLayer; }
  PexaLink* cancelLink() const { return _cancelLink; }
  QWidget* uploadHint() const { return _hintRow; }
  PexaLink* uploadLink() const { return _uploadLink; }

  void _submitLogin(const QString& name, const QString& password);
  void _submitAppAuth(bool isApply);
  void _cancelAppAuth();
  void _switchLoginType();
  void _closeByButton();
  void _uploadLog();

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  QCoro::Task<> _runRequest(IntegratLoginResult attempt);
  QCoro::Task<> _queryUploadApi();
  void _setBusy(bool busy);
  void _rebuildSteps();
  void _rebuildHint();

  IntegratLoginDialogRequest _request;
  IntegratLoginDialogServices _services;
  HostLoginType _loginType = HostLoginType::sysAccPwd;
  QString _pwdError;
  PersonalCreditControlStatus _appAuthStatus = PersonalCreditControlStatus::personalCreditControlNone;
  bool _busy = false;
  bool _logUploaded = false;
  bool _closed = false;
  QString _uploadApi;
  std::optional<PluginExecuteResult> _result;
  std::unique_ptr<vn::toolkit::Timer> _hintTimer;
  std::unique_ptr<vn::toolkit::Timer> _spinTimer;
  qreal _spinAngle = 0;

  PluginConnectWidgetTag* _tabs = nullptr;
  PluginConnectWidgetAppAuth* _appAuth = nullptr;
  PluginLoginWidget* _login = nullptr;
  QWidget* _busyLayer = nullptr;
  QWidget* _spinner = nullptr;
  PexaLink* _cancelLink = nullptr;
  QWidget* _hintRow = nullptr;
  PexaLink* _uploadLink = nullptr;

  Q_DISABLE_COPY_MOVE(IntegratLoginDialog)
};
