/*
 * Runs a QThread that handles messages through a NativePort of its own, while a second port on the
 * owner's side brings values back as messageReceived. The constructor starts the thread and blocks
 * until the worker's port exists, so send() works as soon as it returns. stop() reverses this: it
 * refuses new messages, closes the port, then quits and joins the thread.
 */
#include "isolate_worker.h"

#include <QtCore/QThread>

#include <future>

namespace vn::toolkit {

IsolateWorker::IsolateWorker(MessageHandler handler, QObject* parent)
    : QObject(parent), _ownerPort(std::make_unique<NativePort>()), _thread(std::make_unique<QThread>()) {
  connect(_ownerPort.get(), &NativePort::messageReceived, this, &IsolateWorker::messageReceived);
  _thread->setObjectName(QStringLiteral("vn-isolate-worker"));

  // The worker's port and the handler live on the worker thread and die with its event loop.
  const PortSender owner(_ownerPort->id());
  std::promise<NativePort*> ready;
  // With a direct connection this lambda runs on the new thread, which gives the port that
  // thread's affinity.
  const auto started = connect(_thread.get(), &QThread::started, _thread.get(),
          [&ready, owner, handler = std::move(handler)]() mutable {
            auto* port = new NativePort();
            port->setHandler([owner, handler = std::move(handler)](const QVariantList& message) {
              handler(message, owner);
            });
            QObject::connect(QThread::currentThread(), &QThread::finished, port, [port] {
              port->close();
              delete port;
            }, Qt::DirectConnection);
            ready.set_value(port);
          },
          Qt::DirectConnection);
  std::future<NativePort*> created = ready.get_future();
  _thread->start();
  // Blocking here also keeps `ready` alive while the lambda uses it by reference.
  _workerPort = created.get();
  disconnect(started);
  _workerPortId = _workerPort->id();
  _running = true;
}

IsolateWorker::~IsolateWorker() {
  stop();
}

PortSender IsolateWorker::ownerPort() const {
  return PortSender(_ownerPort->id());
}

bool IsolateWorker::send(QVariantList message) {
  return _running && NativePort::post(_workerPortId, std::move(message));
}

void IsolateWorker::stop() {
  if (!_running) {
    return;
  }
  // Cleared first, so send() refuses at once and a second stop(), such as the destructor's,
  // returns early.
  _running = false;
  // Safe from here: the port is deleted only once the thread finishes, after quit().
  _workerPort->close();
  _workerPort = nullptr;
  _thread->quit();
  _thread->wait();
}

}  // namespace vn::toolkit
