#pragma once

#include <QtWidgets/QWidget>

#include "checkbox/radio_group.h"

namespace vn::kit {
class KitInteraction;
}

// One option of a RadioGroup: the item box (padding, margin, least width) catching taps on its
// whole area, the radio button in its box, the gap and the label.
class RadioGroupItem final : public QWidget {
  Q_OBJECT

 public:
  RadioGroupItem(RadioGroup* group, RadioOption option);
  ~RadioGroupItem() override;

  const RadioOption& option() const { return _option; }
  bool isChosen() const;
  // Where the radio button's box lies in the item.
  QRectF radioBox() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  QMargins margin() const;
  QMargins padding() const;
  QString text() const;
  QFont labelFont() const;

  RadioGroup* _group;
  RadioOption _option;
  vn::kit::KitInteraction* _interaction = nullptr;

  Q_DISABLE_COPY_MOVE(RadioGroupItem)
};
