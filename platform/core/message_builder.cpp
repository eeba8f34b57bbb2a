#include "message_builder.h"

#include <QtCore/QJsonArray>

#include <cctype>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace vn::core_standin {

namespace {

constexpr qsizetype kHeaderSize = 48;

QByteArray fromHex(const QString& hex, const char* what) {
  const QByteArray latin = hex.toLatin1();
  for (const char c : latin) {
    if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ' ') {
      throw CommandError(std::string(what) + " is not hex");
    }
  }
  QByteArray compact = latin;
  compact.replace(' ', QByteArray());
  if (compact.size() % 2 != 0) {
    throw CommandError(std::string(what) + " has an odd number of digits");
  }
  return QByteArray::fromHex(compact);
}

qint64 integerField(const QJsonValue& value, const char* what) {
  if (value.isUndefined() || value.isNull()) {
    return 0;
  }
  if (!value.isDouble()) {
    throw CommandError(std::string(what) + " is not a number");
  }
  return value.toInteger();
}

void putU32(QByteArray& bytes, qsizetype offset, qint64 value) {
  const auto u = static_cast<quint32>(value);
  std::memcpy(bytes.data() + offset, &u, sizeof u);
}

void putArg(QByteArray& header, qsizetype offset, const QJsonValue& arg) {
  if (arg.isDouble()) {
    const qint64 whole = arg.toInteger();
    std::memcpy(header.data() + offset, &whole, sizeof whole);
    return;
  }
  if (!arg.isObject()) {
    throw CommandError("an argument is neither a number nor an object");
  }
  const QJsonObject object = arg.toObject();
  if (object.contains("hex"_L1)) {
    const QByteArray bytes = fromHex(object.value("hex"_L1).toString(), "argument hex");
    if (bytes.size() > 8) {
      throw CommandError("argument hex is longer than 8 bytes");
    }
    std::memcpy(header.data() + offset, bytes.constData(), static_cast<size_t>(bytes.size()));
    return;
  }
  putU32(header, offset, integerField(object.value("h"_L1), "argument h"));
  putU32(header, offset + 4, integerField(object.value("l"_L1), "argument l"));
}

}  // namespace

QByteArray buildHeader(const QJsonObject& command) {
  if (command.contains("header_hex"_L1)) {
    if (!command.value("header_hex"_L1).isString()) {
      throw CommandError("header_hex is not a text");
    }
    return fromHex(command.value("header_hex"_L1).toString(), "header_hex");
  }
  if (!command.value("header"_L1).isObject()) {
    throw CommandError("post needs \"header\" or \"header_hex\"");
  }
  const QJsonObject fields = command.value("header"_L1).toObject();
  QByteArray header(kHeaderSize, '\0');
  putU32(header, 0, integerField(fields.value("scope"_L1), "scope"));
  putU32(header, 4, integerField(fields.value("type"_L1), "type"));
  putU32(header, 8, integerField(fields.value("id"_L1), "id"));
  putU32(header, 12, integerField(fields.value("reserved"_L1), "reserved"));
  const QJsonValue args = fields.value("args"_L1);
  if (!args.isUndefined() && !args.isNull()) {
    if (!args.isArray() || args.toArray().size() > 4) {
      throw CommandError("args is not a list of up to four arguments");
    }
    const QJsonArray list = args.toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
      putArg(header, 16 + 8 * i, list.at(i));
    }
  }
  return header;
}

std::unique_ptr<PostedMessage> MessageBuilder::build(const QJsonObject& command, const KeepHeader& keep) {
  auto message = std::make_unique<PostedMessage>();
  auto addElement = [&message](VnValue value) {
    message->_elements.push_back(std::make_unique<VnValue>(value));
    message->_pointers.push_back(message->_elements.back().get());
  };
  auto store = [&message](QByteArray bytes) -> const QByteArray& {
    message->_storage.push_back(std::move(bytes));
    return message->_storage.back();
  };

  const QString form = command.value("element0"_L1).toString(u"bytes"_s);
  if (form == u"bytes"_s) {
    const QByteArray& header = store(buildHeader(command));
    addElement(vn_value_bytes(header.constData(), header.size()));
  } else if (form == u"address"_s) {
    QByteArray header = buildHeader(command);
    if (header.size() < kHeaderSize) {
      header.append(QByteArray(kHeaderSize - header.size(), '\0'));
    }
    const void* address = keep(header);
    addElement(vn_value_int64(static_cast<int64_t>(reinterpret_cast<quintptr>(address))));
  } else if (form == u"text"_s) {
    const QByteArray& text = store(command.value("text0"_L1).toString().toUtf8());
    addElement(vn_value_string(text.constData()));
  } else if (form != u"none"_s) {
    throw CommandError("element0 must be \"bytes\", \"address\", \"text\" or \"none\"");
  }

  const QJsonValue payload = command.value("payload"_L1);
  if (!payload.isUndefined() && !payload.isNull()) {
    if (!payload.isArray()) {
      throw CommandError("payload is not a list");
    }
    for (const QJsonValue& item : payload.toArray()) {
      if (item.isNull()) {
        addElement(vn_value_null());
        continue;
      }
      const QJsonObject element = item.toObject();
      if (element.contains("text"_L1) && element.value("text"_L1).isString()) {
        const QByteArray& text = store(element.value("text"_L1).toString().toUtf8());
        addElement(vn_value_string(text.constData()));
      } else if (element.value("bytes"_L1).isString()) {
        const QByteArray& bytes = store(fromHex(element.value("bytes"_L1).toString(), "payload bytes"));
        addElement(vn_value_bytes(bytes.constData(), bytes.size()));
      } else if (element.value("bytes"_L1).isArray()) {
        QByteArray bytes;
        for (const QJsonValue& byte : element.value("bytes"_L1).toArray()) {
          const qint64 b = integerField(byte, "payload byte");
          if (b < 0 || b > 255) {
            throw CommandError("payload byte out of range");
          }
          bytes.append(static_cast<char>(b));
        }
        const QByteArray& kept = store(bytes);
        addElement(vn_value_bytes(kept.constData(), kept.size()));
      } else if (element.value("int"_L1).isDouble()) {
        addElement(vn_value_int64(element.value("int"_L1).toInteger()));
      } else {
        throw CommandError("a payload element is not text, bytes, int or null");
      }
    }
  }
  message->_root = vn_value_array(message->_pointers.data(), static_cast<int64_t>(message->_pointers.size()));
  return message;
}

}  // namespace vn::core_standin
