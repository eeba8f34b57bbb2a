// Reading the device's answers: device information, user configuration and the ICCID.

#include "blufi_results.h"
#include "bt_device_manager.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

// Nothing for a missing key or a value that is not a string, so a numeric sn is not taken; an
// empty string does count as present.
std::optional<QString> textOf(const QJsonObject& object, const QString& key) {
  const QJsonValue value = object.value(key);
  return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// An ICCID may come as text or as a number; either counts once trimmed and not empty.
std::optional<QString> iccidCandidate(const QJsonValue& value) {
  QString text;
  if (value.isString()) {
    text = value.toString();
  } else if (value.isDouble()) {
    const double number = value.toDouble();
    // Whole numbers are written without an exponent: 1e18 becomes 1000000000000000000, where the
    // 'g' format with 17 digits would give 1e+18. A value such as 1.5 takes the second branch and
    // keeps its fraction.
    text = number == double(qint64(number)) ? QString::number(qint64(number)) : QString::number(number, 'g', 17);
  } else if (value.isBool()) {
    text = value.toBool() ? u"true"_s : u"false"_s;
  } else if (value.isObject() || value.isArray()) {
    text = QString::fromUtf8(value.isObject() ? QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)
                                              : QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
  } else {
    return std::nullopt;
  }
  text = text.trimmed();
  return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Presence decides, not content: an empty text under first is returned even if second holds a
// usable one. With neither key the result is undefined, which iccidCandidate() turns into nothing.
QJsonValue firstPresent(const QJsonObject& object, const QString& first, const QString& second) {
  return object.contains(first) ? object.value(first) : object.value(second);
}

QString optionalText(const std::optional<QString>& value) { return value ? *value : u"null"_s; }

QString rawText(const std::optional<QJsonObject>& raw) {
  return raw ? QString::fromUtf8(QJsonDocument(*raw).toJson(QJsonDocument::Compact)) : u"null"_s;
}

QString boolText(bool value) { return value ? u"true"_s : u"false"_s; }

// Undoes up to two layers of JSON text. If data is a quoted string that itself holds an object,
// the first pass yields the inner string and the second, made only for a reply to this function,
// yields the object. Data that is already an object passes through both unchanged.
QJsonValue decodeReplyData(const BlufiCustomReply& reply, const QString& function) {
  QJsonValue raw = BTDeviceManager::_decodeMaybeJson(reply.data);
  if (reply.method == u"reply"_s && reply.function == function) {
    raw = BTDeviceManager::_decodeMaybeJson(raw);
  }
  return raw;
}

}  // namespace

// Gathers the candidates from the most specific block to the top level and returns the first that
// gives text. With {"cell":{"iccid":""},"iccid":"898"} the empty one is passed over and "898" is
// returned.
std::optional<QString> _extractIccidFromBlePayload(const QJsonObject& object) {
  if (object.isEmpty()) {
    return std::nullopt;
  }
  QList<QJsonValue> candidates;
  // The key's presence alone picks 4g_net; device_4g_net is read only when 4g_net is absent.
  const QJsonValue net = object.contains(u"4g_net"_s) ? object.value(u"4g_net"_s) : object.value(u"device_4g_net"_s);
  if (net.isObject()) {
    candidates.append(firstPresent(net.toObject(), u"ICCID"_s, u"iccid"_s));
  }
  for (const QString& key : {u"cell"_s, u"lte"_s, u"cellular"_s, u"cellular_network"_s}) {
    const QJsonValue member = object.value(key);
    if (member.isObject()) {
      candidates.append(firstPresent(member.toObject(), u"iccid"_s, u"ICCID"_s));
    }
  }
  candidates.append(firstPresent(object, u"iccid"_s, u"ICCID"_s));
  for (const QJsonValue& candidate : candidates) {
    if (auto text = iccidCandidate(candidate)) {
      return text;
    }
  }
  return std::nullopt;
}

// Returns the value unchanged unless it is a string holding exactly one JSON value, so callers may
// pass decoded and undecoded data alike.
QJsonValue BTDeviceManager::_decodeMaybeJson(const QJsonValue& value) {
  if (!value.isString()) {
    return value;
  }
  const QByteArray text = value.toString().toUtf8();
  // Wrapped in an array so that any JSON value, not only an object, decodes.
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson("[" + text + "]", &error);
  // The size check catches text that parses only because of the brackets: "1,2" gives two elements
  // and an empty string gives none, and both come back as they were. "12" gives one element and
  // becomes a number.
  if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1) {
    return value;
  }
  return document.array().at(0);
}

