#include "port_forward_rows.h"

#include <algorithm>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSaveFile>

#include "port_forward_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A value of the rule file as the field shows it.
QString fieldText(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Double: {
      const double number = value.toDouble();
      const qint64 whole = qint64(number);
      return double(whole) == number ? QString::number(whole) : QString::number(number);
    }
    case QJsonValue::Bool:
      return value.toBool() ? u"true"_s : u"false"_s;
    default:
      return {};
  }
}

std::function<qint64(QIODevice&, const QByteArray&)>& writeHook() {
  static std::function<qint64(QIODevice&, const QByteArray&)> hook;
  return hook;
}

}  // namespace

namespace PortForwardRows {

void setWriteForTest(std::function<qint64(QIODevice&, const QByteArray&)> write) { writeHook() = std::move(write); }

bool checkRow(PortForwardRow& row, const QString& errorText) {
  row.localPortError = PortForwardUtils::isValidLocalPort(row.localPort) ? std::nullopt : std::optional(errorText);
  row.hostError = PortForwardUtils::isValidIp(row.host) ? std::nullopt : std::optional(errorText);
  row.remotePortError = PortForwardUtils::isValidPort(row.remotePort) ? std::nullopt : std::optional(errorText);
  return !row.localPortError && !row.hostError && !row.remotePortError;
}

bool check(QList<PortForwardRow>& rows, const QString& errorText) {
  bool anyError = false;
  for (PortForwardRow& row : rows) {
    if (!row.enabled) {
      row.localPortError.reset();
      row.hostError.reset();
      row.remotePortError.reset();
      continue;
    }
    if (!checkRow(row, errorText)) anyError = true;
  }
  return anyError;
}

QList<PortForwardRule> result(const QList<PortForwardRow>& rows) {
  QList<PortForwardRule> rules;
  for (const PortForwardRow& row : rows) {
    if (row.enabled) rules << PortForwardRule{row.localPort, row.host, row.remotePort, true, 0};
  }
  return rules;
}

int enabledCount(const QList<PortForwardRow>& rows) {
  return int(std::count_if(rows.begin(), rows.end(), [](const PortForwardRow& row) { return row.enabled; }));
}

bool save(const QString& path, const QList<PortForwardRow>& rows) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QJsonArray list;
  for (const PortForwardRow& row : rows) {
    list.append(QJsonObject{{u"localPort"_s, row.localPort},
                            {u"host"_s, row.host},
                            {u"remotePort"_s, row.remotePort},
                            {u"enabled"_s, row.enabled}});
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = QJsonDocument(list).toJson(QJsonDocument::Compact);
  const qint64 written = writeHook() ? writeHook()(file, bytes) : file.write(bytes);
  if (written != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

std::optional<QList<PortForwardRow>> load(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  if (bytes.trimmed().isEmpty()) return std::nullopt;
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    if (error) *error = parseError.errorString() + u" at "_s + QString::number(parseError.offset);
    return std::nullopt;
  }
  if (!document.isArray()) return std::nullopt;
  QList<PortForwardRow> rows;
  for (const QJsonValue& item : document.array()) {
    if (!item.isObject()) continue;
    const QJsonObject object = item.toObject();
    PortForwardRow row;
    row.localPort = fieldText(object.value(u"localPort"_s));
    row.host = fieldText(object.value(u"host"_s));
    row.remotePort = fieldText(object.value(u"remotePort"_s));
    const QJsonValue enabled = object.value(u"enabled"_s);
    row.enabled = enabled.isBool() && enabled.toBool();
    rows << row;
  }
  return rows;
}

}  // namespace PortForwardRows
