#pragma once

#include <QtWidgets/QWidget>

// The standard frame of popover content: `width` wide, as high as its content, on the popover
// colour with a light border, rounded corners and a soft shadow (painted by the overlay entry that
// shows it, outside the frame). The frame takes `child` over.
class PexaPopoverContainer final : public QWidget {
  Q_OBJECT

 public:
  PexaPopoverContainer(double width, QWidget* child, QWidget* parent = nullptr);
  ~PexaPopoverContainer() override;

  QWidget* child() const { return _child; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void declareShadows();

  QWidget* _child = nullptr;

  Q_DISABLE_COPY_MOVE(PexaPopoverContainer)
};
