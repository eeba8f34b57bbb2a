#pragma once

#include <QtCore/QProcess>
#include <QtCore/QString>

namespace vn::test {

// A dbus-daemon of this test process's own (session configuration, a socket under /tmp), so a
// test can offer services on a bus no other program sees. Ends with the object.
class PrivateSessionBus final {
 public:
  PrivateSessionBus();
  ~PrivateSessionBus();

  // Empty when the daemon did not start (dbus-daemon missing).
  QString address() const { return _address; }

 private:
  QProcess _daemon;
  QString _address;

  Q_DISABLE_COPY_MOVE(PrivateSessionBus)
};

}  // namespace vn::test
