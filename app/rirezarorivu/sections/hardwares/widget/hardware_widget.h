#pragma once

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "navigation_view_model.h"

class HardwareAdViewModel;
class HardwareDetailViewModel;
class HardwareDetilWidget;
class HardwareListWidget;
class HardwareViewModel;
class QHBoxLayout;
class WakeupDeviceItem;

// The main window's hardware tab ("/hardware"): the device list, and beside it the selected
// device's detail. It loads the list when the tab is entered unloaded, and takes the route
// arguments "setCurrentGroup" (a tab's name) and "sn" (a device to select).
class HardwareWidget final : public QWidget, public IMainNavigationListener {
  Q_OBJECT

 public:
  HardwareWidget(HardwareViewModel& list, HardwareDetailViewModel& detail, HardwareAdViewModel* ads,
                 QWidget* parent = nullptr);
  ~HardwareWidget() override;
  // Over the engine's view models; none when the scope has none.
  static HardwareWidget* fromProviders(QWidget* parent);

  // IMainNavigationListener
  void callbackMainNavigatioChange(DestinationHandlerType type) override;

  QCoro::Task<> _updateHarwareListData();
  void _handleSelectHardware(const std::shared_ptr<WakeupDeviceItem>& device);
  void _handleCloseDetail();
  void _handlerRouterNavigate(const QVariant& arguments);

  HardwareListWidget* listArea() const { return _listArea; }
  HardwareDetilWidget* detailHost() const { return _detailHost; }
  const std::optional<QString>& routeSn() const { return _routeSn; }
  // The page's background in the theme in effect.
  QColor pageColor() const;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void _rebuildList();
  void _rebuildDetail();

  HardwareViewModel& _list;
  HardwareDetailViewModel& _detail;
  QPointer<HardwareAdViewModel> _ads;
  std::optional<QString> _routeSn;
  QHBoxLayout* _row = nullptr;
  HardwareListWidget* _listArea = nullptr;
  QWidget* _divider = nullptr;
  HardwareDetilWidget* _detailHost = nullptr;
  std::shared_ptr<WakeupDeviceItem> _shownDevice;
  bool _shownOpenedBySn = false;

  Q_DISABLE_COPY_MOVE(HardwareWidget)
};
