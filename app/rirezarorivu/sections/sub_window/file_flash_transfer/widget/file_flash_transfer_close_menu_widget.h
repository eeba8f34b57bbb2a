#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class MenuItemWidget;

// The menu under the flash-transfer window's close button: close once, or never show the window
// again. The window feeds pointer entry and exit into its menu visibility.
class FileFlashTransferCloseMenuWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Callbacks {
    std::function<void()> onPointerEnter;
    std::function<void()> onPointerExit;
    std::function<void()> onCloseThisWindow;
    std::function<void()> onNoLongerTrigger;
  };

  explicit FileFlashTransferCloseMenuWidget(Callbacks callbacks, QWidget* parent = nullptr);

  QList<MenuItemWidget*> items() const;
  // The box inside the shadow margin.
  QRect menuRect() const;

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  Callbacks _callbacks;
};
