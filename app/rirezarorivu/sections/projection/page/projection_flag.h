#pragma once

#include <QtCore/QObject>

// One bool of the casting page that widgets follow (the refresh hover, the valid cast code).
class ProjectionFlag final : public QObject {
  Q_OBJECT

 public:
  explicit ProjectionFlag(QObject* parent = nullptr) : QObject(parent) {}

  bool value() const { return _value; }
  void setValue(bool value) {
    if (_value == value) return;
    _value = value;
    Q_EMIT changed();
  }

 Q_SIGNALS:
  void changed();

 private:
  bool _value = false;
};
