#pragma once

#include <QtWidgets/QWidget>

class QLabel;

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

// An asset picture of "assets/images/" (drawn at three times the size), shown at 80 x 80.
QLabel* exceptionPicture(const QString& assetName, QWidget* parent);
// The page's title: 16 px, medium weight, main text colour.
QLabel* exceptionTitle(QWidget* parent);
