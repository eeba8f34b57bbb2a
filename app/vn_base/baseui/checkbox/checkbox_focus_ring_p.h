#pragma once

#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

namespace vn::kit {

// The keyboard focus ring of a checkbox: one pixel outside the checkbox's own edge, so that the
// checkbox keeps the size of its box and label. A widget cannot paint outside itself, so the ring
// is a sibling in the checkbox's parent that follows the checkbox's place, takes no input and
// paints only the ring.
class CheckboxFocusRing final : public QWidget {
 public:
  static constexpr int kWidth = 1;

  CheckboxFocusRing(QWidget* owner, double radius);
  ~CheckboxFocusRing() override;

  void setShown(bool shown, const QColor& color);

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  void follow();

  QPointer<QWidget> _owner;
  double _radius = 0;
  bool _shown = false;
  QColor _color;

  Q_DISABLE_COPY_MOVE(CheckboxFocusRing)
};

}  // namespace vn::kit
