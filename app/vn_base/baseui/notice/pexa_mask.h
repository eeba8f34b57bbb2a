#pragma once

#include <QtWidgets/QWidget>

#include <functional>

// A dark layer over the whole of its parent (a stacked area) that reports taps to its owner.
class PexaMask final : public QWidget {
  Q_OBJECT

 public:
  PexaMask(std::function<void()> onTap, QWidget* parent);
  ~PexaMask() override;

 protected:
  // QObject
  bool eventFilter(QObject* watched, QEvent* event) override;
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  Q_DISABLE_COPY_MOVE(PexaMask)
};
