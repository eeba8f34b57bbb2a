/*
 * Runs the client side of an open WebSocket: it reads the socket in short slices, turns frames
 * into messages and emits them in the order they arrived. Compressed messages go to a worker
 * thread, and their results return through a queued call to the object's own thread. One message
 * inflates at a time and one more may wait in _next; while it waits, reading pauses, which holds
 * back the peer. Errors and a closed connection lead to finish(), which emits done once.
 */
#include "vn_web_socket.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QtEndian>
#include <QtNetwork/QSslSocket>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::ws::Frame;
using vn::ws::Opcode;

// The mutex guards jobs and stop. The inflater, failed and the budget window are touched only by
// the worker once it runs, so they need no lock.
struct VnWebSocketInflation::Impl {
  // Small enough that a stop waits at most a millisecond or two for the step in hand.
  static constexpr qint64 kStepBytes = 1024 * 1024;

  vn::ws::Inflater inflater;
  qint64 maxMessage;
  qint64 budget;
  std::function<void(Result)> deliver;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<QByteArray> jobs;
  bool stop = false;
  // Read between inflation steps without the mutex, so a stop also reaches a worker that is in the
  // middle of a message.
  std::atomic<bool> stopping{false};
  // After a failure the link is dropped; what was posted meanwhile is not worth inflating.
  bool failed = false;
  // The budget counts real time: it guards this machine's processor, whatever clock tests drive.
  std::chrono::steady_clock::time_point windowStart = std::chrono::steady_clock::now();
  qint64 windowUsed = 0;
  std::thread thread;

  Impl(const vn::ws::DeflateParams& params, qint64 max, qint64 perSecond, std::function<void(Result)> onResult)
      : inflater(params.serverMaxWindowBits, params.serverNoContextTakeover),
        maxMessage(max),
        budget(perSecond),
        deliver(std::move(onResult)) {}

  // The lock is held only to take a job, so post() never waits for an inflation. Results are
  // delivered from this worker thread, in the order the jobs were posted.
  void run() {
    for (;;) {
      QByteArray job;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stop || !jobs.empty(); });
        // Tested before the queue is used, so jobs still waiting at a stop are dropped.
        if (stop) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      if (failed) continue;
      std::optional<Result> result = inflate(job);
      if (!result) return;  // stopped half way
      if (result->outcome != Outcome::message) failed = true;
      deliver(std::move(*result));
    }
  }

  // None when asked to stop before the message was done.
  std::optional<Result> inflate(const QByteArray& compressed) {
    // Errors become outcomes here, because an exception that left the thread function would end
    // the program.
    try {
      inflater.begin(compressed);
      for (;;) {
        if (stopping.load(std::memory_order_relaxed)) return std::nullopt;
        const qint64 before = inflater.produced();
        const bool done = inflater.step(kStepBytes, maxMessage);
        // Each step is charged for the bytes it made, and this comes before the done test, so a
        // message whose last step passes the budget is refused too.
        if (overBudget(inflater.produced() - before)) {
          inflater.abandon();
          return Result{Outcome::overBudget, {}, {}};
        }
        if (done) return Result{Outcome::message, inflater.takeOutput(), {}};
      }
    } catch (const vn::ws::MessageTooBig& e) {
      return Result{Outcome::tooBig, {}, QString::fromUtf8(e.what())};
    } catch (const vn::ws::ProtocolError& e) {
      return Result{Outcome::broken, {}, QString::fromUtf8(e.what())};
    }
  }

  // Counts in windows of at least a second; unused budget is not carried over. With a budget of
  // 10, steps of 6 and 4 pass, and one more byte in the same window is too much.
  bool overBudget(qint64 made) {
    const auto now = std::chrono::steady_clock::now();
    if (now - windowStart >= std::chrono::seconds(1)) {
      windowStart = now;
      windowUsed = 0;
    }
    windowUsed += made;
    return windowUsed > budget;
  }
};

VnWebSocketInflation::VnWebSocketInflation(const vn::ws::DeflateParams& params, qint64 maxMessage,
                                           qint64 budgetPerSecond, std::function<void(Result)> deliver)
    : _impl(std::make_unique<Impl>(params, maxMessage, budgetPerSecond, std::move(deliver))) {
  // Started last, when Impl is complete. The raw pointer stays valid because the destructor joins
  // the thread before _impl is freed.
  _impl->thread = std::thread([impl = _impl.get()] { impl->run(); });
}

VnWebSocketInflation::~VnWebSocketInflation() {
  {
    // Setting the flags under the mutex keeps the worker from missing the wake-up between testing
    // its condition and going to sleep.
    std::lock_guard lock(_impl->mutex);
    _impl->stop = true;
    _impl->stopping = true;
  }
  _impl->wake.notify_all();
  _impl->thread.join();
}

void VnWebSocketInflation::post(QByteArray compressed) {
  {
    std::lock_guard lock(_impl->mutex);
    _impl->jobs.push_back(std::move(compressed));
  }
  _impl->wake.notify_one();
}

