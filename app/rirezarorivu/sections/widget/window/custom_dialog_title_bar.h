#pragma once

#include <QtWidgets/QWidget>

class TitleBarButtonsWidget;

// The title bar of dialog-like windows, 52 high: dragging it moves the window; a double click
// does nothing (no maximising); the caller's title row at the left and only the close button at
// the right.
class CustomDialogTitleBar final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 52;

  struct Options {
    // The caller's row of title content; taken over.
    QWidget* title = nullptr;
    // The bar's window as the window shell knows it.
    qint64 windowId = 0;
  };

  explicit CustomDialogTitleBar(Options options, QWidget* parent = nullptr);
  ~CustomDialogTitleBar() override;

  qint64 windowId() const { return _windowId; }
  TitleBarButtonsWidget* buttons() const { return _buttons; }
  QWidget* dragArea() const { return _dragArea; }

 private:
  qint64 _windowId;
  TitleBarButtonsWidget* _buttons = nullptr;
  QWidget* _dragArea = nullptr;

  Q_DISABLE_COPY_MOVE(CustomDialogTitleBar)
};
