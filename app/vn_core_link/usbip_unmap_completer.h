#pragma once

#include <QtCore/QObject>

namespace vn::core_link {

// One pending unmap request: completed once, with the core's result code.
class UsbipUnmapCompleter final : public QObject {
  Q_OBJECT
 public:
  bool isCompleted() const { return _completed; }
  // Completed without an answer: its object went away first.
  bool isDropped() const { return _dropped; }
  void drop() {
    _dropped = true;
    complete(0);
  }
  qint64 code() const { return _code; }
  void complete(qint64 code) {
    if (_completed) {
      return;
    }
    _completed = true;
    _code = code;
    Q_EMIT completed();
  }

 Q_SIGNALS:
  void completed();

 private:
  bool _completed = false;
  bool _dropped = false;
  qint64 _code = 0;
};

}  // namespace vn::core_link
