#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QLabel;

// One entry of the flash-transfer window's close menu: its text in a 114-wide box that takes the
// theme's hover colour while the pointer is over it.
class MenuItemWidget final : public QWidget {
  Q_OBJECT

 public:
  MenuItemWidget(QString text, std::function<void()> onTap, QWidget* parent = nullptr);

  bool isHovered() const { return _isHovered; }
  QString text() const;
  QSize sizeHint() const override;

 protected:
  void showEvent(QShowEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* _label = nullptr;
  int _width = 0;
  std::function<void()> _onTap;
  bool _isHovered = false;
};
