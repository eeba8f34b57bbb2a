#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

// Cancels the call it was given to. A token cancels once; later cancels are ignored.
class HttpCancelToken final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  void cancel(const QString& reason);
  bool isCancelled() const { return _cancelled; }
  const QString& reason() const { return _reason; }

 Q_SIGNALS:
  void cancelled();

 private:
  bool _cancelled = false;
  QString _reason;
};
