#include "zip_entry_sizes.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QList>

#include <algorithm>

namespace vn::upload_log {
namespace {

constexpr quint32 kLocalHeaderSignature = 0x04034b50;
constexpr quint32 kCentralHeaderSignature = 0x02014b50;
constexpr quint32 kEndRecordSignature = 0x06054b50;
constexpr quint32 kZip64LocatorSignature = 0x07064b50;
constexpr qint64 kZip64LocatorBytes = 20;

quint32 shareLe16(const QByteArray& bytes, qsizetype at) {
  const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + at;
  return quint32(p[0]) | quint32(p[1]) << 8;
}

quint32 shareLe32(const QByteArray& bytes, qsizetype at) {
  return shareLe16(bytes, at) | shareLe16(bytes, at + 2) << 16;
}

QByteArray readAt(QFile& file, qint64 offset, qint64 length) {
  if (!file.seek(offset)) return {};
  return file.read(length);
}

struct CentralRecord {
  QByteArray name;
  qint64 index = 0;
  qint64 localOffset = 0;
  qint64 centralBytes = 0;
};

}  // namespace

std::optional<QHash<QByteArray, ZipEntryShare>> zipEntryShares(const QString& archivePath) {
  QFile file(archivePath);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const qint64 archiveBytes = file.size();
  if (archiveBytes < kZipEndRecordBytes) return std::nullopt;
  const qint64 endOffset = archiveBytes - kZipEndRecordBytes;
  const QByteArray end = readAt(file, endOffset, kZipEndRecordBytes);
  // writeZip writes neither an archive comment nor zip64 records; anything else is not ours.
  if (end.size() != kZipEndRecordBytes || shareLe32(end, 0) != kEndRecordSignature ||
      shareLe16(end, 20) != 0 || shareLe16(end, 4) != 0 || shareLe16(end, 6) != 0) {
    return std::nullopt;
  }
  if (endOffset >= kZip64LocatorBytes &&
      shareLe32(readAt(file, endOffset - kZip64LocatorBytes, 4).leftJustified(4, '\0'), 0) ==
          kZip64LocatorSignature) {
    return std::nullopt;
  }
  const qint64 count = shareLe16(end, 10);
  const qint64 centralSize = shareLe32(end, 12);
  const qint64 centralOffset = shareLe32(end, 16);
  if (shareLe16(end, 8) != count || count == 0xffff || centralOffset + centralSize != endOffset) {
    return std::nullopt;
  }

  const QByteArray central = readAt(file, centralOffset, centralSize);
  if (central.size() != centralSize) return std::nullopt;
  QList<CentralRecord> records;
  qsizetype at = 0;
  for (qint64 i = 0; i < count; ++i) {
    if (at + kZipCentralHeaderBytes > central.size() ||
        shareLe32(central, at) != kCentralHeaderSignature) {
      return std::nullopt;
    }
    const qint64 nameBytes = shareLe16(central, at + 28);
    const qint64 variableBytes = nameBytes + shareLe16(central, at + 30) + shareLe16(central, at + 32);
    const qint64 localOffset = shareLe32(central, at + 42);
    if (at + kZipCentralHeaderBytes + variableBytes > central.size() ||
        shareLe32(central, at + 20) == 0xffffffff || shareLe32(central, at + 24) == 0xffffffff ||
        localOffset >= centralOffset) {
      return std::nullopt;
    }
    records.append({central.mid(at + kZipCentralHeaderBytes, nameBytes), i, localOffset,
                    kZipCentralHeaderBytes + variableBytes});
    at += kZipCentralHeaderBytes + variableBytes;
  }
  if (at != central.size()) return std::nullopt;

  // An entry's local part runs from its local header to the next entry's (or to the central
  // directory): header, data and any data descriptor alike.
  QList<CentralRecord> byOffset = records;
  std::sort(byOffset.begin(), byOffset.end(),
            [](const CentralRecord& a, const CentralRecord& b) { return a.localOffset < b.localOffset; });
  if (!byOffset.isEmpty() && byOffset.first().localOffset != 0) return std::nullopt;
  QHash<QByteArray, ZipEntryShare> shares;
  for (qsizetype i = 0; i < byOffset.size(); ++i) {
    const CentralRecord& record = byOffset[i];
    const qint64 next = i + 1 < byOffset.size() ? byOffset[i + 1].localOffset : centralOffset;
    const QByteArray header = readAt(file, record.localOffset, kZipLocalHeaderBytes);
    if (next <= record.localOffset || header.size() != kZipLocalHeaderBytes ||
        shareLe32(header, 0) != kLocalHeaderSignature || shares.contains(record.name)) {
      return std::nullopt;
    }
    shares.insert(record.name, {record.index, next - record.localOffset + record.centralBytes});
  }
  return shares;
}

qint64 measureZipEntryShare(const LogFileEntry& file, const QString& scratchPath) {
  writeZip(scratchPath, {file});
  const qint64 bytes = QFileInfo(scratchPath).size() - kZipEndRecordBytes;
  QFile::remove(scratchPath);
  if (bytes <= 0) throw LogZipError("cannot measure " + file.path.toStdString());
  return bytes;
}

}  // namespace vn::upload_log
