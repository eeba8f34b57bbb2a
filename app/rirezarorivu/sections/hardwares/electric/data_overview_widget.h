#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "plug_records.h"
#include "time_source.h"

class AppLocalizations;
class HardwareDetailViewModel;
class QVBoxLayout;
class WakeupDeviceItem;
namespace vn::kit {
class KitText;
}

// Today's consumption and the live readings of one socket, power strip or PDU. The readings are
// fetched at once and every 10 seconds while the overview exists, and today's statistics once; both
// are stored on the detail view model, and the rows are rebuilt from it after each of these
// fetches (the overview does not listen to the view model otherwise).
class DataOverviewWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Services {
    std::function<QCoro::Task<PlugElectricInfo>(QString sn)> getPlugElectric;
    std::function<QCoro::Task<SmartPlugElectricInfo>(QString date, QString sn)> getSmartPlugElectric;
  };
  static Services defaultServices();

  struct Row {
    QString label;
    QString value;
  };

  static constexpr int kRefreshIntervalMs = 10000;

  DataOverviewWidget(std::shared_ptr<WakeupDeviceItem> hardware, HardwareDetailViewModel* detail,
                     Services services = defaultServices(), QWidget* parent = nullptr);
  ~DataOverviewWidget() override;

  // Another device (by device id) fetches both again and restarts the timer.
  void setHardware(std::shared_ptr<WakeupDeviceItem> hardware);

  // The consumption in kWh, always with a decimal point: 0.0 without statistics, 1.23, 100.0.
  static QString consumptionText(const std::optional<SmartPlugElectricInfo>& today);
  static QList<Row> rowsFor(const WakeupDeviceItem& device, const std::optional<PlugElectricInfo>& electric,
                            const std::optional<SmartPlugElectricInfo>& today, const AppLocalizations& texts);

  QString consumptionShown() const;
  QList<Row> rowsShown() const { return _rowsShown; }
  bool refreshing() const { return _timer && _timer->isActive(); }

 private:
  void _getData();
  void _startRefreshTimer();
  void _stopRefreshTimer();
  void _rebuild();
  static QCoro::Task<> _getPlugElectric(QPointer<DataOverviewWidget> self);
  static QCoro::Task<> _getTodayElectric(QPointer<DataOverviewWidget> self);

  std::shared_ptr<WakeupDeviceItem> _hardware;
  QPointer<HardwareDetailViewModel> _detail;
  Services _services;
  std::unique_ptr<vn::toolkit::Timer> _timer;
  vn::kit::KitText* _consumption = nullptr;
  QWidget* _stats = nullptr;
  QVBoxLayout* _column = nullptr;
  QList<Row> _rowsShown;
};
