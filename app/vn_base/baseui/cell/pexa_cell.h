#pragma once

#include <QtCore/QMargins>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "kit/kit_text_style.h"

class QHBoxLayout;

namespace vn::kit {
class KitInteraction;
}

// One row of a settings-style list: a title with an optional second line, an optional value at
// the right and trailing marks (an arrow, a web-link mark, a badge dot), with its own hover,
// pressed, selected, keyboard-focus and active looks.
//
// A tap or Enter runs onTap; Enter still reaches the enclosing widgets. The focus look (a blue
// border instead of the fill) shows only when the focus came with Tab. The default padding
// follows the window: 8 all round in a landscape window whose shorter side exceeds 600, else 8
// left and right and 11 above and below.
class PexaCell final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString title;
    // Each widget is taken over; each replaces its built part.
    QWidget* titleWidget = nullptr;
    std::optional<KitTextStyle> titleTextStyle;
    QString subtitle;
    std::optional<QString> value;
    QWidget* valueWidget = nullptr;
    QWidget* expendValueWidget = nullptr;
    QWidget* icon = nullptr;
    bool showArrow = false;
    bool rotateArrow = false;
    bool isActive = false;
    bool isWebLink = false;
    bool showBadge = false;
    bool isSelected = false;
    std::optional<QMargins> padding;
    std::optional<QMargins> margin;
    std::function<void()> onTap;
    std::optional<QColor> color;
    std::optional<QColor> hoverColor;
    std::optional<QColor> activeColor;
    std::optional<QColor> selectedColor;
    bool disableHover = false;
    bool hoverOverridesSelected = false;
  };

  explicit PexaCell(Options options, QWidget* parent = nullptr);
  ~PexaCell() override;

  const Options& options() const { return _options; }
  // New parameters from the owner; the hover, pressed and focus flags stay.
  void setOptions(Options options);

  bool hasRightWidget() const;
  QColor bgColor() const;
  QMargins padding() const;
  bool isPcView() const;
  double arrowAngle() const;
  bool isHovered() const;
  bool isPressed() const;
  // Focused, and the focus came with Tab.
  bool isFocusVisible() const;
  // The painted box: the widget less the margin.
  QRect boxRect() const;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void applyPadding();
  void releaseDropped(const Options& old);

  Options _options;
  vn::kit::KitInteraction* _interaction = nullptr;
  QHBoxLayout* _row = nullptr;
  QPointer<QWidget> _window;
  // The parts the cell made itself (the caller's widgets are kept apart).
  QList<QWidget*> _built;

  Q_DISABLE_COPY_MOVE(PexaCell)
};
