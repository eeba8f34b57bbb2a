#pragma once

#include <QtCore/QList>
#include <QtCore/QMargins>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "kit/kit_state.h"
#include "kit/kit_text_style.h"

// One choice of a RadioGroup; the value shows when there is no label.
struct RadioOption {
  std::optional<QString> label;
  QString value;
  std::optional<QMargins> padding;
  std::optional<QMargins> margin;
};

// Radio buttons for a list of options in a wrapping flow. The group keeps the chosen value
// itself: a tap (also on the chosen option) or setValue from code chooses and reports the value.
class RadioGroup final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    Qt::Orientation direction = Qt::Horizontal;
    QList<RadioOption> options;
    // Chosen at creation only; later changes go through setValue.
    std::optional<QString> initialValue;
    std::optional<QMargins> itemPadding;
    std::optional<QMargins> itemMargin;
    std::function<void(const QString&)> onChanged;
    double scale = 1;
    std::optional<double> minWidth;
    double radioWidth = 20;
    double radioHeight = 20;
    // The radio button's colour by state and choice; none: role primary everywhere.
    std::function<QColor(vn::kit::KitState state, bool chosen)> fillColor;
    // Unset members: role text1 at size 14.
    KitTextStyle textStyle;
    double spacing = 2;
  };

  explicit RadioGroup(Options options, QWidget* parent = nullptr);
  ~RadioGroup() override;

  const Options& options() const { return _options; }
  // The chosen value; empty until something is chosen.
  QString groupValue() const { return _groupValue; }
  // Chooses `value` (no check that it changed) and reports it through onChanged.
  void setValue(const QString& value);
  // The widget of each option, in order.
  QList<QWidget*> items() const { return _items; }

 private:
  Options _options;
  QString _groupValue;
  QList<QWidget*> _items;

  Q_DISABLE_COPY_MOVE(RadioGroup)
};
