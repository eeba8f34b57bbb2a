#pragma once

#include <QtWidgets/QWidget>

class QLabel;
class QVBoxLayout;

// Pieces both exception pages share: the transparent strip across the top from which the
// frameless window can still be dragged, and the page's 80 x 80 picture.
class ExceptionDragStrip final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 44;
  explicit ExceptionDragStrip(QWidget* parent);

 protected:
  // QWidget
  void mousePressEvent(QMouseEvent* event) override;
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Q_DISABLE_COPY_MOVE(ExceptionDragStrip)
};

// Starts a page's centred column on the layout's widget: the 80 x 80 picture of "assets/images/"
// (drawn at three times the size) and, under it, the title (16 px, medium weight); the title
// label is returned for its text.
QLabel* startExceptionColumn(QVBoxLayout& layout, const QString& assetName);
