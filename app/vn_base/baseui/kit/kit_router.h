#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QColor>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace vn::kit {

// What the kit's dialogs need of the window's router: push a dialog page onto the root router of
// a widget's window, and close the top page. The engine installs its router here at start-up;
// the kit itself never creates one.
//
// Contract (the router's push and pop): showDialog appends a dialog page to the current stack of
// the root router and resumes with the result of the pop that closes it, or with none when it is
// closed without one (a barrier tap, a close glyph) or when the router's open lock refused the
// push. pop closes the top page of the router above `context`, unless that stack holds one page
// or none, and completes that page with `result`.
class KitRouter {
 public:
  using Builder = std::function<QWidget*(QWidget* context)>;

  struct DialogOptions {
    QColor barrierColor = Qt::transparent;
    bool barrierDismissible = true;
    // Height of the strip at the top that the barrier leaves free (the window's title bar).
    double barrierTopInset = 0;
    QString name = QStringLiteral("/dialog");
    bool useLock = true;
  };

  virtual ~KitRouter();

  virtual QCoro::Task<QVariant> showDialog(Builder builder, const QWidget* context, DialogOptions options) = 0;
  virtual void pop(const QWidget* context, const QVariant& result = {}) = 0;
  // Closes the top route of the navigator nearest to `context` when it can be closed (dialogs
  // shown outside the router's stacks).
  virtual void maybePopNavigator(const QWidget* context) = 0;

  // The engine's router; none until one is installed (then the kit's calls do nothing and a
  // dialog that cannot be shown resumes with none at once).
  static KitRouter* instance();
  // Not owned; nullptr uninstalls.
  static void install(KitRouter* router);
};

// The shortcuts the kit's components call.
QCoro::Task<QVariant> showKitDialog(KitRouter::Builder builder, const QWidget* context,
                                    KitRouter::DialogOptions options = {});
void popKitRoute(const QWidget* context, const QVariant& result = {});
void maybePopKitNavigator(const QWidget* context);

}  // namespace vn::kit
