#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class FileFlashTransferNotifier;
class PexaIconButton;
class QLabel;

// The top of the flash-transfer window's transfer layout: the product's logo and name on the
// left; on the right the minimise button while a file is moving, and the close button whose
// hover opens the window's close menu.
class FileFlashTransferTitleWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Callbacks {
    std::function<void()> onClose;
    std::function<void()> onMinimize;
    std::function<void()> onCloseEnter;
    std::function<void()> onCloseExit;
  };

  static constexpr int kHeight = 48;
  static constexpr int kMinimizeGlyph = 59073;
  static constexpr int kCloseGlyph = 59262;
  static constexpr int kCloseChoicesGlyph = 59263;

  explicit FileFlashTransferTitleWidget(Callbacks callbacks, QWidget* parent = nullptr);

  // Shows the minimise button as the notifier's `canShowMinimize` says, now and after each change.
  void followNotifier(FileFlashTransferNotifier* notifier);
  void setShowMinimize(bool shown);

  PexaIconButton* minimizeButton() const { return _minimize; }
  QWidget* closeButton() const { return _close; }
  QLabel* titleLabel() const { return _title; }

 private:
  Callbacks _callbacks;
  QLabel* _title = nullptr;
  PexaIconButton* _minimize = nullptr;
  QWidget* _close = nullptr;
};
