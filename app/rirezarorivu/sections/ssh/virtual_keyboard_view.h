#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QScrollArea>

#include <functional>

class VirtualKeyboard;
class QHBoxLayout;

// One key of the on-screen row, painted in the row's colours; a toggle that is on is filled in
// the accent colour with a light border.
class VirtualKeyButton final : public QWidget {
  Q_OBJECT

 public:
  VirtualKeyButton(QString label, int width, std::function<void()> onTap, QWidget* parent = nullptr);

  const QString& label() const { return _label; }
  void setOn(bool on);
  bool isOn() const { return _on; }

  // QWidget
 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString _label;
  std::function<void()> _onTap;
  bool _on = false;

  Q_DISABLE_COPY_MOVE(VirtualKeyButton)
};

// The row of terminal keys under the SSH terminal: the toggles, characters, arrows, navigation,
// Space and Enter, separated by thin dividers, scrolling sideways when the window is narrow.
class VirtualKeyboardView final : public QScrollArea {
  Q_OBJECT

 public:
  static constexpr int kKeyHeight = 40;

  explicit VirtualKeyboardView(VirtualKeyboard* keyboard, QWidget* parent = nullptr);

  // The key with this label, or nullptr.
  VirtualKeyButton* key(const QString& label) const;

 private:
  void _refresh();

  QPointer<VirtualKeyboard> _keyboard;
  QWidget* _row = nullptr;

  Q_DISABLE_COPY_MOVE(VirtualKeyboardView)
};
