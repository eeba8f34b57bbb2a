#pragma once

#include <QtWidgets/QWidget>

#include <functional>

#include "bubble_menu_data.h"

class QScrollArea;
class BubbleMenuItem;

// The side sheet of a touch layout: every toolbar item with its own controls on black at 70 %
// over a strong blur of what lies beneath, along the right edge, or along the bottom on an
// upright phone (`isColumn`).
class BubbleSubMenuMobileDesktop final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSideWidth = 320;
  static constexpr int kBottomHeight = 422;
  static constexpr double kBlurSigma = 80;

  BubbleSubMenuMobileDesktop(BubbleMenuData menuData, std::function<void()> closeMenu, bool isColumn,
                             QWidget* parent = nullptr);
  ~BubbleSubMenuMobileDesktop() override;

  bool isColumn() const { return _isColumn; }
  // The sheet's size for a window of `window` (the data's screen size when it has one).
  QSize sheetSize(const QSize& window) const;
  QList<BubbleMenuItem*> items() const;
  QScrollArea* scrollArea() const { return _scroll; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  BubbleMenuData _menuData;
  bool _isColumn;
  QScrollArea* _scroll = nullptr;
  QWidget* _column = nullptr;

  Q_DISABLE_COPY_MOVE(BubbleSubMenuMobileDesktop)
};
