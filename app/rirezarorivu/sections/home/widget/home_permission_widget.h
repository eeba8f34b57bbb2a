#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

#include "time_source.h"

class ShowGuideNotifier;
class VNEventSubscription;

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
// starts still runs its series. It reloads on "permission_change" (the service link came up, the
// window was activated) and when the guide flags change.
class HomePermissionWidget final : public QWidget {
  Q_OBJECT

 public:
  // `guide` defaults to the engine's notifier; without one only the event bus reloads the panel.
  explicit HomePermissionWidget(QWidget* parent = nullptr, ShowGuideNotifier* guide = nullptr);
  ~HomePermissionWidget() override;

  const QList<PermissionItemModel>& items() const { return _items; }
  // Reloads the items from the platform and shows the panel only while one is not granted.
  void reload();
  int reloadCount() const { return _reloads; }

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
  int _reloads = 0;
  std::shared_ptr<VNEventSubscription> _permissionChange;
  QPointer<ShowGuideNotifier> _guide;
  bool _pulsing = false;
  int _pulseCount = 0;
  int _pulsesRun = 0;
  bool _highlighted = false;
  std::unique_ptr<vn::toolkit::Timer> _pulseTimer;
  std::unique_ptr<vn::toolkit::Timer> _reverseTimer;
};
