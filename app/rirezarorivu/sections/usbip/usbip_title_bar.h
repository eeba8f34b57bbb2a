#pragma once

#include <QtWidgets/QWidget>

class PexaIconButton;
class QLabel;

// The title bar of the USB-over-IP helper's window: the logo and the title, which drag the window,
// then minimise and close. Close is a user's close of the window, so the engine's close handling
// decides what it means (with a redirection up, the window first ends it).
class UsbipTitleBar final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 32;

  explicit UsbipTitleBar(const QString& title, QWidget* parent = nullptr);
  ~UsbipTitleBar() override;

  QLabel* logo() const { return _logo; }
  QLabel* title() const { return _title; }
  PexaIconButton* minimizeButton() const { return _minimize; }
  PexaIconButton* closeButton() const { return _close; }

 private:
  PexaIconButton* captionButton(int glyph, double glyphSize, bool isClose);

  QLabel* _logo = nullptr;
  QLabel* _title = nullptr;
  PexaIconButton* _minimize = nullptr;
  PexaIconButton* _close = nullptr;

  Q_DISABLE_COPY_MOVE(UsbipTitleBar)
};
