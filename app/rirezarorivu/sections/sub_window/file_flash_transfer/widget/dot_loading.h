#pragma once

#include <QtWidgets/QWidget>

#include <array>

class QVariantAnimation;

// Three pulsing dots, each a quarter second behind the one before, shown while a flash-transfer
// file moves. A dot's delayed first start never runs once the view has gone.
class DotLoading final : public QWidget {
  Q_OBJECT

 public:
  explicit DotLoading(QWidget* parent = nullptr);
  ~DotLoading() override;

  static constexpr int kDotCount = 3;
  static constexpr int kDotSize = 8;
  static constexpr int kDotSpacing = 4;
  // One run from 0 to 1 (and as long back).
  static constexpr int kRunMs = 500;
  static constexpr int kStaggerMs = 250;

  double dotOpacity(int index) const;
  bool isDotRunning(int index) const;
  QSize sizeHint() const override;

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::array<QVariantAnimation*, kDotCount> _animations{};
  std::array<double, kDotCount> _baseOpacity{0.1, 0.0, 0.0};
  bool _scheduled = false;
};
