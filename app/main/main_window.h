#pragma once

#include <QtWidgets/QWidget>

namespace vn::app {

// The main window's frame. It is empty until the start-up sequence fills it.
class MainWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);

  static constexpr int kDefaultWidth = 1000;
  static constexpr int kDefaultHeight = 640;

 private:
  Q_DISABLE_COPY_MOVE(MainWindow)
};

}  // namespace vn::app
