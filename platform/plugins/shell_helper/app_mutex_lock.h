#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLocalServer;

namespace vn::plugins::shell_helper {

// The single-instance mutex on this platform: an exclusive lock on "<name>.lock" in the 0700
// runtime folder, held by an open descriptor, so it dies with its process whatever way that ends
// (and no child process inherits it). The holder also listens on "<name>.handover" beside it,
// admitting only peers of its own user, for what a second instance hands over.
class AppMutexLock final : public QObject {
  Q_OBJECT

 public:
  // Runs in the holder for each message a second instance hands over.
  using Deliver = std::function<void(const QString& method, const QVariantMap& arguments)>;

  explicit AppMutexLock(Deliver deliver, QObject* parent = nullptr);
  ~AppMutexLock() override;

  // The file name part of a mutex name ("Local\\<GUID>" gives "<GUID>"); empty for a name that is
  // not a plain identifier.
  static QString lockName(const QString& mutexName);
  static QString lockPath(const QString& lockName);
  static QString handOverPath(const QString& lockName);

  // True when another live process holds the mutex, false when this process holds it (now or
  // already); none with `error` set when it cannot be tried at all.
  std::optional<bool> acquire(const QString& mutexName, QString* error);
  // False when this process did not hold it.
  bool release(const QString& mutexName);
  bool holds() const { return _fd >= 0; }
  QString heldName() const { return _name; }

  // Hands `method` over to the process that holds `lockName`; false when none listens.
  static QCoro::Task<bool> sendToHolder(QString lockName, QString method, QVariantMap arguments);

 private:
  void listen();
  void onConnection();

  Deliver _deliver;
  int _fd = -1;
  QString _name;
  QLocalServer* _server = nullptr;

  Q_DISABLE_COPY_MOVE(AppMutexLock)
};

}  // namespace vn::plugins::shell_helper
