#pragma once

#include <QtCore/QObject>

// Whether the back end is reachable, as the main window's frames and the domain failover follow
// it. It starts in `checking`; whoever probes the back end sets the result. This is the least
// form the start-up needs: the probing itself and the exception pages come with the network
// checker's own screens.
class NetworkChecker final : public QObject {
  Q_OBJECT

 public:
  enum class Status { checking, online, offline };
  Q_ENUM(Status)

  using QObject::QObject;

  Status status() const { return _status; }
  void setStatus(Status status);

 Q_SIGNALS:
  void changed();

 private:
  Status _status = Status::checking;
};
