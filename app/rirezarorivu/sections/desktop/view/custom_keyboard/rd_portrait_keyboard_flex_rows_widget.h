#pragma once

#include <QtCore/QList>
#include <QtCore/QMargins>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>
#include <utility>

#include "rd_keyboard_key_button_model.h"

// A page of key rows filling its space: the rows share the height and each row's slots its
// width, in integer shares of round(weight / total x 1000). A row without heights weighs 1; a key
// without a width and a gap weigh 0, and when no slot of a row has a width every slot (gaps too)
// is equally wide.
class RdPortraitKeyboardFlexRowsWidget final : public QWidget {
  Q_OBJECT

 public:
  using KeyBuilder = std::function<QWidget*(QWidget* parent, const RdKeyboardKeyButtonModel& key)>;

  struct Options {
    QList<RdKeyboardRowModel> rows;
    KeyBuilder keyBuilder;
    QMargins rowMargin = QMargins(0, 2, 0, 2);
  };

  // The integer shares of `weights`; 1000 each when their total is not above 0.
  static QList<int> shares(const QList<double>& weights);
  // Splits `length` from `start` at the running sums of `parts`, so the pieces add up exactly; the
  // landscape keyboard lays its rows and keys out the same way.
  static QList<std::pair<int, int>> spans(int start, int length, const QList<int>& parts);

  explicit RdPortraitKeyboardFlexRowsWidget(Options options, QWidget* parent = nullptr);
  ~RdPortraitKeyboardFlexRowsWidget() override;

  // The widget drawing each slot, row by row; none for a gap.
  const QList<QList<QWidget*>>& slotWidgets() const { return _slots; }

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place();

  Options _options;
  QList<QList<QWidget*>> _slots;

  Q_DISABLE_COPY_MOVE(RdPortraitKeyboardFlexRowsWidget)
};
