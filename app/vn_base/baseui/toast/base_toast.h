#pragma once

#include <QtGui/QColor>

#include <functional>
#include <optional>

#include "icon/pexa_icon_data.h"
#include "toast/toast_widget.h"

// The named values of BaseToast::showToast.
struct BaseToastOptions {
  std::function<QWidget*(QWidget* parent)> child;
  QColor iconColor = Qt::white;
  PexaIconData iconData;
  QString message;
  int milliseconds = 3000;
  // The window's root overlay instead of the nearest one (above nested page hosts).
  bool rootOverlay = false;
  std::optional<Qt::Alignment> textAlign;
  std::optional<double> topPosition;
};

// The one toast of the engine. A new toast replaces the one on screen at once (whose completion
// runs first); a toast ends by its timer unless it waits for a manual dismiss, by dismiss(), or by
// the next toast, and its completion runs once in each case.
class BaseToast final {
 public:
  BaseToast() = delete;

  static void showToast(QWidget* context, const QColor& backgroundColor, std::function<void()> completion,
                        std::optional<bool> manualDismiss, ToastPosition position, const QColor& textColor,
                        std::optional<double> width, BaseToastOptions options = {});
  // Removes the toast on screen now; nothing when there is none.
  static void dismiss();
  static bool isShowing();
  // The card on screen.
  static ToastWidget* toastWidget();
};
