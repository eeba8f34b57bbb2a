#include "file_flash_transfer_enums.h"

#include <array>

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct StyleRow {
  FileFlashTransferWindowStyle style;
  const char16_t* name;
  FileFlashTransferWindowGeometry geometry;
};

constexpr std::array<StyleRow, 8> kStyles{{
    {FileFlashTransferWindowStyle::none, u"none", {0, 0, 0, 0}},
    {FileFlashTransferWindowStyle::minimize, u"minimize", {152, 40, 24, 20}},
    {FileFlashTransferWindowStyle::float_, u"float", {280, 40, 24, 20}},
    {FileFlashTransferWindowStyle::floatHidden, u"floatHidden", {276, 40, 24, 20}},
    {FileFlashTransferWindowStyle::transfer, u"transfer", {400, 300, 24, 20}},
    {FileFlashTransferWindowStyle::history, u"history", {400, 312, 24, 20}},
    {FileFlashTransferWindowStyle::singleTransfer, u"singleTransfer", {400, 358, 24, 20}},
    {FileFlashTransferWindowStyle::multiTransfer, u"multiTransfer", {400, 366, 24, 20}},
}};

const StyleRow& rowOf(FileFlashTransferWindowStyle style) {
  for (const StyleRow& row : kStyles) {
    if (row.style == style) return row;
  }
  return kStyles[2];
}

constexpr std::array<const char16_t*, 11> kDetectorNames{
    u"noHost",          u"noFlashHost",    u"oneHost",          u"moreHost",
    u"offline",         u"waitCreateWindow", u"connectionInvalid", u"ready",
    u"transferOffline", u"transferOfflineSecurity", u"transferOnline"};

}  // namespace

QString FileFlashTransferWindowStyles::windowType(FileFlashTransferWindowStyle style) {
  return QString::fromUtf16(rowOf(style).name);
}

FileFlashTransferWindowGeometry FileFlashTransferWindowStyles::geometry(FileFlashTransferWindowStyle style) {
  return rowOf(style).geometry;
}

FileFlashTransferWindowStyle FileFlashTransferWindowStyles::fromName(const QString& name) {
  for (const StyleRow& row : kStyles) {
    if (name == QStringView(row.name)) return row.style;
  }
  return FileFlashTransferWindowStyle::float_;
}

QString FileFlashTransferWindowStyles::toString(FileFlashTransferWindowStyle style) {
  return u"FileFlashTransferWindowStyle."_s + windowType(style);
}

bool FileFlashTransferDetectorTypes::isConnectionValid(FileFlashTransferDetectorType type) {
  using T = FileFlashTransferDetectorType;
  return type == T::oneHost || type == T::waitCreateWindow || type == T::ready || type == T::transferOnline;
}

FileFlashTransferDetectorType FileFlashTransferDetectorTypes::fromIndex(qint64 index) {
  if (index >= 0 && index < qint64(kDetectorNames.size())) return FileFlashTransferDetectorType(index);
  VnLogger::warning(u"[file_flash_transfer_enums] [fromIndex] no detector type "_s + QString::number(index) +
                    u", taken as noFlashHost"_s);
  return FileFlashTransferDetectorType::noFlashHost;
}

FileFlashTransferDetectorType FileFlashTransferDetectorTypes::fromValue(const QCborValue& value) {
  if (value.isInteger()) return fromIndex(value.toInteger());
  bool isNumber = false;
  const qint64 number = value.isString() ? value.toString().trimmed().toLongLong(&isNumber) : 0;
  if (isNumber) return fromIndex(number);
  VnLogger::warning(u"[file_flash_transfer_enums] [fromValue] not a detector type, taken as noFlashHost"_s);
  return FileFlashTransferDetectorType::noFlashHost;
}

QString FileFlashTransferDetectorTypes::toString(FileFlashTransferDetectorType type) {
  return u"FileFlashTransferDetectorType."_s + QString::fromUtf16(kDetectorNames[std::size_t(type)]);
}

QString FileFlashCloseWindowTypes::closeWindow(FileFlashCloseWindowType type) {
  return type == FileFlashCloseWindowType::closeForever ? u"closeForever"_s : u"closeCurrent"_s;
}

FileFlashCloseWindowType FileFlashCloseWindowTypes::fromText(const QString& text) {
  return text == u"closeForever"_s ? FileFlashCloseWindowType::closeForever : FileFlashCloseWindowType::closeCurrent;
}

QString FileFlashCloseWindowTypes::toString(FileFlashCloseWindowType type) {
  return u"FileFlashCloseWindowType."_s + closeWindow(type);
}
