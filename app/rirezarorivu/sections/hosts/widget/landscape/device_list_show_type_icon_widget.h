#pragma once

#include <QtWidgets/QWidget>

#include <functional>

#include "device_list_view_model.h"

class PexaIconButton;

namespace vn::kit {
class KitHoverTooltip;
}

// The header button that switches the device page between the host table and the single-host
// view. In the table header (`list`) it offers the cards; anywhere else it offers the table back.
class DeviceListShowTypeIconWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSize = 32;
  static constexpr int kGlyphSize = 16;
  static constexpr int kTooltipWaitMs = 500;

  // What the switch reaches outside; each unset hook falls back to the program's own.
  struct Hooks {
    // The device list view model; default: the engine's provider scope (none: the tap only logs
    // and records).
    std::function<DeviceListViewModel*()> viewModel;
    // TrackLog.sendDataAnalysisEvent.
    std::function<void(const QString& page, const QString& action, const QString& value)> track;
  };
  static Hooks& hooks();

  explicit DeviceListShowTypeIconWidget(DeviceListShowType type, QWidget* parent = nullptr);
  ~DeviceListShowTypeIconWidget() override;

  DeviceListShowType type() const { return _type; }
  PexaIconButton* button() const { return _button; }
  QString tooltipText() const;
  // The secondary text colour for `list`, the primary one otherwise.
  QColor glyphColor() const;
  // Whether the glyph is the card view's (for `list`) rather than the table's.
  bool showsCardGlyph() const { return _type == DeviceListShowType::list; }

  // Kept for the single-host header, which calls it after its first frame: no tip is shown.
  void checkShowGuide();

  // QWidget
  QSize sizeHint() const override;

 private:
  void _handleToggleShowType();

  DeviceListShowType _type;
  PexaIconButton* _button = nullptr;
  vn::kit::KitHoverTooltip* _tooltip = nullptr;

  Q_DISABLE_COPY_MOVE(DeviceListShowTypeIconWidget)
};
