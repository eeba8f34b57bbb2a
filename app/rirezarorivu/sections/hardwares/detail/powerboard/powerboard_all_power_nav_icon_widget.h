#pragma once

#include <QtCore/QObject>
#include <QtWidgets/QWidget>

#include <functional>

#include "popover/pexa_popover_base.h"

class PexaIconButton;
namespace vn::kit {
class KitHoverTooltip;
}

// The power glyph of a PDU's bar: hovering names both actions, a tap opens the menu to switch
// every outlet on or off. Drawn dimmed and without a tap while a switch of all is running.
class PowerboardAllPowerNavIconWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPowerGlyph = 59059;
  static constexpr int kTooltipWaitMs = 500;

  struct Options {
    bool enabled = true;
    std::function<void()> onAllOn;
    std::function<void()> onAllOff;
    PopMenuPosition position = PopMenuPosition::leftBottom;
  };

  explicit PowerboardAllPowerNavIconWidget(Options options, QWidget* parent = nullptr);

  bool isIconEnabled() const { return _options.enabled; }
  void setIconEnabled(bool enabled);
  PexaIconButton* button() const { return _button; }
  vn::kit::KitHoverTooltip* tooltip() const { return _tooltip; }
  void _showMenu();

 private:
  void rebuild();

  Options _options;
  PexaIconButton* _button = nullptr;
  vn::kit::KitHoverTooltip* _tooltip = nullptr;
};

// Wakes the switch of all outlets when its request answers or its time is up, whichever first.
class PowerboardAllSwitchWait final : public QObject {
  Q_OBJECT

 public:
  bool settledOnce() const { return _settled; }
  void settle() {
    if (_settled) return;
    _settled = true;
    Q_EMIT settled();
  }

 Q_SIGNALS:
  void settled();

 private:
  bool _settled = false;
};
