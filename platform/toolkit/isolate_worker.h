#pragma once

#include "native_port.h"

#include <QtCore/QObject>
#include <QtCore/QVariantList>

#include <functional>
#include <memory>

class QThread;

namespace vn::toolkit {

// A long-lived worker thread with a message port each way.
//
// Messages sent with send() are handled one at a time, in order, by the handler on the worker
// thread; the handler (and anything the worker starts) posts values back through the PortSender,
// and they arrive on the owner's thread through messageReceived(). The handler object is used
// only on the worker thread, so state it captures lives there.
class IsolateWorker final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(IsolateWorker)

 public:
  using MessageHandler = std::function<void(const QVariantList& message, const PortSender& owner)>;

  // Starts the thread at once; the owning thread is the constructing one.
  explicit IsolateWorker(MessageHandler handler, QObject* parent = nullptr);
  ~IsolateWorker() override;  // stop()

  // Queues a message for the worker; false once stopped.
  bool send(QVariantList message);
  // A handle for posting to the worker from other threads.
  PortSender workerPort() const { return PortSender(_workerPortId); }
  // A handle for posting to the owner; what the handler receives as `owner`.
  PortSender ownerPort() const;

  // Closes the worker's port (unhandled messages are dropped), lets a running handler finish
  // and joins the thread. Values the worker posted before it stopped are still delivered.
  void stop();
  bool isRunning() const { return _running; }

 Q_SIGNALS:
  void messageReceived(const QVariantList& message);

 private:
  std::unique_ptr<NativePort> _ownerPort;
  std::unique_ptr<QThread> _thread;
  NativePort* _workerPort = nullptr;  // lives on the worker thread, deleted when it finishes
  qint64 _workerPortId = 0;
  bool _running = false;
};

}  // namespace vn::toolkit