BlufiDevInfoResult BTDeviceManager::_parseDevInfo(const BlufiCustomReply& reply) {
  BlufiDevInfoResult result;
  const QJsonValue raw = decodeReplyData(reply, u"get_dev_info"_s);
  // Data that is no object leaves the result as constructed, with raw unset, so a caller can tell
  // this from an object that merely lacks fields.
  if (!raw.isObject()) {
    return result;
  }
  const QJsonObject object = raw.toObject();
  result.raw = object;
  const QJsonValue main = object.value(u"main"_s);
  if (main.isObject()) {
    result.sn = textOf(main.toObject(), u"sn"_s);
    result.prodId = textOf(main.toObject(), u"prod_id"_s);
    result.fwVer = textOf(main.toObject(), u"fw_ver"_s);
  }
  result.iccid = _extractIccidFromBlePayload(object);
  const QJsonValue service = object.value(u"service"_s);
  if (service.isObject()) {
    const QJsonObject s = service.toObject();
    // The comparison is exact, so a missing key, another type or other text all give false.
    result.isSupportEtherwork = s.value(u"etherwork"_s) == QJsonValue(u"valid"_s);
    result.isSupport4G = s.value(u"cellwork"_s) == QJsonValue(u"valid"_s);
    // Read through iccidCandidate(), which trims, so " valid " counts here although it would not
    // for the two flags above.
    result.isReady4GModule = iccidCandidate(s.value(u"iccid_status"_s)) == u"valid"_s;
  }
  return result;
}

BlufiUsrConfResult BTDeviceManager::_parseUsrConf(const BlufiCustomReply& reply) {
  BlufiUsrConfResult result;
  const QJsonValue raw = decodeReplyData(reply, u"get_usr_conf"_s);
  if (!raw.isObject()) {
    return result;
  }
  const QJsonObject object = raw.toObject();
  result.raw = object;
  const QJsonValue wifi = object.value(u"wifi"_s);
  if (wifi.isObject()) {
    // The key ipv4 wins over ip when both are present, and a value that is not a string leaves the
    // address unset.
    const QJsonValue ip = firstPresent(wifi.toObject(), u"ipv4"_s, u"ip"_s);
    if (ip.isString()) {
      result.ip = ip.toString();
    }
  }
  const QJsonValue cell = object.contains(u"cell"_s) ? object.value(u"cell"_s) : object.value(u"lte"_s);
  std::optional<QString> iccid;
  if (cell.isObject()) {
    const QJsonObject c = cell.toObject();
    result.apn = textOf(c, u"apn"_s);
    const QJsonValue value = firstPresent(c, u"iccid"_s, u"ICCID"_s);
    if (value.isString()) {
      iccid = value.toString();
    }
  }
  // A string in the cell block wins over the other places. A numeric ICCID there is not taken
  // above, but the wider search can still find it and turn it into text.
  result.iccid = iccid ? iccid : _extractIccidFromBlePayload(object);
  return result;
}

// The arguments are put in by a single arg() call, so a "%1" inside a device's text is not
// replaced in turn. Unset fields print as null, and raw is printed whole, with everything the
// device sent.
QString BlufiDevInfoResult::toString() const {
  return u"BlufiDevInfoResult(sn: %1, prodId: %2, fwVer: %3, iccid: %4, isSupportEtherwork: %5, isSupport4G: %6, "
         u"isReady4GModule: %7, raw: %8)"_s.arg(optionalText(sn), optionalText(prodId), optionalText(fwVer),
                                                optionalText(iccid), boolText(isSupportEtherwork), boolText(isSupport4G),
                                                boolText(isReady4GModule), rawText(raw));
}

QString BlufiUsrConfResult::toString() const {
  return u"BlufiUsrConfResult(ip: %1, apn: %2, iccid: %3, raw: %4)"_s.arg(optionalText(ip), optionalText(apn),
                                                                           optionalText(iccid), rawText(raw));
}
