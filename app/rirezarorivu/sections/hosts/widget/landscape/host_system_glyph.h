#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

// A host's operating-system glyph of the icon font, `glyphSize` high and centred in its box, in
// one colour. The icon font does not draw every system yet; for those a small screen is drawn in
// its place, so the state colour still shows.
class HostSystemGlyph final : public QWidget {
  Q_OBJECT

 public:
  HostSystemGlyph(int glyph, int glyphSize, int box, QColor color, QWidget* parent = nullptr);
  ~HostSystemGlyph() override;

  int glyph() const { return _glyph; }
  QColor color() const { return _color; }
  void setColor(QColor color);

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  int _glyph;
  int _glyphSize;
  QColor _color;

  Q_DISABLE_COPY_MOVE(HostSystemGlyph)
};
