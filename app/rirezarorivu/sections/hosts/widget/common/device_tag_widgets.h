#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "mixin_flash_transfer.h"

class PexaHoverIconWidget;
class VNHost;

// A small bordered word after a host's name: 10-pixel text at line height 1 in one colour, a
// 1-pixel border of that colour with corners of 4, 4 inside across and 2 down. The colour is read
// from the theme when painting, so a change of the look recolours it.
class DeviceTagLabel : public QWidget {
  Q_OBJECT

 public:
  enum class Role { tag, secondaryText };

  DeviceTagLabel(QString text, Role role, int leftSpace, int fixedHeight = 0, QWidget* parent = nullptr);
  ~DeviceTagLabel() override;

  const QString& text() const { return _text; }
  QColor color() const;

  // QWidget
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  QString _text;
  Role _role;
  int _leftSpace;
  int _fixedHeight;

  Q_DISABLE_COPY_MOVE(DeviceTagLabel)
};

// "This Device" on this PC's row.
class OwnerDeviceTagWidget final : public DeviceTagLabel {
  Q_OBJECT

 public:
  explicit OwnerDeviceTagWidget(QWidget* parent = nullptr);
};

// "Authorized" on a host with a mobile-control grant.
class GrantedDeviceTagWidget final : public DeviceTagLabel {
  Q_OBJECT

 public:
  explicit GrantedDeviceTagWidget(QWidget* parent = nullptr);
};

// A given word in a tag 18 high, in the secondary text colour (the KVM device line, for one).
class DeviceSignWidget final : public DeviceTagLabel {
  Q_OBJECT

 public:
  explicit DeviceSignWidget(QString text, QWidget* parent = nullptr);
};

// The flash-transfer glyph. In a list or the detail panel it only marks an online host; in the
// feature panel's short list it marks the account's flash-transfer host and a tap makes the host
// that host, or no longer.
class FlashTransferIconWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kGlyph = 59258;

  struct Hooks {
    // MixinFlashTransfer.setFlashTransferHost.
    std::function<QCoro::Task<bool>(std::shared_ptr<VNHost>)> setFlashTransferHost;
  };
  static Hooks& hooks();

  FlashTransferIconWidget(std::shared_ptr<VNHost> host, FlashTransferIconShowType type, int padding = 0,
                          QWidget* parent = nullptr);
  ~FlashTransferIconWidget() override;

  bool isActive() const { return _active; }
  PexaHoverIconWidget* icon() const { return _icon; }
  void redraw();

 private:
  void tapped();

  std::shared_ptr<VNHost> _host;
  FlashTransferIconShowType _type;
  int _padding;
  bool _active = false;
  PexaHoverIconWidget* _icon = nullptr;

  Q_DISABLE_COPY_MOVE(FlashTransferIconWidget)
};

// The mobile-grant glyph of a phone or tablet while the account grants mobile devices: lit while
// the device is granted; a tap opens the grant or revoke question.
class MobileGrantIconWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kGlyph = 59259;

  struct Hooks {
    // MixinMobileGrant.hasMobileGrant.
    std::function<bool(const std::shared_ptr<VNHost>&)> hasMobileGrant;
    // MixinMobileGrant.mobileGrant.
    std::function<void(QWidget*, std::shared_ptr<VNHost>)> mobileGrant;
  };
  static Hooks& hooks();

  explicit MobileGrantIconWidget(std::shared_ptr<VNHost> host, QWidget* parent = nullptr);
  ~MobileGrantIconWidget() override;

  PexaHoverIconWidget* icon() const { return _icon; }

 private:
  std::shared_ptr<VNHost> _host;
  PexaHoverIconWidget* _icon = nullptr;

  Q_DISABLE_COPY_MOVE(MobileGrantIconWidget)
};
