#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class CtrlStatusHeaderWidget;

// The folded bar: the newest row drawn over two card outlines that peek out 8 and 16 below it.
// The whole area answers a tap (expand).
class FoldListWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 592;
  static constexpr int kHeight = 66;

  // Takes `row` over.
  FoldListWidget(CtrlStatusHeaderWidget* row, std::function<void()> onTap, QWidget* parent = nullptr);
  ~FoldListWidget() override;

  CtrlStatusHeaderWidget* row() const { return _row; }

 protected:
  // QWidget
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  CtrlStatusHeaderWidget* _row = nullptr;
  std::function<void()> _onTap;

  Q_DISABLE_COPY_MOVE(FoldListWidget)
};
