#pragma once

#include <QtCore/QCborMap>
#include <QtWidgets/QWidget>

// The root of a notice window whose own screen is not part of this build yet: its key code and
// the facts it was started with, so the window can be seen and told apart.
class BadgePendingPage final : public QWidget {
  Q_OBJECT

 public:
  explicit BadgePendingPage(const QCborMap& argument, QWidget* parent = nullptr);

  // The start facts as shown: window options and the verification code of a hand-over left out.
  static QString factsText(const QCborMap& argument);

 private:
  Q_DISABLE_COPY_MOVE(BadgePendingPage)
};
