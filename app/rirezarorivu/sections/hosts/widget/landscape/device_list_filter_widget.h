#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "device_list_filters.h"

class DeviceListFilterListWidget;
class PexaIconButton;

namespace vn::toolkit {
class Timer;
}

// The header button that opens the filter panel. A tap outside the panel closes it 150 ms later
// unless a date field's calendar was touched meanwhile (the calendar lies outside the panel).
class DeviceListFilterWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSize = 32;
  static constexpr int kPanelWidth = 302;
  static constexpr int kPanelHeight = 386;
  static constexpr int kOpenDelayMs = 200;
  static constexpr int kCloseMs = 150;
  static constexpr int kGuardMs = 250;
  static inline const QString kMenuName = QStringLiteral("deviceListPopMenu");

  struct Options {
    DeviceListFilters filters;
    bool filtersActive = false;
    std::function<void(const DeviceListFilters&)> onApply;
    std::function<void()> onReset;
  };

  explicit DeviceListFilterWidget(Options options, QWidget* parent = nullptr);
  ~DeviceListFilterWidget() override;

  PexaIconButton* button() const { return _button; }
  QColor glyphColor() const;
  bool dateClicked() const { return _dateClicked; }
  // The open panel's content; none while closed.
  DeviceListFilterListWidget* panel() const;
  void openPanel();
  // New inputs from the frame's rebuild; an open panel keeps the value it edits.
  void setFilters(const DeviceListFilters& filters, bool filtersActive);
  // When the panel is open, it starts again from `filters`.
  void refresh(const DeviceListFilters& filters);

  // QWidget
  QSize sizeHint() const override;

 private:
  void tapOutside();
  void dateFieldClicked();

  Options _options;
  PexaIconButton* _button = nullptr;
  QPointer<DeviceListFilterListWidget> _panel;
  bool _dateClicked = false;
  std::unique_ptr<vn::toolkit::Timer> _close;
  std::unique_ptr<vn::toolkit::Timer> _guard;

  Q_DISABLE_COPY_MOVE(DeviceListFilterWidget)
};
