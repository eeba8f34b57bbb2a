#pragma once

#include <QtCore/QObject>

// Tells the screens that the signed-in account was switched; it keeps no state.
class ChangeAccountStateNotifier final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Called after an account switch; the flag is passed on, not kept.
  void accountMgrInfoModify(bool changed);

 Q_SIGNALS:
  void changed(bool accountChanged);
};
