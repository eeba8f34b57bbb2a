#pragma once

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <memory>

#include <qcoro/qcorotask.h>

#include "device_handle_type.h"
#include "device_list_secondtap_menu_item_model.h"
#include "host_manager_vm.h"
#include "plugin_type.h"
#include "system_type.h"

class QWidget;
class VNHost;

QString toString(DeviceHandleType type);

// The parts of the device page that opening a host reaches: its context for dialogs, the host
// list view model, the side panels and the feature panel. The device page implements it.
class IDeviceOpenPage {
 public:
  virtual ~IDeviceOpenPage() = default;
  // None once the page is gone.
  virtual QWidget* pageContext() = 0;
  virtual HostManagerVm& hostManagerVm() = 0;
  // Opens a side panel (notifying) and records the detail event: the page's
  // _showListExpandInfo.
  virtual void showListExpandInfo(DrawerNames drawer);
  // Queues, for after the current frame, a reload of the host's details in the feature panel
  // (when there is one). Throws when it cannot be queued.
  virtual void reloadFeaturePanelAfterFrame(std::shared_ptr<VNHost> host) = 0;
  // Closes the side panel and clears the selection and the second-tap host: the page's
  // _hideListExpandInfo.
  virtual void hideListExpandInfo();
  // Makes the host's name row (`nameRow`) or description row the row the edit panel edits; the
  // rows are the detail panel's, so the page fills this in.
  virtual void setHostDetailItem(const std::shared_ptr<VNHost>& host, bool nameRow);
};

// What the checks before a session reach in other subsystems: this device's ID, the platform and
// feature support, the search engine's partner-ID lookup, the single-point check, the session
// window opener and the console. The defaults reach the landed home information, search
// provider, single-point model and opener.
class DeviceOpenServices {
 public:
  virtual ~DeviceOpenServices() = default;

  // This device's ID; "••• ••• •••" while it has none.
  virtual QString ownFastcode();
  virtual bool checkPlatforms(SystemType platform);
  virtual bool checkPlugin(PluginType type);
  virtual std::shared_ptr<VNHost> hostByFastcode(const QString& fastcode);
  virtual QCoro::Task<bool> singlePointCheck(QWidget* context);
  virtual void openPluginConnectPage(std::shared_ptr<VNHost> host, PluginType type);
  virtual void showConnectSelfAlert(QWidget* context);
  // A line on the console, not in the log file.
  virtual void consolePrint(const QString& line);

  static DeviceOpenServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<DeviceOpenServices> services);
};

// The device page's dispatcher of taps, double-clicks and feature picks on a host: it opens the
// host's feature panel, or runs the checks before a session and asks the opener for a session
// window. Each tap starts one flow of its own; the flows keep no state.
class DeviceWidgetOpen final {
 public:
  explicit DeviceWidgetOpen(IDeviceOpenPage& page) : _page(page) {}
  // Flows still running stop at their next step.
  ~DeviceWidgetOpen() { *_alive = false; }
  Q_DISABLE_COPY_MOVE(DeviceWidgetOpen)

  // ExtensionOpenOnDeviceWidget (extension_open_on_device_widget.cpp)
  void _handleTapEvent(const std::shared_ptr<VNHost>& host, DeviceHandleType type, bool isSearchResult = false);
  void _handDoubleTap(const std::shared_ptr<VNHost>& host);
  QCoro::Task<> _handleControl(std::shared_ptr<VNHost> host);
  QCoro::Task<> _handleFile(std::shared_ptr<VNHost> host);
  QCoro::Task<> _handleDetail(std::shared_ptr<VNHost> host, bool isSearchResult);
  bool _isConnectToSelf(const std::shared_ptr<VNHost>& host);
  bool checkPlatforms(const std::shared_ptr<VNHost>& host);
  bool checkPlugin(PluginType type);
  QCoro::Task<bool> _checkMobileGrant(std::shared_ptr<VNHost> host, PluginType type);

  // ExtensionSecondTapOnDeviceWidget (extension_second_tap_on_device_widget.cpp): a right click
  // on a host row opens its menu at `globalPosition`; an open edit or detail panel follows the
  // newly right-clicked host.
  void _handSecondTapEvent(const std::shared_ptr<VNHost>& host, QPoint globalPosition);
  void _handleHostEdit(const std::shared_ptr<VNHost>& host, DeviceListSecondtapMenuType menuType);
  void _openHostDetail();

 private:
  IDeviceOpenPage& _page;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
