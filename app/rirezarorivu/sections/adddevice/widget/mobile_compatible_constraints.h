#pragma once

#include <QtWidgets/QWidget>

// Keeps a page body 600 wide in the middle of wide windows: below 900 the body takes the whole
// width, from 900 on it stands centred with equal margins.
class MobileCompatibleConstraints final : public QWidget {
  Q_OBJECT

 public:
  // Takes `child` over.
  explicit MobileCompatibleConstraints(QWidget* child, QWidget* parent = nullptr);
  ~MobileCompatibleConstraints() override;

  QWidget* child() const { return _child; }
  // The margin on each side for an offered width.
  static int margin(int width);

  // QWidget
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* _child;

  Q_DISABLE_COPY_MOVE(MobileCompatibleConstraints)
};
