#pragma once

#include <QtGui/QColor>

#include <functional>
#include <optional>

#include "icon/pexa_icon_data.h"
#include "toast/toast_widget.h"

// The named values of PexaToast::showToast, with their defaults.
struct PexaToastOptions {
  QColor backgroundColor = QColor(0xFF373739);
  QColor iconColor = Qt::white;
  PexaIconData iconData;
  std::optional<bool> isManualDismiss;
  ToastPosition position = ToastPosition::bottom;
  bool rootOverlay = false;
  std::optional<Qt::Alignment> textAlign;
  QColor textColor = Qt::white;
  std::optional<double> topPosition;
  double width = 320;
};

// The named values of PexaToast::showCustomToast, with their defaults.
struct PexaCustomToastOptions {
  QColor backgroundColor = QColor(0xFF373739);
  std::function<void()> completeCallback;
  std::optional<bool> isManualDissmiss;
  int milliseconds = 3000;
  double width = 320;
};

// The toasts the app shows: a text with an optional glyph for 3 s, or the caller's content.
class PexaToast final {
 public:
  PexaToast() = delete;

  static void showToast(QWidget* context, const QString& message, PexaToastOptions options = {});
  // The content is built as a child of `parent`; its text colour is white.
  static void showCustomToast(QWidget* context, std::function<QWidget*(QWidget* parent)> content,
                              ToastPosition position, PexaCustomToastOptions options = {});
  // The width a toast's text or content may take: 320 less the card's padding plus 6 (278), 24
  // less with a glyph; whatever `width` the toast has.
  static double customMaxWidth(std::optional<PexaIconData> iconData = std::nullopt);
};
