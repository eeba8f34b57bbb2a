#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <exception>
#include <stdexcept>

// A failure of the file worker or of one of its requests.
class FileIsolateError : public std::runtime_error {
 public:
  enum class Kind { state, argument, timeout, execution };
  FileIsolateError(Kind kind, const QString& message)
      : std::runtime_error(message.toStdString()), _kind(kind) {}
  Kind kind() const { return _kind; }
  QString message() const { return QString::fromUtf8(what()); }
  // How long a timed-out request was given, in milliseconds (0 for other kinds).
  qint64 durationMs() const { return _kind == Kind::timeout ? 30000 : 0; }

 private:
  Kind _kind;
};

namespace FileIsolateErrors {
// The failure's kind as the log lines name it.
QString typeName(const std::exception_ptr& failure);
// Its text; empty when it has none.
QString text(const std::exception_ptr& failure);
}  // namespace FileIsolateErrors

// One awaited answer: completed or failed once; later calls change nothing.
class FileRequestCompleter final : public QObject {
  Q_OBJECT

 public:
  void complete(QVariant result);
  void fail(std::exception_ptr failure);
  bool isDone() const { return _done; }
  // The result, or the failure rethrown.
  QVariant take() const;

 Q_SIGNALS:
  void done();

 private:
  bool _done = false;
  QVariant _result;
  std::exception_ptr _failure;
};
