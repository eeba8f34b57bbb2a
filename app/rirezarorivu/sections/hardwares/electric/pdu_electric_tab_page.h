#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "plug_records.h"

class HardwareDetailViewModel;
class WakeupDeviceItem;
namespace vn::kit {
class KitText;
}

// The live values one PDU tab shows, read from the detail view model: the device's power,
// current and voltage in whole units, and on an outlet tab that outlet's own power.
struct PduRealtimeValues {
  std::optional<qint64> power;
  std::optional<qint64> current;
  std::optional<qint64> voltage;
  std::optional<qint64> outletPower;

  static PduRealtimeValues from(const HardwareDetailViewModel* detail, qint64 index);
};

// Today's consumption and the live values of one PDU tab; it follows the view model's changes.
class PduOverviewCard final : public QWidget {
  Q_OBJECT

 public:
  PduOverviewCard(qint64 index, std::optional<SmartPlugElectricInfo> todayElectric, HardwareDetailViewModel* detail,
                  QWidget* parent = nullptr);

  void setTodayElectric(std::optional<SmartPlugElectricInfo> today);
  // Label and value of each row, as shown.
  QList<std::pair<QString, QString>> rows() const;
  QString consumption() const;

 private:
  void _rebuild();

  qint64 _index;
  std::optional<SmartPlugElectricInfo> _today;
  QPointer<HardwareDetailViewModel> _detail;
  vn::kit::KitText* _consumption = nullptr;
  QWidget* _rows = nullptr;
  QList<std::pair<QString, QString>> _shownRows;
};

// One tab of a PDU's electricity page: the overview, the voltage-log card (whole device only,
// when the page gives its action) and the electricity-detail card.
class PduElectricTabPage final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::shared_ptr<WakeupDeviceItem> hardware;
    qint64 index = 0;
    std::function<void()> onDetailTap;
    std::function<void()> onVoltageLogTap;
    HardwareDetailViewModel* detail = nullptr;
    // None: the device operation with the whole device's totals and the outlets' records.
    std::function<QCoro::Task<SmartPlugElectricInfo>(QString date, QString sn)> loadTodayAll;
  };

  explicit PduElectricTabPage(Options options, QWidget* parent = nullptr);

  PduOverviewCard* overview() const { return _overview; }
  QWidget* voltageLogCard() const { return _voltageCard; }
  QWidget* detailCard() const { return _detailCard; }
  std::optional<SmartPlugElectricInfo> _todayForOutlet(qint64 index) const;

 private:
  static QCoro::Task<> _loadTodayElectricAll(QPointer<PduElectricTabPage> self);

  Options _options;
  std::optional<SmartPlugElectricInfo> _today;
  PduOverviewCard* _overview = nullptr;
  QWidget* _voltageCard = nullptr;
  QWidget* _detailCard = nullptr;
};
