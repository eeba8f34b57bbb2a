#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "host_detail_item_view_model.h"
#include "host_kvm_requests.h"

class DeviceEditWidget;
class HostManagerVm;
class QStackedWidget;
class QTabBar;
class QVariantAnimation;
class VNHost;

namespace host_widget_parts {
class GlyphButton;
}

// One host's detail panel beside the host list, or the page "/hostDetailWidget" on a narrow
// window: the "Details" tab and, for a KVM host whose server reports wake-on-LAN support, the
// "Settings" tab with the wake-up MAC address. An editable row opens the device editor, which
// slides in over the panel from the right (side panel) or is pushed as a page (page mode).
class HostDetailWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kRoute = "/hostDetailWidget";
  static constexpr int kEditWidth = 300;
  static constexpr int kSlideMs = 300;
  static constexpr int kNameLength = 30;
  static constexpr int kMacLength = 17;

  struct Options {
    std::shared_ptr<VNHost> host;
    std::function<void()> onClose;
    bool isPushPage = false;
    bool showBackArrow = false;
    // The host list's view model; none: the engine's provider.
    QPointer<HostManagerVm> hostManagerVm;
  };

  // The server questions and the router; each empty member is the real owner's.
  struct Hooks {
    std::function<QCoro::Task<bool>(QString remoteId)> kvmSupportWakeUp;
    std::function<QCoro::Task<bool>(std::shared_ptr<VNHost>, QString mac, OperateMethod method)> macAddress;
    // Pushes `page` under `route` on the router above `context`.
    std::function<void(QWidget* context, QWidget* page, const QString& route)> pushPage;
    std::function<void(QWidget* context)> popPage;
  };
  static Hooks& hooks();

  explicit HostDetailWidget(Options options, QWidget* parent = nullptr);
  ~HostDetailWidget() override;

  // The panel built for another host checks its tabs again.
  void setHost(std::shared_ptr<VNHost> host);
  const std::shared_ptr<VNHost>& host() const { return _options.host; }

  // Tab titles shown now, in order.
  QStringList tabTitles() const;
  int currentTab() const;
  void selectTab(int index);
  QTabBar* tabBar() const { return _tabBar; }
  QWidget* detailsPage() const { return _detailsPage; }
  QWidget* settingsPage() const { return _settingsPage; }
  host_widget_parts::GlyphButton* backButton() const { return _back; }
  // The side panel's edit view and its editor (none until a row was edited).
  QWidget* editView() const { return _editView; }
  DeviceEditWidget* editor() const { return _editor; }
  double slideValue() const { return _slideValue; }
  bool isSliding() const;
  int maxLength() const { return _maxLength; }
  const HostDetailItems& topList() const { return _topList; }
  bool isEditing() const;
  const std::shared_ptr<HostDetailItemViewModel>& selectedDetailItem() const;

  // The row actions of the two tabs.
  void _handleDeviceDetailTab(const HostDetailItemViewModel& row);
  void _handleMacSetupTab(const HostDetailItemViewModel& row);
  // Runs the slide to its end at once (tests and photographs).
  void finishSlide();

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // The page's own colours from the look in effect: it may sit under a parent whose style sheet
  // hands its children the application's light palette.
  void applyLook();
  QCoro::Task<> handleControllerReset(QString remoteId);
  QCoro::Task<bool> reqSupportKvmMacAddress(QString remoteId);
  void initTabController();
  void buildPages();
  void _initListDataIfNeed();
  void openEditor();
  void updateEditor();
  DeviceEditWidget* _getEditWidget(QWidget* parent, std::function<void()> onBack);
  void onSaved(const HostDetailItemViewModel& row);
  void _closeHostDetailEdit();
  void runSlide(bool forward);
  void placeEditView();
  void back();
  HostManagerVm* hostManagerVm() const;
  void setSelected(std::shared_ptr<HostDetailItemViewModel> row);
  void setEditing(bool editing);

  Options _options;
  HostDetailItems _topList;
  int _maxLength = kNameLength;
  QString _remoteId;
  bool _isKvm = false;
  bool _needReset = false;
  bool _isKvmWakeUpSupported = false;
  bool _twoTabs = false;
  // The panel's own copy while no host list view model is reachable.
  std::shared_ptr<HostDetailItemViewModel> _selected;
  bool _editing = false;
  int _checkSerial = 0;
  QTabBar* _tabBar = nullptr;
  QStackedWidget* _stack = nullptr;
  QWidget* _detailsPage = nullptr;
  QWidget* _settingsPage = nullptr;
  host_widget_parts::GlyphButton* _back = nullptr;
  QWidget* _editView = nullptr;
  DeviceEditWidget* _editor = nullptr;
  QPointer<DeviceEditWidget> _pagedEditor;
  QVariantAnimation* _slide = nullptr;
  double _slideValue = 0;
  std::shared_ptr<void> _hostListWatch;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

  Q_DISABLE_COPY_MOVE(HostDetailWidget)
};
