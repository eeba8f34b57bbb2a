#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

#include "remote_device_receivers.h"
#include "vn_single_point_mgr.h"

namespace vn::toolkit {
class Timer;
}

// What the single-point view model reaches in the window layer and the account. Each hook has a
// default: the client id of the account manager, the cloud-disk process of this PC, the
// service configuration; without a window layer no session window is open, there is nothing to
// abort and no verification page (the claim that needs one fails).
struct SinglePointModelServices {
  std::function<QString()> clientId;
  std::function<QCoro::Task<bool>()> hasPluginConnectWindow;
  std::function<void()> abortChannel;
  // Pushes "/authverify" over `context` and yields the page's result.
  std::function<QCoro::Task<bool>(QWidget* context)> showVerificationPage;
  // Stops the cloud disk of key "remote" + client id; yields whether it was open.
  std::function<QCoro::Task<bool>(QString key)> closeCloudDisk;
  std::function<void(QString key, QString section, QString value)> setConfigToService;

  static SinglePointModelServices& get();
  static void reset();
};

// The app-wide mirror of the account's single-point state for the screens: it runs the check
// every "connect" action makes before it opens a session window, and reacts to the two pushed
// messages that move the switch. Made once by the provider registry; UI thread only.
class SinglePointMgrModel final : public QObject {
  Q_OBJECT

 public:
  explicit SinglePointMgrModel(QObject* parent = nullptr);
  ~SinglePointMgrModel() override;

  bool isOpen() const { return _isOpen; }
  const QString& pcName() const { return _pcName; }
  bool showGrantview() const { return _showGrantview; }
  int grantViewIndex() const { return _grantViewIndex; }
  bool isShowingDialog() const { return _isShowingDialog; }

  void setIsOpen(bool value);
  // True one second later (nothing cancels it).
  void setIsOpenDelay();
  void setShowGrantview(bool value, int index = 0);

  // True when the caller may open its session window; `callback` runs exactly then. A page that
  // is gone (`context` null) passes as well. `apiRequest` does not change the outcome.
  QCoro::Task<bool> singleStatusConnectCheck(QWidget* context, std::function<void()> callback = {},
                                             bool apiRequest = false);
  void singlePointMgrStatusDidChanged();
  // Back to holding the switch, without notification (sign-in, sign-out, account switch).
  void reset();
  void dispose();

  void forceAbortChannel();
  void cloudStorageProcess();

  // The pushed messages, as the push channel hands them over.
  void handleSwitch(const RemoteListSwitchMessage& message);
  void handleGrant(const RemoteListSwitchMessage& message);

 Q_SIGNALS:
  void changed();

 private:
  QCoro::Task<bool> _processGrantedStatus(QPointer<QWidget> context);
  void _updateModelFromSingleStatus();
  QCoro::Task<> _forceAbortChannel();
  QCoro::Task<> _cloudStorageProcess();

  class Listener;
  bool _isOpen = true;
  QString _pcName;
  bool _showGrantview = false;
  int _grantViewIndex = 0;
  bool _isShowingDialog = false;
  std::shared_ptr<Listener> _listener;
  std::vector<std::unique_ptr<vn::toolkit::Timer>> _delays;
};
