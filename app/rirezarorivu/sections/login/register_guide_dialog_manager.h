#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

// Shows the registration guide to a visitor who is not signed in: one guide at a time, over the
// main window brought to the front.
class RegisterGuideDialogManager final {
 public:
  struct Host {
    // Brings the main window to the front.
    std::function<void()> bringToFront;
    // The mounted root the dialog opens over; null while there is none.
    std::function<QWidget*()> rootContext;
    // Opens the modal guide over `root`; `onClosed` runs when it closes.
    std::function<void(QWidget* root, std::function<void()> onClosed)> openGuide;
  };

  static RegisterGuideDialogManager& share();

  // Until the web views land the guide has no page to show: the default host only brings the
  // window forward and logs.
  void setHost(Host host);
  void showWebviewDialog();
  bool isShowing() const { return _isShowing; }
  // Forgets a guide that is still marked showing (tests).
  void resetForTest();

 private:
  RegisterGuideDialogManager();

  Host _host;
  bool _isShowing = false;
};
