#include "window_payload.h"

#include <QtCore/QCborArray>

#include <cstdio>
#include <exception>

#include "exception_text.h"
#include "cbor_frame.h"

using namespace Qt::Literals::StringLiterals;

WindowMethod syncWindowMethod(std::function<QCborValue(const QCborMap& payload)> method) {
  if (!method) return {};
  return [method = std::move(method)](QCborMap payload) -> QCoro::Task<QCborValue> {
    return [](std::function<QCborValue(const QCborMap&)> run,
              QCborMap map) -> QCoro::Task<QCborValue> { co_return run(map); }(method, payload);
  };
}

QCborMap copyPayloadMap(const QCborValue& payload, QString* error) {
  if (!payload.isMap()) return {};
  QCborMap copy;
  const QCborMap map = payload.toMap();
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
    if (!it.key().isString()) {
      if (error != nullptr) {
        *error = u"key "_s + vn::toolkit::cborToJsonText(it.key()) + u" is not a text"_s;
      }
      return {};
    }
    copy.insert(it.key(), it.value());
  }
  return copy;
}

QString windowValueText(const QCborValue& value) {
  if (value.isString()) return value.toString();
  if (value.isInteger()) return QString::number(value.toInteger());
  if (value.isBool()) return value.toBool() ? u"true"_s : u"false"_s;
  if (value.isNull() || value.isUndefined()) return u"null"_s;
  if (value.isDouble()) {
    QString text = QString::number(value.toDouble(), 'g', 17);
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n')) text += u".0"_s;
    return text;
  }
  return vn::toolkit::cborToJsonText(value);
}

namespace {
std::function<void(const QString&)>& debugPrinter() {
  static std::function<void(const QString&)> printer;
  return printer;
}
}  // namespace

void windowDebugPrint(const QString& line) {
  if (debugPrinter()) {
    debugPrinter()(line);
    return;
  }
  const QByteArray bytes = line.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
  std::fflush(stderr);
}

void setWindowDebugPrinter(std::function<void(const QString& line)> printer) {
  debugPrinter() = std::move(printer);
}

QString windowErrorText(const std::exception_ptr& error) {
  return vn::tool::exceptionText(error);
}
