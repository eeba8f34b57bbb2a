#pragma once

#include <QtCore/QMargins>
#include <QtWidgets/QWidget>

// A section of a host's detail panel: full width on the card colour, corners of radius 6, 8 free
// below, the child inside the given space.
class DeviceDetailSectionWidget final : public QWidget {
  Q_OBJECT

 public:
  // Takes `child` over.
  DeviceDetailSectionWidget(QWidget* child, QMargins padding, QWidget* parent = nullptr);
  ~DeviceDetailSectionWidget() override;

  QWidget* child() const { return _child; }
  QColor cardColor() const;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* _child = nullptr;

  Q_DISABLE_COPY_MOVE(DeviceDetailSectionWidget)
};
