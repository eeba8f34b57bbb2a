#pragma once

#include <QtCore/QMargins>
#include <QtCore/QSize>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "kit/kit_paint.h"

namespace vn::kit {
class KitInteraction;
}

// A decorated box whose background, border and shadows change under the pointer (cards, list
// rows, menu entries). A border is drawn only when `hoverBorderColor` is set, and then in every
// state (transparent at rest when no other colour applies), so the content never shifts on hover.
// Shadows of the decoration are never drawn; `hoverShadows` show under the pointer, painted in the
// margin (a widget cannot paint outside itself).
class PexaHoverContainer final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    vn::kit::KitBoxDecoration decoration;
    std::optional<QColor> hoverColor;
    std::optional<QColor> borderColor;
    std::optional<QColor> hoverBorderColor;
    std::optional<QColor> fixedBorderColor;
    std::optional<QList<vn::kit::KitBoxShadow>> hoverShadows;
    // Taken over by the container.
    QWidget* child = nullptr;
    // None: the child fills the box; else it keeps its size hint, placed so.
    std::optional<Qt::Alignment> alignment;
    std::optional<QMargins> padding;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<QSize> minimumSize;
    std::optional<QSize> maximumSize;
    std::optional<QMargins> margin;
    std::function<void()> onTap;
    std::function<void(QEvent*)> onEnter;
    std::function<void(QEvent*)> onExit;
  };

  explicit PexaHoverContainer(Options options, QWidget* parent = nullptr);
  ~PexaHoverContainer() override;

  bool isHovered() const;
  // The box: the widget less `margin`.
  QRect boxRect() const;
  // The border painted now; none when no border is drawn.
  std::optional<QColor> borderNow() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int borderWidth() const;
  QMargins insets() const;

  Options _options;
  vn::kit::KitInteraction* _interaction = nullptr;

  Q_DISABLE_COPY_MOVE(PexaHoverContainer)
};
