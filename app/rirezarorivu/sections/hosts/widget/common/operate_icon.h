#pragma once

#include <QtWidgets/QWidget>

#include <functional>

// A glyph button of the host row's operation cell: 36 by 36, the glyph at 15 in the middle, blue
// under the pointer. The whole box takes the tap, its transparent parts too.
class OperateIcon final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBox = 36;
  static constexpr int kGlyphSize = 15;

  OperateIcon(int glyph, QString tooltip, std::function<void()> onTap, QWidget* parent = nullptr);
  ~OperateIcon() override;

  int glyph() const { return _glyph; }
  bool isHovered() const { return _hovered; }
  QColor glyphColor() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int _glyph = 0;
  std::function<void()> _onTap;
  bool _hovered = false;

  Q_DISABLE_COPY_MOVE(OperateIcon)
};
