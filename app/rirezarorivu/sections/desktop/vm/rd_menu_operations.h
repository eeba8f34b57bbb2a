#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>

#include <qcoro/qcorotask.h>

#include <memory>

class QWidget;
class RemoteDesktopVM;

// The texts of a confirmation the menus ask for (the power keys of a mobile host).
struct RdMenuConfirmation {
  QString name;
  QString title;
  QString content;
  QString cancelText;
  QString sureText;
};

// The session operations the menus start whose owners are built by later subsystems (the
// resolution, picture, mode, channel and privacy switches; leaving and split screen; recording,
// reports and diagnosis; the keyboard, pointer and mobile keys; the whiteboard; seamless mode),
// by name with their arguments ("switchFps" [FPSType], "switchPerformanceMode" [mode,
// isShowToast], "showQuitDialog" [], ...). One object per engine; tests replace it. Where an
// operation's owner has not been built, the default is a placeholder of the pending list.
class RdMenuOperations {
 public:
  virtual ~RdMenuOperations() = default;

  static RdMenuOperations& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<RdMenuOperations> operations);

  // Runs the operation; its answer (the switch's success as a bool where it has one), null for
  // an action and for an operation that has no owner yet.
  virtual QCoro::Task<QVariant> run(RemoteDesktopVM& viewModel, QString name, QVariantList arguments);

  // Shows the confirmation as the kit's alert dialog over `where`, not closed by a tap outside;
  // true when the user confirmed.
  virtual QCoro::Task<bool> confirm(QWidget* where, RdMenuConfirmation confirmation);

  // The pending-list entry that stands for the owner of `name`; empty for a name of no owner.
  static QString pendingEntryOf(const QString& name);
};
