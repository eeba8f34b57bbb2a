#pragma once

#include <QtWidgets/QWidget>

// One dot per page under a paged keyboard or list, the current page's dot dark, the others faint.
class RdPageIndicatorWidget final : public QWidget {
  Q_OBJECT

 public:
  RdPageIndicatorWidget(int count, int currentIndex, QWidget* parent = nullptr);
  ~RdPageIndicatorWidget() override;

  void setPage(int count, int currentIndex);
  int count() const { return _count; }
  int currentIndex() const { return _currentIndex; }
  // Where each dot is drawn, in widget coordinates.
  QList<QRectF> dotRects() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  int _count = 0;
  int _currentIndex = 0;

  Q_DISABLE_COPY_MOVE(RdPageIndicatorWidget)
};
