#pragma once

#include <QtWidgets/QWidget>

#include <functional>

namespace vn::kit {
class KitInteraction;
class KitHoverTooltip;
}

// The "Classic" switch of the top bar, leading back to the classic client: its text and an arrow,
// both in the highlight colour while the pointer is over it.
class NewVornicOnOff final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 56;
  static constexpr int kHeight = 32;
  static constexpr int kGlyph = 58969;

  explicit NewVornicOnOff(std::function<void()> onTap, QWidget* parent = nullptr);
  ~NewVornicOnOff() override;

  bool isHovered() const;
  QString text() const;

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void()> _onTap;
  vn::kit::KitInteraction* _interaction = nullptr;
  vn::kit::KitHoverTooltip* _tooltip = nullptr;

  Q_DISABLE_COPY_MOVE(NewVornicOnOff)
};
