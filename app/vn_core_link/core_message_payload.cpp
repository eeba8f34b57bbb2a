#include "core_message_payload.h"

#include <string>

#include "core_decode_error.h"
#include "vn_logger.h"

namespace vn::core_link {

namespace {

const QVariant& element(const QVariantList& message, qsizetype index) {
  if (index < 0 || index >= message.size()) {
    throw vn::c_adapter::CoreDecodeError("payload element " + std::to_string(index) +
                                         " is missing (message has " +
                                         std::to_string(message.size()) + " elements)");
  }
  return message.at(index);
}

std::string kindName(const QVariant& value) {
  if (!value.isValid()) {
    return "null";
  }
  return value.metaType().name();
}

}  // namespace

QString payloadText(const QVariantList& message, qsizetype index) {
  const QVariant& value = element(message, index);
  if (value.typeId() != QMetaType::QString) {
    throw vn::c_adapter::CoreDecodeError("payload element " + std::to_string(index) + " is " +
                                         kindName(value) + ", not a text");
  }
  return value.toString();
}

QByteArray payloadBytes(const QVariantList& message, qsizetype index) {
  const QVariant& value = element(message, index);
  if (value.typeId() != QMetaType::QByteArray) {
    throw vn::c_adapter::CoreDecodeError("payload element " + std::to_string(index) + " is " +
                                         kindName(value) + ", not a byte list");
  }
  return value.toByteArray();
}

void logNativeLine(qint64 level, const QString& text) {
  switch (level) {
    case 2:
      VnLogger::warning(text);
      return;
    case 4:
      VnLogger::error(text);
      return;
    case 8:
      VnLogger::debug(text);
      return;
    default:
      VnLogger::info(text);
      return;
  }
}

}  // namespace vn::core_link
