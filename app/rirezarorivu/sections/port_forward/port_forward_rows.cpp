#include "port_forward_rows.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<int> portOf(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok || value < 1 || value > 65535) return std::nullopt;
  return value;
}

bool isDottedIpv4(const QString& text) {
  const QStringList parts = text.split(u'.');
  if (parts.size() != 4) return false;
  for (const QString& part : parts) {
    if (part.isEmpty() || part.size() > 3) return false;
    for (QChar c : part) {
      if (!c.isDigit() || c.unicode() > 0x7F) return false;
    }
    if (part.toInt() > 255) return false;
  }
  return true;
}

std::function<qint64(QIODevice&, const QByteArray&)>& writeHook() {
  static std::function<qint64(QIODevice&, const QByteArray&)> hook;
  return hook;
}

}  // namespace

namespace PortForwardRows {

void setWriteForTest(std::function<qint64(QIODevice&, const QByteArray&)> write) { writeHook() = std::move(write); }

bool isValidLocalPort(const QString& text) {
  return text.isEmpty() || text == u"0"_s || portOf(text).has_value();
}

bool isValidRemotePort(const QString& text) { return portOf(text).has_value(); }

bool isValidIp(const QString& text) {
  if (text.isEmpty() || text.size() > 253) return false;
  if (isDottedIpv4(text)) return true;
  // All-numeric dotted text that is no IPv4 address is not a host name either.
  static const QRegularExpression numeric(u"^[0-9.]+$"_s);
  if (numeric.match(text).hasMatch()) return false;
  static const QRegularExpression label(u"^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"_s);
  const QStringList labels = text.split(u'.');
  for (const QString& part : labels) {
    if (!label.match(part).hasMatch()) return false;
  }
  return true;
}

bool check(QList<PortForwardRow>& rows, const QString& errorText) {
  bool anyError = false;
  for (PortForwardRow& row : rows) {
    row.localPortError.reset();
    row.hostError.reset();
    row.remotePortError.reset();
    if (!row.enabled) continue;
    if (!isValidLocalPort(row.localPort)) row.localPortError = errorText;
    if (!isValidIp(row.host)) row.hostError = errorText;
    if (!isValidRemotePort(row.remotePort)) row.remotePortError = errorText;
    anyError = anyError || row.localPortError || row.hostError || row.remotePortError;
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

std::optional<QList<PortForwardRow>> load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
  if (!document.isArray()) return std::nullopt;
  QList<PortForwardRow> rows;
  for (const QJsonValue& item : document.array()) {
    if (!item.isObject()) continue;
    const QJsonObject object = item.toObject();
    PortForwardRow row;
    row.localPort = object.value(u"localPort"_s).toString();
    row.host = object.value(u"host"_s).toString();
    row.remotePort = object.value(u"remotePort"_s).toString();
    row.enabled = object.value(u"enabled"_s).toBool();
    rows << row;
  }
  return rows;
}

}  // namespace PortForwardRows
