#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace vn::kit {
class KitHoverTooltip;
class KitInteraction;
}  // namespace vn::kit

// The 32-px icon button of the single-host header and the top bar: a glyph of the app's icon font
// centred on a hover background, with a hover tooltip after its wait.
class SingleDeviceIconButton final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    int glyph = 0;
    int glyphSize = 16;
    // None: the theme's main text colour.
    std::optional<QColor> color;
    QString tooltip;
    int tooltipWaitMs = 500;
    std::function<void()> onTap;
  };
  static constexpr int kSize = 32;

  explicit SingleDeviceIconButton(Options options, QWidget* parent = nullptr);
  ~SingleDeviceIconButton() override;

  const Options& options() const { return _options; }
  vn::kit::KitHoverTooltip* tooltip() const { return _tooltip; }
  bool hovered() const;

  // QWidget
  QSize sizeHint() const override { return {kSize, kSize}; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  Options _options;
  vn::kit::KitInteraction* _interaction = nullptr;
  vn::kit::KitHoverTooltip* _tooltip = nullptr;

  Q_DISABLE_COPY_MOVE(SingleDeviceIconButton)
};
