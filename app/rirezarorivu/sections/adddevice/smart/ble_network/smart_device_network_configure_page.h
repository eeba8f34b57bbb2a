#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "device_configure_vm.h"
#include "scanned_smart_device.h"

class ConnectingAnimationWidget;
class ConnectingProgressPercentWidget;
class GlyphIcon;
class PexaButton;
class QLineEdit;
class QStackedLayout;
class SmartDeviceConnectSuccessPage;

// The Wi-Fi form: the device's network card, the network row, the password field with its eye,
// the common problems with their help link and the confirm button (enabled only when the view
// model allows connecting, which it never does here).
class _SmartDeviceNetworkConfigurePage final : public QWidget {
  Q_OBJECT

 public:
  _SmartDeviceNetworkConfigurePage(DeviceConfigureVM* vm, bool isH6, QWidget* parent = nullptr);

  QLineEdit* passwordField() const { return _password; }
  PexaButton* confirmButton() const { return _confirm; }
  QWidget* bindWifiRow() const { return _bindRow; }
  QWidget* eyeButton() const { return _eye; }
  QWidget* viewMoreLink() const { return _viewMore; }
  // The address "View more" opens.
  QString viewMoreUrl() const;

 private:
  void rebuild();
  QWidget* buildForm();

  QPointer<DeviceConfigureVM> _vm;
  bool _isH6 = false;
  QStackedLayout* _stack = nullptr;
  QWidget* _loadingView = nullptr;
  QWidget* _form = nullptr;
  QLineEdit* _password = nullptr;
  PexaButton* _confirm = nullptr;
  QWidget* _bindRow = nullptr;
  QWidget* _eye = nullptr;
  GlyphIcon* _eyeGlyph = nullptr;
  QWidget* _viewMore = nullptr;
};

// The connecting view over its blue fade: the animation and, while running, the 25-second
// percentage whose end is the time-out; stopped once the time-out failed it.
class _SmartDeviceConnectingPage final : public QWidget {
  Q_OBJECT

 public:
  static constexpr qint64 kDurationMs = 25000;

  _SmartDeviceConnectingPage(bool isFailed, std::function<void()> onTimeout, QWidget* parent = nullptr);

  bool isFailed() const { return _isFailed; }
  ConnectingAnimationWidget* animation() const { return _animation; }
  ConnectingProgressPercentWidget* percent() const { return _percent; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool _isFailed = false;
  ConnectingAnimationWidget* _animation = nullptr;
  ConnectingProgressPercentWidget* _percent = nullptr;
};

// "/bleNetworkConfigure": binds a Bluetooth-connected socket or power strip to a 2.4 GHz Wi-Fi
// network. Its body follows the view model's status: the form, the connecting view, the success
// page.
class SmartDeviceNetworkConfigurePage final : public QWidget {
  Q_OBJECT

 public:
  SmartDeviceNetworkConfigurePage(const ScannedSmartDevice& device, bool isH6, QWidget* parent = nullptr);
  ~SmartDeviceNetworkConfigurePage() override;

  DeviceConfigureVM* viewModel() const { return _vm; }
  bool isH6() const { return _isH6; }
  _SmartDeviceNetworkConfigurePage* form() const { return _form; }
  _SmartDeviceConnectingPage* connectingPage() const { return _connecting; }
  SmartDeviceConnectSuccessPage* successPage() const { return _success; }

 private:
  void rebuild();

  DeviceConfigureVM* _vm = nullptr;
  bool _isH6 = false;
  QStackedLayout* _stack = nullptr;
  _SmartDeviceNetworkConfigurePage* _form = nullptr;
  _SmartDeviceConnectingPage* _connecting = nullptr;
  SmartDeviceConnectSuccessPage* _success = nullptr;
};
