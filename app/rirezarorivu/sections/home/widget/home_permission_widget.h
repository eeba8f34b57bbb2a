#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

#include "time_source.h"

// One system permission that remote control needs.
struct PermissionItemModel {
  QString kind;
  QString icon;
  QString title;
  QString description;
  bool granted = false;
};

// The reminder at the end of the remote-assist switch row that permissions are missing. This
// platform asks for none, so the list is empty and the panel stays hidden; the pulse that the row
// starts still runs its series.
class HomePermissionWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit HomePermissionWidget(QWidget* parent = nullptr);
  ~HomePermissionWidget() override;

  const QList<PermissionItemModel>& items() const { return _items; }
  // Reloads the items from the platform and shows the panel only while one is not granted.
  void reload();

  // Starts a series of three pulses on 600 ms ticks; ignored while a series runs.
  void startFlash();
  bool isPulsing() const { return _pulsing; }
  int pulseCount() const { return _pulseCount; }
  // How many pulses were run forward (each reverses itself after 300 ms).
  int pulsesRun() const { return _pulsesRun; }
  bool highlighted() const { return _highlighted; }

 private:
  void tick();

  QList<PermissionItemModel> _items;
  bool _pulsing = false;
  int _pulseCount = 0;
  int _pulsesRun = 0;
  bool _highlighted = false;
  std::unique_ptr<vn::toolkit::Timer> _pulseTimer;
  std::unique_ptr<vn::toolkit::Timer> _reverseTimer;
};
