#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

class QTimer;

namespace vn::toolkit {

// The platform's connectivity information as a stream of kinds: "bluetooth", "wifi", "ethernet",
// "mobile", "none", "vpn", "other". It follows QNetworkInformation when a backend loads, else polls
// the network interfaces. When the window test seam is on, only injected kinds are reported.
class ConnectivityInfo final : public QObject {
  Q_OBJECT

 public:
  static ConnectivityInfo& instance();

  // Begins watching; each observation is reported by `changed`, also when it repeats.
  void start();
  // Holds the watch's beginning (loading the backend's plug-ins, some 3 ms) until released: the
  // main window's start holds it until its first frame, which needs no observation. A start()
  // while held begins on release.
  void hold();
  void release();
  // Reports `kind` as if the platform had (tests, through the hub's control socket).
  void inject(const QString& kind);

  // The kind the interfaces show now (polling form).
  static QString pollKind();

 Q_SIGNALS:
  void changed(const QString& kind);

 private:
  ConnectivityInfo() = default;
  void report(const QString& kind);
  void begin();

  bool _started = false;
  bool _held = false;
  QString _lastPolled;
  QTimer* _poll = nullptr;
};

}  // namespace vn::toolkit
