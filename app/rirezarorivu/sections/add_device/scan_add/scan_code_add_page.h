#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

class ListItemButton;
class QStackedLayout;
class ScanCodeAddVm;
class SmartAddAppBar;
class SmartDeviceConnectSuccessPage;

// "/smartSocketScanAdd": a scanned label's device, who holds it, the bind to this account with its
// progress, the name and, for an inactive SIM card, its activation.
class ScanCodeAddPage final : public QWidget {
  Q_OBJECT

 public:
  ScanCodeAddPage(const QString& sn, const QString& imei, const QString& iccid, const QString& plugType,
                  QWidget* parent = nullptr);
  ~ScanCodeAddPage() override;

  ScanCodeAddVm* viewModel() const { return _vm; }
  // The button of the device view or the other-account view; none when the state has none.
  ListItemButton* primaryButton() const { return _primary; }
  // Shown once the device is bound.
  SmartDeviceConnectSuccessPage* successPage() const { return _success; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void _onSmartSocketVmChanged();
  void rebuild();
  void _onPrimaryPressed();
  QCoro::Task<> bind();
  QCoro::Task<> _openActiveSimActivatingPage();
  QCoro::Task<> resetDone();
  QCoro::Task<bool> finishNaming(QString name);
  QWidget* deviceView();
  QWidget* otherAccountView();

  ScanCodeAddVm* _vm = nullptr;
  QStackedLayout* _stack = nullptr;
  QWidget* _main = nullptr;
  SmartAddAppBar* _bar = nullptr;
  QWidget* _content = nullptr;
  QWidget* _shown = nullptr;
  ListItemButton* _primary = nullptr;
  SmartDeviceConnectSuccessPage* _success = nullptr;
  int _shownState = -1;
  bool autoOpenSimDone = false;
};