VnWebSocket::VnWebSocket(std::unique_ptr<QTcpSocket> socket, QByteArray leftover,
                         std::optional<vn::ws::DeflateParams> deflate)
    : _socket(std::move(socket)), _assembler(deflate) {
  // Bytes that were already read go in before any from the socket, which keeps the stream in
  // order. They are not looked at until start().
  _reader.append(leftover);
  if (deflate) {
    // The result goes back to this object's thread; the thread is joined before this object
    // goes, so nothing is posted to it afterwards.
    _inflation = std::make_unique<VnWebSocketInflation>(
        *deflate, _assembler.maxMessage(), kInflateBudgetBytesPerSecond, [this](VnWebSocketInflation::Result result) {
          QMetaObject::invokeMethod(
              this, [this, result = std::move(result)] { onInflated(result); }, Qt::QueuedConnection);
        });
  }
}

VnWebSocket::~VnWebSocket() {
  // The worker goes first because its callback uses this object. The socket's signals are cut
  // before the abort, so it cannot call back into an object being destroyed.
  _inflation.reset();
  _pingTimer.reset();
  if (_socket) {
    _socket->disconnect(this);
    _socket->abort();
  }
}

void VnWebSocket::start() {
  _socket->setReadBufferSize(kReadChunkBytes);
  connect(_socket.get(), &QTcpSocket::readyRead, this, &VnWebSocket::onReadyRead);
  // What the peer sent before it closed is still handed out, slice by slice, before the end.
  connect(_socket.get(), &QTcpSocket::disconnected, this, [this] {
    _peerClosed = true;
    queueMore();
  });
  connect(_socket.get(), &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
    if (error == QAbstractSocket::RemoteHostClosedError) return;  // disconnected follows
    fail(_socket->errorString());
  });
  // A socket that dropped before the connects above will not emit disconnected again, so the end
  // has to be reported from here.
  if (_socket->state() != QAbstractSocket::ConnectedState) {
    finish();
    return;
  }
  // The leftover bytes may already hold whole frames, and no readyRead would come for those.
  queueMore();
}

void VnWebSocket::sendBinary(const QByteArray& message) {
  if (_state != open) return;
  queue(Frame{true, false, Opcode::binary, message});
}

// False means that fail() has run and the connection is closed, so the caller must not go on to
// use it.
bool VnWebSocket::queue(const Frame& frame) {
  qint64 waiting = _socket->bytesToWrite();
  // Over TLS, bytesToWrite() counts only data not yet encrypted; what is encrypted but unsent is
  // counted separately.
  if (const auto* ssl = qobject_cast<const QSslSocket*>(_socket.get())) waiting += ssl->encryptedBytesToWrite();
  const QByteArray bytes = vn::ws::encodeFrame(frame, true);
  if (waiting + bytes.size() > kMaxOutgoingBytes) {
    fail(u"peer does not read: over %1 bytes waiting to be sent"_s.arg(kMaxOutgoingBytes));
    return false;
  }
  _socket->write(bytes);
  return true;
}

// Also restarts the count for a ping in flight. Zero or less turns pings off.
void VnWebSocket::setPingInterval(int seconds) {
  _pingSeconds = seconds;
  _pingTimer.reset();
  _awaitingPong = false;
  if (seconds > 0) _pingTimer = vn::toolkit::periodic(qint64(seconds) * 1000, [this] { pingTick(); });
}

// Each tick first judges the ping before it. With 30 seconds, a ping sent at 30 that has no pong
// by 60 ends the connection.
void VnWebSocket::pingTick() {
  if (_state != open) return;
  if (_awaitingPong) {
    fail(u"ping timeout: no pong within %1 s"_s.arg(_pingSeconds));
    return;
  }
  _awaitingPong = true;
  queue(Frame{true, false, Opcode::ping, {}});
}

void VnWebSocket::close() {
  if (_state >= closing) return;
  _state = closing;
  _pingTimer.reset();
  // The two bytes are status 1000, a normal closure. disconnectFromHost() still sends what is
  // waiting before it closes, which abort() would not.
  if (queue(Frame{true, false, Opcode::close, QByteArray("\x03\xe8", 2)})) _socket->disconnectFromHost();
}

void VnWebSocket::onReadyRead() {
  // Cleared first, so that this turn can queue the next one.
  _moreQueued = false;
  if (!_socket || _state == closed) return;
  // After an oversized message the input is read only to be thrown away, until the peer has
  // closed.
  if (_discardInput) {
    _socket->readAll();
    if (_peerClosed) finish();
    return;
  }
  // One turn of the event loop handles a bounded slice; the rest waits in the socket (and, past
  // its read buffer, in the kernel), so a flood neither freezes the UI nor fills memory.
  QElapsedTimer slice;
  slice.start();
  try {
    for (;;) {
      if (_next) {
        return;  // the inflation's result resumes reading
      } else if (auto frame = _reader.next()) {
        // Frames already in the reader are used up before more bytes are fetched, so it does not
        // pile up data. Handling one may close the connection, hence the test after it.
        handleFrame(std::move(*frame));
        if (_state == closed) return;
      } else if (_socket->bytesAvailable() > 0) {
        _reader.append(_socket->read(kReadChunkBytes));
      } else {
        // A message still being inflated is handed out before the end.
        if (_peerClosed && !_inflating) finish();
        return;  // readyRead brings the next bytes
      }
      // Tested after a frame or a chunk, so even a slow turn makes some progress.
      if (slice.elapsed() >= kSliceMs) {
        queueMore();
        return;
      }
    }
  } catch (const vn::ws::MessageTooBig& e) {
    closeTooBig(QString::fromUtf8(e.what()));
  } catch (const vn::ws::ProtocolError& e) {
    fail(QString::fromUtf8(e.what()));
  }
}

