#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

// The power symbol (an open ring with a bar through its gap), drawn in one colour.
class PowerGlyph final : public QWidget {
  Q_OBJECT

 public:
  PowerGlyph(int size, QColor color, QWidget* parent = nullptr);
  ~PowerGlyph() override;

  QColor color() const { return _color; }
  void setColor(QColor color);

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor _color;

  Q_DISABLE_COPY_MOVE(PowerGlyph)
};
