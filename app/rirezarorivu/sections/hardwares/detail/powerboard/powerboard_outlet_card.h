#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "plug_status.h"
#include "wakeup_switch_widget.h"

class VNHost;
class WakeupDeviceItem;

namespace vn::kit {
class KitText;
}

// One outlet of a power strip: its number and dots, its power (PDU), its remark, its switch, the
// host bound to it and its countdown. Holds no state: the page builds it again with new values.
class PowerboardOutletCard final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    qint64 index = 0;
    qint64 outletCount = 0;
    std::shared_ptr<WakeupDeviceItem> device;
    std::optional<PlugSocketStatus> status;
    std::shared_ptr<VNHost> bindedHost;
    std::optional<double> countdownProgress;
    std::function<void()> onEditRemark;
    std::function<void()> onSwitchFinished;
    std::function<void(bool bound)> onBind;
    std::function<void()> onTiming;
    QString countdownText;
    bool isPortrait = false;
    std::optional<WakeupSwitchWidget::Services> switchServices;
  };

  static constexpr QRgb kBrandBlue = 0xFF3773F5;
  static constexpr int kEditGlyph = 59063;

  explicit PowerboardOutletCard(Options options, QWidget* parent = nullptr);

  const Options& options() const { return _options; }
  // The ring moves every second without a rebuild of the card.
  void setCountdownProgress(std::optional<double> progress);
  bool isOn() const { return _options.status && _options.status->status == 1; }
  bool online() const;
  WakeupSwitchWidget* switchWidget() const { return _switch; }
  QWidget* remarkArea() const { return _remarkArea; }
  QWidget* bindField() const { return _bindField; }
  QWidget* countdownField() const { return _countdownField; }
  // The trimmed remark of the outlet, or none.
  static QString remarkOf(const WakeupDeviceItem& device, qint64 index);
  // "12W", or "--" for a missing or negative power.
  static QString powerText(const std::optional<PlugSocketStatus>& status);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildField(const QString& label, const QString& value, std::optional<QColor> valueColor,
                      const QString& name);

  Options _options;
  WakeupSwitchWidget* _switch = nullptr;
  QWidget* _remarkArea = nullptr;
  QWidget* _bindField = nullptr;
  QWidget* _countdownField = nullptr;
};
