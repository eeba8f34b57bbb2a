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
  // Reports `kind` as if the platform had (tests, through the hub's control socket).
  void inject(const QString& kind);

  // The kind the interfaces show now (polling form).
  static QString pollKind();

 Q_SIGNALS:
  void changed(const QString& kind);

 private:
  ConnectivityInfo() = default;
  void report(const QString& kind);

  bool _started = false;
  QString _lastPolled;
  QTimer* _poll = nullptr;
};

}  // namespace vn::toolkit
