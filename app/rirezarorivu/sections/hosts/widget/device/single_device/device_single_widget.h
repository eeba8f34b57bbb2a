#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "extend_screen_controlled.h"
#include "plugin_item.h"
#include "single_device_preview_state.h"

class DeviceListViewModel;
class HostManagerVm;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class SingleDeviceAdWidget;
class SingleDeviceHeaderWidget;
class VNHost;

// What the single-host view listens to: the host to show (an empty host when there is none). A
// new record is made on every notice of the device list, so every notice rebuilds the view.
struct SingleDeviceSelectorModel {
  std::shared_ptr<VNHost> showSingleHost;
};

// The single-host form of the device page: one host in a column of fixed width with an ad slot on
// each side while no side panel is open. The column holds the header, the desktop preview, the
// feature grid, the quick apps and, for hosts with cables, the cable panel. It also starts and
// stops the extended display on the shown host.
class DeviceSingleWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Inputs {
    std::function<void(const std::shared_ptr<VNHost>& host)> switchAction;
    std::function<void()> refreshAction;
    std::function<void(const std::shared_ptr<VNHost>& host)> detailsAction;
    std::function<void()> appListAction;
    bool sidePanelOpen = false;
  };
  static constexpr int kContentWidth = 532;
  static constexpr int kSidePanelContentWidth = 490;
  static constexpr int kAdRoom = 256;
  static constexpr auto kExtendScreenStateType = "singleDevice";

  // The column's width in a view `width` wide.
  static int columnWidth(double width, bool sidePanelOpen);
  // The width of the grid and the quick apps.
  static int fixedContentWidth(bool sidePanelOpen) {
    return sidePanelOpen ? kSidePanelContentWidth : kContentWidth;
  }

  // `hostVm` (may be none) gives the host list's loaded flag.
  DeviceSingleWidget(DeviceListViewModel& devices, HostManagerVm* hostVm, Inputs inputs, QWidget* parent = nullptr);
  ~DeviceSingleWidget() override;

  void setSidePanelOpen(bool open);
  bool sidePanelOpen() const { return _inputs.sidePanelOpen; }

  const std::shared_ptr<SingleDeviceSelectorModel>& selector() const { return _selector; }
  int builds() const { return _builds; }
  // The parts of the last build; none where not shown.
  QWidget* column() const { return _column; }
  SingleDeviceHeaderWidget* header() const { return _header; }
  QWidget* preview() const { return _preview; }
  QWidget* grid() const { return _grid; }
  QWidget* appList() const { return _appList; }
  QWidget* cablePanel() const { return _cables; }
  SingleDeviceAdWidget* leftAd() const { return _leftAd; }
  SingleDeviceAdWidget* rightAd() const { return _rightAd; }
  ExtendScreenLoading* extendScreenLoading() const { return _loading; }
  QScrollArea* scrollArea() const { return _scroll; }
  // The feature items of the last build (given to the grid when it shows).
  const QList<PluginItemModel>& gridItems() const { return _gridItems; }

  // Builds now (a notice builds on the next turn of the loop, once for several notices).
  void rebuild();
  void _clickExtendScreen(const PluginItemModel& item, const std::shared_ptr<VNHost>& host, bool running);
  void _refreshShowHost();
  void _setStateForExtendScreen(const std::function<void()>& action);

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  void scheduleRebuild();
  void buildBody(QVBoxLayout* body, const std::shared_ptr<VNHost>& host);
  void registerExtendScreenHook();
  void applyWidths();

  DeviceListViewModel& _devices;
  HostManagerVm* _hostVm = nullptr;
  Inputs _inputs;
  std::shared_ptr<SingleDeviceSelectorModel> _selector;
  bool _rebuildQueued = false;
  bool _builtLoaded = false;
  int _builds = 0;

  QScrollArea* _scroll = nullptr;
  QPointer<QWidget> _content;
  QPointer<QWidget> _column;
  SingleDeviceHeaderWidget* _header = nullptr;
  QWidget* _preview = nullptr;
  QWidget* _grid = nullptr;
  QWidget* _appList = nullptr;
  QWidget* _cables = nullptr;
  SingleDeviceAdWidget* _leftAd = nullptr;
  SingleDeviceAdWidget* _rightAd = nullptr;
  ExtendScreenLoading* _loading = nullptr;
  QList<PluginItemModel> _gridItems;
  // The preview card's hover and tap guard, kept across rebuilds and host switches.
  std::shared_ptr<SingleDevicePreviewState> _previewState = std::make_shared<SingleDevicePreviewState>();

  Q_DISABLE_COPY_MOVE(DeviceSingleWidget)
};
