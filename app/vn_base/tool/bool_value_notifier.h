#pragma once

#include <QtCore/QObject>

// A boolean that screens watch: `changed` fires when the value changes.
class BoolValueNotifier final : public QObject {
  Q_OBJECT

 public:
  explicit BoolValueNotifier(bool value = false, QObject* parent = nullptr)
      : QObject(parent), _value(value) {}

  bool value() const { return _value; }
  void setValue(bool value) {
    if (_value == value) {
      return;
    }
    _value = value;
    Q_EMIT changed(value);
  }

 Q_SIGNALS:
  void changed(bool value);

 private:
  bool _value;
};
