#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "time_picker/time_range.h"

namespace vn::kit {
class OverlayEntry;
}

// Everything the manager needs to show one selector (the name is spelled as the owners know it).
struct PexaTimePickeManageOptions {
  // The popup goes into the overlay of this element: the root navigator's, above every page.
  // None: the overlay of the anchor's window.
  QPointer<QWidget> context;
  // The half of the field that was tapped.
  QPointer<QWidget> anchor;
  TimeSelectorPopupSize size;
  // A copy of the value that half shows.
  TimeValue values;
  std::function<void(TimeValue)> onSelected;
  QString thisMomentText;
  QString confirmText;
};

// Places the one open time selector of the engine in the overlay next to the tapped field half,
// and removes it again: on a press outside it, before either of its buttons reports, or when the
// owner dismisses it. The popup is centred on the anchor horizontally and opens above it when the
// anchor's top edge leaves room for it and a 10-px gap (top at 274 or more), else 10 px below it.
// It is not kept inside the window.
class PexaTimePickerManage final {
 public:
  PexaTimePickerManage() = delete;

  // The four edges of a widget in its window's coordinates.
  struct Edges {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
  };

  // Shows a selector for `options`, replacing the open one.
  static void create(PexaTimePickeManageOptions options);
  // Builds the open selector again at its anchor's place (the owner's content scrolled); nothing
  // when none is open. The selector starts again from the options' value.
  static void refresh();
  // Closes the open selector; nothing when none is open.
  static void dismiss();
  static Edges getWidgetPosition(const QWidget* box);

  // The options of the latest create().
  static const std::optional<PexaTimePickeManageOptions>& manageOptions();
  // The open popup; none when closed.
  static vn::kit::OverlayEntry* overlayEntry();
};
