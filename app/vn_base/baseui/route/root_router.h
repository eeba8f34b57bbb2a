#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QColor>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace vn::kit {

// A dialog page as the kit's components ask the root router for one.
struct DialogPageRequest {
  // Builds the dialog's card as a child of the page; the page centres it.
  std::function<QWidget*(QWidget* page)> builder;
  // The barrier under the card; a press on it pops the page with no result when dismissible.
  QColor barrierColor = Qt::transparent;
  bool barrierDismissible = true;
  // The top strip the barrier leaves to the window (a title bar).
  int barrierTopInset = 0;
  QString name = QStringLiteral("/dialog");
  // Refused while the router's open lock is held; takes the lock for 300 ms otherwise.
  bool useLock = true;
};

// What the kit relies on of a window's root router: the push-and-pop contract of its root
// delegate. The window framework's router implements it for every window it runs; tests use a
// small router of their own with the same contract.
//
// - context(): the element of the current root navigator, the widget whose overlay lies above
//   every page; none while the navigator is not shown.
// - showDialog(): pushes a dialog page on the current stack. The task ends with the value the page
//   is popped with, with none (an invalid QVariant) when it is popped without one (a barrier
//   press), and at once with none when the open lock refuses the push.
// - pop(): on the delegate chosen for `context`, removes the top page and ends its task with
//   `result`; nothing when the stack holds one page or none, or when `useLock` is set and the
//   open lock is held (else `useLock` takes it for 300 ms). Pops the navigator makes itself (a
//   barrier press, a back request) are refused while the lock is held.
class RootRouter {
 public:
  virtual ~RootRouter();

  // The root router of `context`'s window; none when the window has none.
  static RootRouter* of(const QWidget* context);
  // Makes `router` the root router of `window`'s window (none removes it). The router is not
  // owned; it removes itself before it goes.
  static void install(QWidget* window, RootRouter* router);

  virtual QWidget* context() const = 0;
  virtual QCoro::Task<QVariant> showDialog(DialogPageRequest request) = 0;
  virtual void pop(const QWidget* context, const QVariant& result = {}, bool useLock = false) = 0;
};

}  // namespace vn::kit
