#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QTimer;

namespace vn::kit {
class OverlayEntry;
}

// The question mark after "Unattended Mode": while the pointer rests on it (or on its bubble), a
// bubble above it, at most 294 wide, explains the mode and ends with a link whose action the
// caller gives.
class UnattendedQuestionWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kGlyph = 59096;
  static constexpr int kSize = 16;
  static constexpr int kMaxWidth = 294;
  // How long the bubble waits, after the pointer left, for it to come back to the icon or the bubble.
  static constexpr int kLingerMs = 200;

  explicit UnattendedQuestionWidget(std::function<void()> onLink, QWidget* parent = nullptr);
  ~UnattendedQuestionWidget() override;

  // The bubble while shown.
  QWidget* bubble() const;
  void showBubble();
  void hideBubble();

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;
  // QWidget
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void()> _onLink;
  std::unique_ptr<vn::kit::OverlayEntry> _entry;
  QTimer* _linger = nullptr;
  bool _overBubble = false;
  bool _hovered = false;

  Q_DISABLE_COPY_MOVE(UnattendedQuestionWidget)
};
