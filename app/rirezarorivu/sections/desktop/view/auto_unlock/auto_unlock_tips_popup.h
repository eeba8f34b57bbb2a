#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

// The bottom tip of a locked remote: one line of white text on the app's blue (lighter under the
// pointer); a tap calls `onTap`. Its host places it at the bottom centre of the remote view.
class AutoUnlockTipsPopup final : public QWidget {
  Q_OBJECT

 public:
  static constexpr QRgb kColor = 0xFF3773F5;
  static constexpr QRgb kHoverColor = 0xFF5991F7;

  AutoUnlockTipsPopup(QString text, std::function<void()> onTap, QWidget* parent = nullptr);

  QString text() const { return _text; }
  bool isHovered() const { return _hovered; }

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QFont textFont() const;

  QString _text;
  std::function<void()> _onTap;
  bool _hovered = false;

  Q_DISABLE_COPY_MOVE(AutoUnlockTipsPopup)
};
