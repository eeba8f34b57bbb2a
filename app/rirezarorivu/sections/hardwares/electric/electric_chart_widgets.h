#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "chart_web_view.h"

class WakeupDeviceItem;

// The weekly electricity chart inside a statistics card; `index` is the outlet (0 the whole
// device), none for a socket or power strip, whose address then carries no "index".
class ElectricChartWeekWidget final : public ChartWebView {
  Q_OBJECT

 public:
  ElectricChartWeekWidget(std::shared_ptr<WakeupDeviceItem> hardware, std::optional<int> index,
                          QWidget* parent = nullptr);
};

// The detailed electricity chart, filling its page.
class ElectricChartDetailWidget final : public ChartWebView {
  Q_OBJECT

 public:
  ElectricChartDetailWidget(std::shared_ptr<WakeupDeviceItem> hardware, std::optional<int> index,
                            QWidget* parent = nullptr);
};

// The full page of the detailed chart: the navigation bar "Electricity Details" over the chart.
class ElectricStatisticsChartWidget final : public QWidget {
  Q_OBJECT

 public:
  ElectricStatisticsChartWidget(std::function<void()> onBack, std::shared_ptr<WakeupDeviceItem> hardware,
                                std::optional<int> outletIndex, QWidget* parent = nullptr);

  ElectricChartDetailWidget* chart() const { return _chart; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ElectricChartDetailWidget* _chart = nullptr;
};
