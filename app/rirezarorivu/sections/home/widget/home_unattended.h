#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "destination_handler_type.h"
#include "setup_anchor.h"
#include "verify_method_availability.h"

class QWidget;

// What unattended switching reaches outside the home page: the service link, the binding, the
// network check, the main destinations, the dialogs of the host list and analytics. The defaults
// are the program's own; tests install a recorder.
class HomeUnattendedServices {
 public:
  virtual ~HomeUnattendedServices() = default;

  virtual bool rpcConnected();
  virtual bool isSignedIn();
  // Calls `changed` on every change of the remote-control settings; dropping the handle stops.
  virtual std::shared_ptr<void> onConfigChanged(std::function<void()> changed);
  // CreditAppAuthManager.addBindCallBack: shows now, or once the blocking pages have closed.
  virtual void addBindCallBack(std::function<void()> show);
  virtual bool bindDevicelist();
  // The verification settings of this PC (haveSysPwd, useSystemUser, useCustomPassword, useAppAuth).
  virtual VerifyMethodAvailability verifyMethods();
  // An error code or the success flag.
  virtual QCoro::Task<std::variant<int, bool>> updateBindDeviceList(bool bind, bool clearPasswordData);
  virtual QCoro::Task<bool> isNetworkAvailable();
  virtual void showAddHostFailed(const std::variant<int, bool>& outcome);
  virtual void toast(QWidget* context, const QString& text);
  virtual QCoro::Task<> setNeedAutoBindDeviceSP(bool on);
  // The host list selects this PC's entry when the device page is next shown.
  virtual void selectLocalHostOnDevicePage(QWidget* context);
  virtual DestinationHandlerType currentTab();
  virtual void changeTab(QWidget* context, DestinationHandlerType type, const QVariant& arguments);
  virtual void publishSetupLocation(SetupAnchor anchor);
  virtual QCoro::Task<std::variant<int, bool>> bindClient();
  virtual QCoro::Task<bool> unBindClient();
  // The networking or the port-mapping plug-in is enabled on this PC.
  virtual bool selfPartnerPluginEnabled();
  // The host list's unbind question: none when cancelled, else whether to clear password data.
  virtual QCoro::Task<std::optional<bool>> showUnbindConfirmDialog(QString text, QWidget* context, QString title);
  virtual void track(const QString& page, const QString& action, const QString& value = {});
  // Publishes the sign-in request (LoginRequestEvent, login mode `login`).
  virtual void requestSignIn(QWidget* context);
  // The help page on reaching a PC remotely.
  virtual void openHelpPage();

  static HomeUnattendedServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<HomeUnattendedServices> services);
};

struct UnattendedSwitchOptions {
  bool clearPasswordData = true;
  bool goToList = false;
  bool specialUnattended = false;
};

// Switching unattended mode of this PC (bound to the account's device list with a way of
// verifying access), shared by the home panel, the device list's this-PC row and the settings.
class HomeUnattended final {
 public:
  HomeUnattended() = delete;

  // Not awaited by its callers; its work goes on after it returns.
  static void handleUnattendedSwitch(QWidget* context, bool turnOn, UnattendedSwitchOptions options = {});
  static QCoro::Task<> handleUnattendedSwitchTask(QWidget* context, bool turnOn, UnattendedSwitchOptions options);
  static bool checkRcpStatus();
  static void showRpcAddHostErrorDialog(QWidget* context);
  // No configuration asks for an access password before binding.
  static bool _needsSetAccessPassword() { return false; }

  static QCoro::Task<> _setToDeviceList(QWidget* context, bool turnOn, bool specialUnattended, bool goToList,
                                        bool clearPasswordData);
  static QCoro::Task<> _addToDeviceListSet(QWidget* context, bool turnOn, bool specialUnattended, bool goToList);
  static QCoro::Task<> _navigateToSettingsPage(QWidget* context);

  // Switching off from the settings switch: asks first, then unbinds with the answer.
  static QCoro::Task<> closeUnattendedMode(QWidget* context);
  // The settings switch shows on: bound and some verification method available.
  static bool switchOnState();
  // The home panel's state: signed in, bound and some verification method available.
  static bool isOpenUnattended(bool signedIn);

  // Gives the settings switch (`UnattendedSwitchWidget`) its switching, closing and state.
  static void installSwitchHooks();
};

class UnattendedDialogs final {
 public:
  UnattendedDialogs() = delete;

  static QCoro::Task<> showUnattendedModeNetworkDialog(QWidget* context);
  // The host list is full; true when the user chose to view the device list.
  static QCoro::Task<bool> showUnattendedModeNumLimitDialog(QWidget* context);
  static void navigateToDeviceListPage(QWidget* context);
};
