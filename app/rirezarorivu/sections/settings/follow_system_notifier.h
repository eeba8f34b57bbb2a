#pragma once

#include <QtCore/QObject>

// Whether the language follows the system; tells its listeners when that changes.
class FollowSystemNotifier final : public QObject {
  Q_OBJECT

 public:
  explicit FollowSystemNotifier(QObject* parent = nullptr) : QObject(parent) {}

  bool value() const { return _value; }
  void setValue(bool value) {
    if (_value == value) return;
    _value = value;
    Q_EMIT changed(value);
  }

 Q_SIGNALS:
  void changed(bool value);

 private:
  bool _value = false;
};
