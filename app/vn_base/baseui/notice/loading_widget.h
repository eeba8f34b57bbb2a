#pragma once

#include <QtWidgets/QWidget>

#include <memory>

namespace vn::toolkit {
class Timer;
}

// The busy indicator: a 36 by 36 blue ring segment, 2 wide, turning while shown.
class LoadingWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit LoadingWidget(QWidget* parent = nullptr);
  ~LoadingWidget() override;

  bool isSpinning() const { return _ticker != nullptr; }

  // QWidget
  QSize sizeHint() const override { return {36, 36}; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  std::unique_ptr<vn::toolkit::Timer> _ticker;

  Q_DISABLE_COPY_MOVE(LoadingWidget)
};
