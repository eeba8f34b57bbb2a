/*
 * Runs the toasts from one shared state: an overlay entry, a timer and a record holding the
 * completion. showToast ends the current toast, stores the new record, inserts the card and starts
 * the timer. The timer, dismiss() and the next toast end a toast through the same release
 * function. The record, not the card, decides whether a toast counts as showing.
 */
#include "toast/base_toast.h"

#include <memory>

#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "time_source.h"

namespace {

struct ToastRecord {
  bool manualDismiss = false;
  std::function<void()> completion;
};

struct ToastState {
  std::unique_ptr<vn::kit::OverlayEntry> entry;
  std::unique_ptr<vn::toolkit::Timer> timer;
  std::optional<ToastRecord> record;
};

ToastState& toastState() {
  static ToastState value;
  return value;
}

void releaseToast() {
  ToastState& s = toastState();
  if (s.entry) s.entry->remove();
  s.entry.reset();
  // Taken first: the completion may show the next toast.
  std::optional<ToastRecord> record = std::move(s.record);
  // A moved-from optional still holds a value, so without this reset isShowing() would stay true
  // while the completion runs.
  s.record.reset();
  if (record && record->completion) record->completion();
}

}  // namespace

bool BaseToast::isShowing() { return toastState().record.has_value(); }

ToastWidget* BaseToast::toastWidget() {
  const ToastState& s = toastState();
  return s.entry ? qobject_cast<ToastWidget*>(s.entry->widget()) : nullptr;
}

void BaseToast::dismiss() {
  ToastState& s = toastState();
  // The timer goes first, so the ended toast's timeout cannot cut short a toast that its
  // completion shows.
  s.timer.reset();
  if (s.record) releaseToast();
}

void BaseToast::showToast(QWidget* context, const QColor& backgroundColor, std::function<void()> completion,
                          std::optional<bool> manualDismiss, ToastPosition position, const QColor& textColor,
                          std::optional<double> width, BaseToastOptions options) {
  dismiss();
  ToastState& s = toastState();
  s.record = ToastRecord{manualDismiss.value_or(false), std::move(completion)};
  vn::kit::KitOverlay* overlay =
      options.rootOverlay ? vn::kit::KitOverlay::rootOf(context) : vn::kit::KitOverlay::of(context);
  // Without an overlay no card is made and toastWidget() gives null, but the record and the timer
  // still run, so the completion is still called.
  if (overlay != nullptr) {
    ToastWidget::Options look{.message = options.message,
                              .child = options.child,
                              .iconData = options.iconData,
                              .iconColor = options.iconColor,
                              .position = position,
                              .backgroundColor = backgroundColor,
                              .textColor = textColor,
                              .textAlign = options.textAlign,
                              .width = width,
                              .topPosition = options.topPosition};
    // The look is captured by value, because the builder is kept in the entry and outlives this
    // call's arguments.
    s.entry = std::make_unique<vn::kit::OverlayEntry>([look](QWidget* parent) { return new ToastWidget(look, parent); });
    s.entry->setLayout([](const QSize& size, QWidget* card) { return static_cast<ToastWidget*>(card)->cardRect(size); });
    overlay->insert(*s.entry);
  }
  s.timer = vn::toolkit::singleShot(options.milliseconds, [] {
    ToastState& now = toastState();
    now.timer.reset();
    // For a manual toast the timeout changes nothing on screen: the record stays until dismiss()
    // or the next toast.
    if (now.record && !now.record->manualDismiss) releaseToast();
  });
}
