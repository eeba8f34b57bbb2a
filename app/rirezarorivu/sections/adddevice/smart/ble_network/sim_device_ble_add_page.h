#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

#include "scanned_smart_device.h"
#include "sim_device_ble_add_vm.h"

class ListItemButton;
class PexaAlertDialog;
class QStackedLayout;
class QVBoxLayout;
class SmartDeviceConnectSuccessPage;

// The failure card of the cellular add: the reason (with its learn-more link for a network
// time-out, else the retry hint) above the device picture; "Cancel" leaves, "Back" retries.
class SimBleAddFailureDialog final : public QWidget {
  Q_OBJECT

 public:
  SimBleAddFailureDialog(std::optional<SimDeviceBindFailReason> reason, const QString& picture, const QString& helpUrl,
                         std::function<void()> onCancel, std::function<void()> onBack, QWidget* parent = nullptr);

  PexaAlertDialog* dialog() const { return _dialog; }

 private:
  PexaAlertDialog* _dialog = nullptr;
};

// What the cellular add page shows of its view model: the connecting view while binding, the
// success page once bound, else the device picture with the SIM notes or the network error and
// the one button that leads on.
class _SimDeviceBleAddView final : public QWidget {
  Q_OBJECT

 public:
  _SimDeviceBleAddView(SimDeviceBleAddVM* vm, const QString& picture, QWidget* parent = nullptr);
  ~_SimDeviceBleAddView() override;

  // The primary button's label for the view model's state now.
  QString primaryLabel() const;
  ListItemButton* primaryButton() const { return _primary; }
  SmartDeviceConnectSuccessPage* successPage() const { return _success; }
  bool failureDialogUp() const { return _dialogUp; }
  // One of "loading", "instruction", "binding", "success".
  QString shownBody() const { return _shownBody; }

  void onPrimaryPressed();

 private:
  void onChanged();
  void rebuild();
  QWidget* instructionBody();
  QWidget* bindingBody();
  QCoro::Task<> openActiveSimList();
  QCoro::Task<> checkNetwork();
  QCoro::Task<> showFailureDialog();
  QCoro::Task<bool> rename(QString name);

  QPointer<SimDeviceBleAddVM> _vm;
  QString _picture;
  QStackedLayout* _stack = nullptr;
  QWidget* _main = nullptr;
  QVBoxLayout* _bodyHolder = nullptr;
  QWidget* _body = nullptr;
  ListItemButton* _primary = nullptr;
  QWidget* _bottom = nullptr;
  SmartDeviceConnectSuccessPage* _success = nullptr;
  QString _shownBody;
  bool _dialogUp = false;
  QPointer<QWidget> _dialogContext;
};

// "/nonWirelessBleConfigure" for a J7: adds it over its SIM card or cable. Owns its view model;
// the Bluetooth link stays open (the connect flow closes it when this page is popped).
class SimDeviceBleAddPage final : public QWidget {
  Q_OBJECT

 public:
  SimDeviceBleAddPage(const ScannedSmartDevice& device, SimBleAddResources resources, QWidget* parent = nullptr);
  ~SimDeviceBleAddPage() override;

  SimDeviceBleAddVM* viewModel() const { return _vm; }
  _SimDeviceBleAddView* view() const { return _view; }

  // The picture shown for a device: its catalogue picture, else the family's own.
  static QString pictureFor(const ScannedSmartDevice& device);

 private:
  SimDeviceBleAddVM* _vm = nullptr;
  _SimDeviceBleAddView* _view = nullptr;
};
