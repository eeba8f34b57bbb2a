#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class DetailOperateListWidget;

// The bar at the bottom of a portrait power-strip page: the electricity, electric log,
// temperature and humidity and log query entries, each only when its flag is set.
class PowerboardBottomToolbar final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kElectricGlyph = 59323;
  static constexpr int kElectricLogGlyph = 59321;
  // The temperature and humidity glyph of this app's icon font.
  static constexpr int kTempHumidityGlyph = 0xF0A6;
  static constexpr int kLogQueryGlyph = 59321;
  static constexpr int kHeight = 60;

  struct Options {
    bool showElectricCensus = false;
    bool showElectricLog = false;
    bool showTemperatureHumidity = false;
    bool showLogQuery = false;
    std::function<void()> onElectricCensus;
    std::function<void()> onElectricLog;
    std::function<void()> onTemperatureHumidity;
    std::function<void()> onLogQuery;
  };

  explicit PowerboardBottomToolbar(Options options, QWidget* parent = nullptr);

  DetailOperateListWidget* list() const { return _list; }
  QStringList labels() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  DetailOperateListWidget* _list = nullptr;
};
