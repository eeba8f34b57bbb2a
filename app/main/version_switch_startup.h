#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

namespace vn::app {

// The classic switch's feedback page, pushed over the current page as a page that does not hide
// what lies below; true when it returns true (the user goes on to the classic client).
QCoro::Task<bool> pushFeedbackPage(QWidget* context);

// Wires the switch to the classic client and the version closure into the main window: the
// feedback route, the top bar's switch, the sub-window's switch request, the closure messages and
// the narrow frame. Called once at start-up, before the first page.
void installVersionSwitchServices();

}  // namespace vn::app
