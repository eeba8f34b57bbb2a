#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

namespace vn::kit {
class KitAnimation;
class KitInteraction;
}  // namespace vn::kit

// The arrow at the end of a select input: glyph 0xE645 in a 20 by 40 box that takes taps over all
// of it, turning half a turn counter-clockwise over 300 ms while the menu is open.
class SelectArrow final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kGlyph = 0xE645;
  static constexpr QRgb kColor = 0xFF4E5969;

  explicit SelectArrow(std::function<void()> onTap, QWidget* parent = nullptr);
  ~SelectArrow() override;

  void setOpen(bool open);
  // 0 at rest, 0.5 (half a turn) when open.
  double turns() const;

  // QWidget
  QSize sizeHint() const override { return {20, 40}; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  std::unique_ptr<vn::kit::KitAnimation> _turn;
  vn::kit::KitInteraction* _interaction = nullptr;

  Q_DISABLE_COPY_MOVE(SelectArrow)
};
