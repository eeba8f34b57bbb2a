#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>

class QVariantAnimation;

// The full-window question shown the first time a host with several screens is displayed: one
// screen per window, or every screen in a window of its own. `onSelect(true)` is the split choice.
class RdSplitScreenGuideWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr QRgb kHoverBorder = 0xFF3773F5;
  static constexpr QRgb kIdleBorder = 0xFF484849;
  static constexpr int kCardWidth = 200;
  static constexpr int kCardHeight = 169;

  explicit RdSplitScreenGuideWidget(std::function<void(bool isSplit)> onSelect, QWidget* parent = nullptr);
  ~RdSplitScreenGuideWidget() override;

  // The card under the mouse: 0 single, 1 split, -1 none.
  int hoverIndex() const { return _hoverIndex; }
  QWidget* card(int index) const;
  // The border colour a card shows now.
  QColor cardBorder(int index) const;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  class Card;
  void setHoverIndex(int index);

  std::function<void(bool)> _onSelect;
  Card* _cards[2] = {nullptr, nullptr};
  int _hoverIndex = -1;

  Q_DISABLE_COPY_MOVE(RdSplitScreenGuideWidget)
};
