#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QList>

#include <qcoro/qcorotask.h>

#include <optional>

#include "rb_window_y_model.h"

// The main window's stack of notice windows at the bottom right: each sits 2 px above the one
// below it. Entries come only from updates and leave only by deletes; stack indexes only grow,
// so a new window always lands on top.
class RightBottomWindowYManager final {
 public:
  static RightBottomWindowYManager& share();

  // Registers "methodRightBottomUpdate", "methodRightBottomDelete" and
  // "methodRightBottomUpdateAll" with the main window's table; reads the screen's height and its
  // bottom dock once.
  static void rbwYManagerListener();

  // The handlers; each answers null once its restack is done.
  QCoro::Task<QCborValue> update(QCborMap payload);
  QCoro::Task<QCborValue> remove(QCborMap payload);
  QCoro::Task<QCborValue> updateAll();

  const QList<RBWindowYModel>& subWindowList() const { return _list; }
  void setScreen(double deviceHeight, double bottomDockHeight);
  void resetForTest();

 private:
  RightBottomWindowYManager() = default;
  enum class Reason { update, deletion };
  QCoro::Task<> restack(Reason reason, std::optional<RBWindowYModel> current);

  QList<RBWindowYModel> _list;
  double _deviceHeight = 0;
  double _bottomDockHeight = 0;
};
