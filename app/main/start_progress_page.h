#pragma once

#include <QtCore/QBasicTimer>
#include <QtWidgets/QWidget>

namespace vn::app {

// The plain page the main window shows while its theme mode is not known yet: a centred, turning
// progress ring in the brand blue on the platform's window colour.
class StartProgressPage final : public QWidget {
  Q_OBJECT

 public:
  explicit StartProgressPage(QWidget* parent = nullptr);

  static constexpr int kRingSize = 36;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QBasicTimer _timer;
  int _angle = 0;

  Q_DISABLE_COPY_MOVE(StartProgressPage)
};

}  // namespace vn::app
