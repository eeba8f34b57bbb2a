#pragma once

#include <QtCore/QMargins>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "k_color.h"

class CustomBrivellSwitch;

// Track sizes of the app's switch.
enum class PexaSwitchSizeType { normal, small };

// The app's on/off switch: a pill track with a white thumb on the right when on. A tap reports the
// opposite of `enabled` through onChanged and nothing moves until the owner sets the new value,
// which recolours the track at once and slides the thumb. The track answers the pointer with the
// hover colours when they are given. canToggle false: taps do nothing, disabled colours.
class PexaSwitch final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    bool enabled = false;
    std::function<void(bool)> onChanged;
    bool canToggle = true;
    std::optional<QColor> activeHoverColor;
    std::optional<QColor> disabledActiveColor = KColor::pexablueDisabled();
    std::optional<QColor> inactiveColor = QColor::fromRgba(0xFFC9CDD4);
    std::optional<QColor> inactiveHoverColor;
    std::optional<QColor> disabledInactiveColor = QColor::fromRgba(0xFFF2F3F5);
    PexaSwitchSizeType sizeType = PexaSwitchSizeType::normal;
    std::optional<QMargins> insets;
    std::optional<double> thumbSize;
    std::optional<double> thumbGap;
  };

  // Width and height of a size's track.
  static QSizeF trackSize(PexaSwitchSizeType type);

  explicit PexaSwitch(Options options, QWidget* parent = nullptr);
  ~PexaSwitch() override;

  const Options& options() const { return _options; }
  void setOptions(Options options);
  bool isHovered() const { return _hovered; }
  CustomBrivellSwitch* switchWidget() const { return _switch; }

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();

  Options _options;
  bool _hovered = false;
  CustomBrivellSwitch* _switch = nullptr;

  Q_DISABLE_COPY_MOVE(PexaSwitch)
};
