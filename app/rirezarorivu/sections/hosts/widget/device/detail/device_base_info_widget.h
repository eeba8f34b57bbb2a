#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QLabel;
class VNHost;

// The two-line header of the single-host view: the name with the KVM tag and the grant and
// flash-transfer icons, then the system glyph (green while online) and the remark, or the network
// IP of a W7 host.
class DeviceBaseInfoWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Hooks {
    // PluginViewModelExtension.getPexaW7Ip; default: the host's IP.
    std::function<QString(const VNHost&)> pexaW7Ip;
  };
  static Hooks& hooks();

  explicit DeviceBaseInfoWidget(std::shared_ptr<VNHost> host, QWidget* parent = nullptr);
  ~DeviceBaseInfoWidget() override;

  QLabel* nameLabel() const { return _name; }
  QLabel* secondLine() const { return _second; }
  // Invalid without a system glyph (a partner-ID host).
  QColor systemGlyphColor() const;

 private:
  std::shared_ptr<VNHost> _host;
  QLabel* _name = nullptr;
  QLabel* _second = nullptr;
  QWidget* _glyph = nullptr;

  Q_DISABLE_COPY_MOVE(DeviceBaseInfoWidget)
};
