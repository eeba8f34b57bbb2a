#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "smart_device_vm.h"

class NotificationBarController;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QVariantAnimation;
class ScanScrollText;
class SmartDeviceListController;

// The smart-hardware list page: the Bluetooth scan header and area over the catalogue's category
// column and model grid.
class _SmartDeviceList final : public QWidget {
  Q_OBJECT

 public:
  _SmartDeviceList(double width, NotificationBarController* bar, SmartDeviceListController* controller,
                   SmartDeviceVM::CatalogLoader loader, QWidget* parent = nullptr);
  ~_SmartDeviceList() override;

  SmartDeviceVM* viewModel() const { return _vm; }
  void setListWidth(double width);
  QScrollArea* grid() const { return _grid; }
  ScanScrollText* scanHint() const { return _hint; }
  QWidget* scanArea() const { return _scanArea; }

  // A model card's tap: the Bluetooth gate, then the bind-method or manual-add page.
  void onManuallyConfigure(const SmartDevice& device);
  void _onCategoryTap(int index);
  void _onNoneDeviceTap();
  void _onConnectDevice(const ScannedSmartDevice& found);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  void sizeGridTail();
  void buildReady();
  void rebuildScanArea();
  void refreshCategories();
  void rebuildGrid();
  void _checkPermission(std::function<void()> action);
  QCoro::Task<void> configure(SmartDevice device);
  void _onAppResumed();

  double _width = 0;
  SmartDeviceVM* _vm = nullptr;
  QStackedWidget* _states = nullptr;
  QWidget* _ready = nullptr;
  ScanScrollText* _hint = nullptr;
  QWidget* _scanArea = nullptr;
  QVBoxLayout* _scanLayout = nullptr;
  QWidget* _scanContent = nullptr;
  int _scanKey = -1;
  QList<QLabel*> _categoryLabels;
  QScrollArea* _grid = nullptr;
  QWidget* _gridTail = nullptr;
  QVariantAnimation* _scrollTo = nullptr;
};

// What the add-device page places in its smart-hardware tab.
class SmartDeviceList final : public QWidget {
  Q_OBJECT

 public:
  SmartDeviceList(NotificationBarController* bar, SmartDeviceListController* controller, QWidget* parent = nullptr,
                  SmartDeviceVM::CatalogLoader loader = {});

  _SmartDeviceList* page() const { return _page; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  _SmartDeviceList* _page = nullptr;
};
