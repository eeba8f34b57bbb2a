#include "file_isolate_error.h"

using namespace Qt::Literals::StringLiterals;

QString FileIsolateErrors::typeName(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const FileIsolateError& error) {
    switch (error.kind()) {
      case FileIsolateError::Kind::state: return u"StateError"_s;
      case FileIsolateError::Kind::argument: return u"ArgumentError"_s;
      case FileIsolateError::Kind::timeout: return u"TimeoutException"_s;
      case FileIsolateError::Kind::execution: return u"IsolateExecutionException"_s;
    }
  } catch (const std::invalid_argument&) {
    return u"ArgumentError"_s;
  } catch (const std::exception&) {
    return u"Exception"_s;
  } catch (...) {
  }
  return u"unknown"_s;
}

QString FileIsolateErrors::text(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  } catch (...) {
  }
  return {};
}

void FileRequestCompleter::complete(QVariant result) {
  if (_done) return;
  _done = true;
  _result = std::move(result);
  Q_EMIT done();
}

void FileRequestCompleter::fail(std::exception_ptr failure) {
  if (_done) return;
  _done = true;
  _failure = std::move(failure);
  Q_EMIT done();
}

QVariant FileRequestCompleter::take() const {
  if (_failure) std::rethrow_exception(_failure);
  return _result;
}
