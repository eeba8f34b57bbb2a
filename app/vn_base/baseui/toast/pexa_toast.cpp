/*
 * Turns the app's two kinds of toast into calls of BaseToast::showToast, which holds the state and
 * the timing. It also gives the width limit that ToastWidget uses when it measures its content.
 */
#include "toast/pexa_toast.h"

#include "toast/base_toast.h"

double PexaToast::customMaxWidth(std::optional<PexaIconData> iconData) {
  // 320 - 48 + 6 = 278, or 254 with a glyph. The 24 taken off equals the 16 of the glyph and the 8
  // of its gap in ToastWidget's card.
  const double width = 320 - 2 * 24 + 6;
  return iconData && !iconData->isNull() ? width - 24 : width;
}

void PexaToast::showToast(QWidget* context, const QString& message, PexaToastOptions options) {
  // A text toast has no completion, so null is passed and nothing is called when it ends.
  BaseToast::showToast(context, options.backgroundColor, nullptr, options.isManualDismiss, options.position,
                       options.textColor, options.width,
                       {.iconColor = options.iconColor,
                        .iconData = options.iconData,
                        .message = message,
                        .milliseconds = 3000,
                        .rootOverlay = options.rootOverlay,
                        .textAlign = options.textAlign,
                        .topPosition = options.topPosition});
}

void PexaToast::showCustomToast(QWidget* context, std::function<QWidget*(QWidget* parent)> content,
                                ToastPosition position, PexaCustomToastOptions options) {
  // The message stays empty because the content takes its place, and rootOverlay keeps its
  // default, the nearest overlay.
  BaseToast::showToast(context, options.backgroundColor, std::move(options.completeCallback),
                       options.isManualDissmiss, position, Qt::white, options.width,
                       {.child = std::move(content), .milliseconds = options.milliseconds});
}
