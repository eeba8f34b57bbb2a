#include "usbip_plugin_start.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QProcess>
#include <QtCore/QSet>

using namespace Qt::Literals::StringLiterals;

namespace vn::service_standin {

QString encipherControlled(const QString& text) {
  // Flag 1 (controlled) and no factor, as the stand-in core keys its stream.
  const QByteArray plain = text.toUtf8();
  QByteArray stream;
  QByteArray seed = QByteArray(1, char(1)) + QByteArray("\x01null");
  while (stream.size() < plain.size()) {
    seed = QCryptographicHash::hash(seed, QCryptographicHash::Sha256);
    stream += seed;
  }
  QByteArray out(plain.size(), '\0');
  for (qsizetype i = 0; i < plain.size(); ++i) out[i] = char(plain[i] ^ stream[i]);
  return QString::fromLatin1(out.toHex());
}

QStringList usbipPluginArguments(const QJsonObject& params) {
  static const QSet<QString> identity = {u"fastcode"_s, u"remoteid"_s,       u"mac"_s,     u"userid"_s,
                                         u"hostname"_s, u"local_fastcode"_s, u"clientid"_s};
  QStringList arguments{u"--mod=remote_plugin"_s};
  for (auto it = params.begin(); it != params.end(); ++it) {
    const QString value = it.value().isString() ? it.value().toString() : it.value().toVariant().toString();
    arguments << u"--"_s + it.key() + u'=' + (identity.contains(it.key()) ? encipherControlled(value) : value);
  }
  return arguments;
}

qint64 startUsbipPlugin(const QString& program, const QJsonObject& params) {
  qint64 pid = -1;
  if (program.isEmpty() || !QProcess::startDetached(program, usbipPluginArguments(params), QString(), &pid)) return -1;
  return pid;
}

}  // namespace vn::service_standin
