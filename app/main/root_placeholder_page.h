#pragma once

#include <QtWidgets/QWidget>

namespace vn::app {

// What the themed main window holds until the root page exists: the page colour of the look in
// effect and, centred, the window's title in the main text colour.
class RootPlaceholderPage final : public QWidget {
  Q_OBJECT

 public:
  explicit RootPlaceholderPage(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Q_DISABLE_COPY_MOVE(RootPlaceholderPage)
};

}  // namespace vn::app
