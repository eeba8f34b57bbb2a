#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class PexaButton;

// The content of the group toggle's one-time guide: an information glyph with the hint, and a
// small confirm button at the bottom right.
class GroupToggleTipsWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit GroupToggleTipsWidget(std::function<void()> onConfirm, QWidget* parent = nullptr);
  ~GroupToggleTipsWidget() override;

  PexaButton* confirmButton() const { return _confirm; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  PexaButton* _confirm = nullptr;

  Q_DISABLE_COPY_MOVE(GroupToggleTipsWidget)
};
