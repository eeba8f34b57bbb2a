#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "chart_web_view.h"

class WakeupDeviceItem;

// The small voltage chart of a PDU's voltage-log card. The chart is always that of the whole
// device: `index` is kept but not sent.
class PduVoltageLogThumbnailWidget final : public ChartWebView {
  Q_OBJECT

 public:
  PduVoltageLogThumbnailWidget(std::shared_ptr<WakeupDeviceItem> hardware, int index = 0, QWidget* parent = nullptr);
};

// The full voltage-log page of a PDU: the navigation bar "Total voltage (V)" over the chart.
class PduVoltageLogWidget final : public QWidget {
  Q_OBJECT

 public:
  PduVoltageLogWidget(std::shared_ptr<WakeupDeviceItem> hardware, std::function<void()> onBack,
                      QWidget* parent = nullptr);

  ChartWebView* chart() const { return _chart; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ChartWebView* _chart = nullptr;
};
