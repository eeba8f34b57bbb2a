#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "icon/pexa_icon_data.h"

namespace vn::kit {
class KitInteraction;
}

// A glyph that lights up blue under the pointer and stays blue while `selected`.
class PexaHoverIconWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    PexaIconData icon;
    double size = 16;
    double padding = 4;
    bool selected = false;
    // At rest; none: role text4.
    std::optional<QColor> color;
    QColor hoverColor = QColor::fromRgba(0xFF3773F5);
    std::function<void()> onTap;
  };

  explicit PexaHoverIconWidget(Options options, QWidget* parent = nullptr);
  ~PexaHoverIconWidget() override;

  void setOptions(Options options);
  bool isHovered() const;
  QColor glyphColor() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  Options _options;
  vn::kit::KitInteraction* _interaction = nullptr;

  Q_DISABLE_COPY_MOVE(PexaHoverIconWidget)
};