// Keeps at most one call waiting, however many places ask for more.
void VnWebSocket::queueMore() {
  if (_moreQueued) return;
  _moreQueued = true;
  QMetaObject::invokeMethod(this, &VnWebSocket::onReadyRead, Qt::QueuedConnection);
}

void VnWebSocket::handleFrame(Frame frame) {
  switch (frame.opcode) {
    case Opcode::ping:
      queue(Frame{true, false, Opcode::pong, frame.payload});
      return;
    case Opcode::pong:
      // Any pong counts as a sign of life; its payload is not compared with a ping.
      _awaitingPong = false;
      return;
    case Opcode::close:
      // If our own close frame went out earlier, this one is the reply and gets no second answer.
      // Otherwise the status code is echoed without the reason text.
      if (_state == open) {
        _state = closing;
        if (!queue(Frame{true, false, Opcode::close, frame.payload.left(2)})) return;
      }
      _socket->disconnectFromHost();
      return;
    case Opcode::continuation:
    case Opcode::text:
    case Opcode::binary:
      break;
  }
  std::optional<vn::ws::MessageAssembler::Assembled> whole = _assembler.addDeferred(std::move(frame));
  if (!whole) return;
  // Even an uncompressed message has to wait here, or it would overtake the one being inflated.
  if (_inflating) {
    _next = std::move(*whole);
    return;
  }
  deliver(std::move(*whole));
}

void VnWebSocket::deliver(vn::ws::MessageAssembler::Assembled message) {
  if (!message.compressed) {
    Q_EMIT binaryMessage(message.bytes);
    return;
  }
  _inflating = true;
  _inflation->post(std::move(message.bytes));
}

void VnWebSocket::onInflated(const VnWebSocketInflation::Result& result) {
  // A result can still be in the event queue when the connection has closed or begun to discard
  // input; it is dropped then.
  if (!_inflating || _state == closed || _discardInput) return;
  _inflating = false;
  switch (result.outcome) {
    case VnWebSocketInflation::Outcome::message:
      break;
    case VnWebSocketInflation::Outcome::tooBig:
      closeTooBig(result.error);
      return;
    case VnWebSocketInflation::Outcome::broken:
      fail(result.error);
      return;
    case VnWebSocketInflation::Outcome::overBudget:
      fail(u"compressed messages past the inflation budget of %1 bytes per second"_s.arg(kInflateBudgetBytesPerSecond));
      return;
  }
  Q_EMIT binaryMessage(result.bytes);
  // A slot connected to binaryMessage may have closed the connection during the emit.
  if (_state == closed) return;
  if (_next) {
    vn::ws::MessageAssembler::Assembled next = std::move(*_next);
    _next.reset();
    deliver(std::move(next));
    if (_state == closed) return;
  }
  // Reading may have stopped for _next, and a peer that closed meanwhile is still waiting for its
  // end, so another turn is needed either way.
  queueMore();
}

void VnWebSocket::closeTooBig(const QString& reason) {
  VnLogger::error(u"[vn_web_socket] [onReadyRead] "_s + reason + u", closing with 1009"_s);
  // Everything held for the current and waiting messages is released before the close frame goes
  // out.
  _assembler.reset();
  _inflating = false;
  _next.reset();
  _reader.clear();
  _discardInput = true;
  if (_state == open) {
    _state = closing;
    _pingTimer.reset();
    QByteArray status(2, Qt::Uninitialized);
    qToBigEndian<quint16>(vn::ws::kCloseMessageTooBig, status.data());
    if (!queue(Frame{true, false, Opcode::close, status})) return;
  }
  // The disconnected signal has already come and will not come again, so the end is reported
  // directly.
  if (_peerClosed) {
    finish();
    return;
  }
  _socket->disconnectFromHost();
}

// Listeners get errorOccurred before done. The disconnected signal from abort() only queues a
// turn, which finds the state closed and returns.
void VnWebSocket::fail(const QString& error) {
  if (_state == closed) return;
  Q_EMIT errorOccurred(error);
  _socket->abort();
  finish();
}

void VnWebSocket::finish() {
  _state = closed;
  _pingTimer.reset();
  // Several paths can lead here for one connection, yet done is emitted only the first time.
  if (_doneSent) return;
  _doneSent = true;
  Q_EMIT done();
}
