#include "credit_qr_code.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>

#include <qrencode.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace vn::service_standin {

namespace {

constexpr int kModulePixels = 4;
constexpr int kMarginModules = 4;

void putLe32(QByteArray& bytes, quint32 value) {
  for (int i = 0; i < 4; ++i) bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void putLe16(QByteArray& bytes, quint16 value) {
  bytes.append(static_cast<char>(value & 0xFF));
  bytes.append(static_cast<char>((value >> 8) & 0xFF));
}

QString textOf(const QJsonObject& info, const QString& key) {
  const QJsonValue value = info.value(key);
  if (value.isDouble()) return QString::number(value.toInteger());
  return value.toString();
}

}  // namespace

QString CreditQrCode::content(const QJsonObject& loginInfo) {
  const QJsonObject params{{u"user_id"_s, textOf(loginInfo, u"userid"_s)},
                           {u"remote_id"_s, textOf(loginInfo, u"remoteid"_s)},
                           {u"host_name"_s, textOf(loginInfo, u"hostname"_s)},
                           {u"fastcode"_s, textOf(loginInfo, u"fastcode"_s)},
                           {u"tempory_pwd"_s, textOf(loginInfo, u"tempory_pwd"_s)}};
  const QString configured = qEnvironmentVariable("VN_STANDIN_CREDIT_QR_HOST");
  const QString host = configured.isEmpty() ? QString::fromLatin1(kCreditQrDefaultHost) : configured;
  const QByteArray encoded = QJsonDocument(params).toJson(QJsonDocument::Compact).toBase64();
  return u"https://"_s + host + u"/credit?params="_s + QString::fromLatin1(encoded);
}

QByteArray CreditQrCode::picture(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
  if (!code) return {};
  const int modules = code->width + 2 * kMarginModules;
  const int side = modules * kModulePixels;
  const int rowBytes = (side * 3 + 3) / 4 * 4;
  const quint32 pixelBytes = static_cast<quint32>(rowBytes * side);
  QByteArray bytes;
  bytes.append("BM", 2);
  putLe32(bytes, 54 + pixelBytes);
  putLe32(bytes, 0);
  putLe32(bytes, 54);
  putLe32(bytes, 40);
  putLe32(bytes, static_cast<quint32>(side));
  putLe32(bytes, static_cast<quint32>(side));
  putLe16(bytes, 1);
  putLe16(bytes, 24);
  putLe32(bytes, 0);
  putLe32(bytes, pixelBytes);
  putLe32(bytes, 2835);
  putLe32(bytes, 2835);
  putLe32(bytes, 0);
  putLe32(bytes, 0);
  // Bottom-up rows.
  for (int y = side - 1; y >= 0; --y) {
    QByteArray row(rowBytes, '\0');
    const int my = y / kModulePixels - kMarginModules;
    for (int x = 0; x < side; ++x) {
      const int mx = x / kModulePixels - kMarginModules;
      const bool dark = my >= 0 && mx >= 0 && my < code->width && mx < code->width &&
                        (code->data[my * code->width + mx] & 1) != 0;
      const char shade = dark ? '\0' : static_cast<char>(0xFF);
      row[x * 3] = shade;
      row[x * 3 + 1] = shade;
      row[x * 3 + 2] = shade;
    }
    bytes.append(row);
  }
  return bytes;
}

QString CreditQrCode::filePath() {
  const QString configured = qEnvironmentVariable("VN_PROGRAMDATA_DIR");
  const QString root = configured.isEmpty() ? u"/var/lib/vornic"_s : QDir::cleanPath(configured);
  return root + u"/Pexa/Tarvel/image/CreditQrCode.bmp"_s;
}

bool CreditQrCode::write(const QString& text) {
  const QByteArray bytes = picture(text);
  if (bytes.isEmpty()) return false;
  const QString path = filePath();
  if (!QDir().mkpath(QFileInfo(path).path())) return false;
  const QString partial = path + u".partial"_s;
  QFile file(partial);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
    QFile::remove(partial);
    return false;
  }
  file.close();
  QFile::remove(path);
  return QFile::rename(partial, path);
}

bool CreditQrCode::setRefreshing(bool on, const QString& text) {
  _refreshing = on;
  return on && write(text);
}

}  // namespace vn::service_standin
