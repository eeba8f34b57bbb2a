#pragma once

#include <QtWidgets/QWidget>

#include <functional>

// The consent card shown when another program on this PC asks to sign in with this account:
// 360 by 440, a close cross at the top right, a large icon, the title, "Agree" and "Cancel".
// The cross and "Cancel" both refuse; a tap outside does nothing.
class AuthDialog final : public QWidget {
  Q_OBJECT

 public:
  AuthDialog(std::function<void()> onAgree, std::function<void()> onCancel, QWidget* parent = nullptr);

  static constexpr int kWidth = 360;
  static constexpr int kHeight = 440;

  // Over the middle of its parent (or of the screen without one).
  void showCentred();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void()> _onAgree;
  std::function<void()> _onCancel;
};
