#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class QVBoxLayout;
class WakeupDeviceItem;

// Whether the device is on its Wi-Fi network, asked once when the page opens: the network's
// name, or the disconnected state with what to do. Failures show the disconnected state only.
class NetworkCheckWidget final : public QWidget {
  Q_OBJECT

 public:
  NetworkCheckWidget(std::shared_ptr<WakeupDeviceItem> device, std::function<void()> onBack, QWidget* parent = nullptr);

  bool isChecking() const { return _checking; }
  bool isConnected() const { return _connected; }
  const QString& ssid() const { return _ssid; }

 private:
  QCoro::Task<> _load();
  void rebuild();

  std::shared_ptr<WakeupDeviceItem> _device;
  bool _checking = false;
  bool _connected = false;
  QString _ssid;
  QVBoxLayout* _body = nullptr;
};

// The picture in the middle of the check: a Wi-Fi mark in a thin circle, struck through when
// the device is off the network.
class NetworkCheckPicture final : public QWidget {
  Q_OBJECT

 public:
  explicit NetworkCheckPicture(bool connected, QWidget* parent = nullptr);
  bool connected() const { return _connected; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool _connected;
};
