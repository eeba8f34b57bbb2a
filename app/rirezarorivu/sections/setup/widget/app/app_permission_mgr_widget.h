#pragma once

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include "app_permission_model.h"

class QLabel;
class QVBoxLayout;

// One line of the system-permission page: title, status text ("Enabled", or "Go to Settings" as
// a call to action) with an arrow, and the description; the whole line takes taps.
class AppPermissionLine final : public QWidget {
  Q_OBJECT

 public:
  AppPermissionLine(AppPermissionModel model, bool divider, QWidget* parent = nullptr);

  const AppPermissionModel& model() const { return _model; }
  QLabel* statusLabel() const { return _status; }

 Q_SIGNALS:
  void tapped();

 protected:
  // QWidget
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  AppPermissionModel _model;
  bool _divider;
  QLabel* _status = nullptr;
};

// "/appPermissionMgr": the notice and the five permission lines with their statuses, checked
// after the first frame and again whenever the application turns inactive.
class AppPermissionMgrWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit AppPermissionMgrWidget(QWidget* parent = nullptr);

  const QList<AppPermissionModel>& lines() const { return _lines; }
  QList<AppPermissionLine*> lineWidgets() const;
  // Asks the platform for every line's status in turn and shows them all at the end.
  QCoro::Task<> checkStatuses();
  QCoro::Task<> onTap(int index);

 Q_SIGNALS:
  // The lines were shown again (tests).
  void linesShown();

 private:
  void showLines(QList<AppPermissionModel> lines);

  QList<AppPermissionModel> _lines;
  QWidget* _list = nullptr;
  QVBoxLayout* _listLayout = nullptr;
};
