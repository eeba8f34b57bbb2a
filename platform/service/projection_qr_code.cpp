#include "projection_qr_code.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QtEndian>

#include <algorithm>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace vn::service_standin {

namespace {

constexpr int kSide = 21;  // a version-1 code's modules

void appendLe32(QByteArray& bytes, quint32 value) {
  char raw[4];
  qToLittleEndian(value, raw);
  bytes.append(raw, 4);
}

void appendLe16(QByteArray& bytes, quint16 value) {
  char raw[2];
  qToLittleEndian(value, raw);
  bytes.append(raw, 2);
}

}  // namespace

void ProjectionQrCode::control(const QJsonObject& command) {
  if (command.contains("delay_ms"_L1)) _delay = std::chrono::milliseconds(std::max(0, command.value("delay_ms"_L1).toInt()));
  if (command.contains("product"_L1)) _product = command.value("product"_L1).toString();
  if (command.contains("off"_L1)) _off = command.value("off"_L1).toBool();
}

void ProjectionQrCode::called(Clock::time_point now) {
  if (!_off) _due = now + _delay;
}

int ProjectionQrCode::msUntilDue(Clock::time_point now) const {
  if (!_due) return -1;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*_due - now).count();
  return int(std::clamp<qint64>(left, 0, 60'000));
}

bool ProjectionQrCode::writeIfDue(Clock::time_point now) {
  if (!_due || now < *_due) return false;
  _due.reset();
  const QString path = filePath();
  if (!QDir().mkpath(QFileInfo(path).path())) return false;
  const QString partial = path + u".part"_s;
  QFile file(partial);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(picture()) != picture().size()) {
    QFile::remove(partial);
    return false;
  }
  file.close();
  QFile::remove(path);
  return QFile::rename(partial, path);
}

QString ProjectionQrCode::filePath() const {
  const QString configured = qEnvironmentVariable("VN_PROGRAMDATA_DIR");
  const QString root = configured.isEmpty() ? u"/var/lib/vornic"_s : QDir::cleanPath(configured);
  return root + u"/Pexa/"_s + _product + u"/image/ScreenQRCode.bmp"_s;
}

QByteArray ProjectionQrCode::picture() {
  // Rows are padded to four bytes; the three finder squares make it look like what it stands for.
  const int rowBytes = (kSide * 3 + 3) / 4 * 4;
  const quint32 pixelBytes = quint32(rowBytes * kSide);
  QByteArray bytes;
  bytes.append("BM", 2);
  appendLe32(bytes, 54 + pixelBytes);
  appendLe32(bytes, 0);
  appendLe32(bytes, 54);
  appendLe32(bytes, 40);
  appendLe32(bytes, kSide);
  appendLe32(bytes, kSide);
  appendLe16(bytes, 1);
  appendLe16(bytes, 24);
  appendLe32(bytes, 0);
  appendLe32(bytes, pixelBytes);
  appendLe32(bytes, 2835);
  appendLe32(bytes, 2835);
  appendLe32(bytes, 0);
  appendLe32(bytes, 0);
  const auto finder = [](int x, int y) {
    const int ring = std::max(std::abs(x - 3), std::abs(y - 3));
    return ring != 1 && ring <= 3;
  };
  for (int row = kSide - 1; row >= 0; --row) {
    QByteArray line;
    for (int column = 0; column < kSide; ++column) {
      bool dark = (row * 7 + column * 3) % 5 == 0;
      if (row < 7 && column < 7) dark = finder(column, row);
      if (row < 7 && column >= kSide - 7) dark = finder(column - (kSide - 7), row);
      if (row >= kSide - 7 && column < 7) dark = finder(column, row - (kSide - 7));
      const char value = dark ? char(0) : char(0xff);
      line.append(3, value);
    }
    line.append(rowBytes - line.size(), char(0));
    bytes.append(line);
  }
  return bytes;
}

}  // namespace vn::service_standin
