#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class GlyphIcon;
class QLabel;

// The "Collapse" button under the expanded list of two or more controllers: the text with a fold
// icon, highlighted under the pointer.
class FoldButton final : public QWidget {
  Q_OBJECT

 public:
  explicit FoldButton(std::function<void()> onTap, QWidget* parent = nullptr);
  ~FoldButton() override;

  bool isHovered() const { return _hovered; }
  QString text() const;

 protected:
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void restyle();

  std::function<void()> _onTap;
  bool _hovered = false;
  QLabel* _label = nullptr;
  GlyphIcon* _icon = nullptr;

  Q_DISABLE_COPY_MOVE(FoldButton)
};
