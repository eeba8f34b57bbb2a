#pragma once

#include <QtWidgets/QWidget>

class QLabel;
class QFrame;

// The page for a network or connection error: the picture, the title and a framed box with the
// possible reasons. The network-settings button belongs to the portrait layout, which the
// desktop frames never use.
class NetworkConnectWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit NetworkConnectWidget(QWidget* parent = nullptr);

  QLabel* title() const { return _title; }
  QFrame* reasonsBox() const { return _box; }

 protected:
  // QWidget
  void changeEvent(QEvent* event) override;

 private:
  void retranslate();
  void restyle();

  QLabel* _title = nullptr;
  QFrame* _box = nullptr;
  QLabel* _heading = nullptr;
  QLabel* _tips = nullptr;

  Q_DISABLE_COPY_MOVE(NetworkConnectWidget)
};
