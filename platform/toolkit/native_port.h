#pragma once

#include "vn_native_api.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>

#include <functional>
#include <memory>

namespace vn::toolkit {

namespace detail {
struct PortState;
}

// A receive port that native code (and other threads) post messages to.
//
// The port opens on construction, on the constructing thread (the owning thread), and gets a
// process-unique id(). Every message posted to that id, from any thread, is copied at once and
// delivered on the owning thread's event loop, in posting order, through messageReceived() and
// the handler. Values arrive as: null -> invalid QVariant, bool -> bool, int64 -> qint64,
// double -> double, text -> QString, byte list (uint8 or int8) -> QByteArray, other typed data ->
// QVariantList of qint64 (quint64 for uint64) or double, nested array -> QVariantList.
//
// close() (also run by the destructor) makes later posts return false; they are counted, as are
// messages that were queued but not yet delivered when the port closed.
class NativePort final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(NativePort)

 public:
  using Handler = std::function<void(const QVariantList& message)>;

  explicit NativePort(QObject* parent = nullptr);
  ~NativePort() override;

  // The port's number, never 0; stays the same after close.
  qint64 id() const { return _id; }
  bool isOpen() const;
  void close();

  // Called for every delivered message, before messageReceived(). Set it on the owning thread.
  void setHandler(Handler handler);

  // Posts that were refused because the port was closed, plus messages discarded at close.
  quint64 droppedCount() const;
  // The same count for a port id whose NativePort may already be destroyed; 0 for unknown ids.
  static quint64 droppedCountOf(qint64 portId);

  // Posts a message that is already made of Qt values (from any thread). The values must be of
  // the kinds listed above; implicitly shared Qt values are safe to hand across threads.
  static bool post(qint64 portId, QVariantList message);
  // Posts a native value, exactly as the table's post function does.
  static bool postNative(qint64 portId, const VnValue* message);

 Q_SIGNALS:
  void messageReceived(const QVariantList& message);

 private:
  void drain();
  friend struct detail::PortState;

  qint64 _id = 0;
  std::shared_ptr<detail::PortState> _state;
  std::shared_ptr<const Handler> _handler;
};

// The native-API table of this process, as the opaque data pointer handed to native libraries.
void* nativeApiData();
const VnNativeApi* nativeApi();

// Converts one native value to its Qt form; false (and `out` untouched) when it is malformed.
bool nativeValueToVariant(const VnValue* value, QVariant& out);

// A copyable handle that posts to one port id from any thread.
class PortSender {
 public:
  PortSender() = default;
  explicit PortSender(qint64 portId) : _portId(portId) {}
  qint64 portId() const { return _portId; }
  bool isValid() const { return _portId != 0; }
  bool post(QVariantList message) const { return NativePort::post(_portId, std::move(message)); }

 private:
  qint64 _portId = 0;
};

}  // namespace vn::toolkit
