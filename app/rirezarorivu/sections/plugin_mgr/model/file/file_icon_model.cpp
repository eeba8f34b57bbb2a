#include "file_icon_model.h"

#include "console_print.h"
#include "string_extensions.h"

using namespace Qt::Literals::StringLiterals;

std::optional<QByteArray> FileIconModel::iconBytes() {
  if (_base64.isEmpty()) return std::nullopt;
  if (_bytes) return _bytes;
  const auto decoded =
      QByteArray::fromBase64Encoding(_base64.toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) {
    vn::c_adapter::consolePrint(u"FileIconModel iconBytes: the icon text is not base64"_s);
    return std::nullopt;
  }
  _bytes = *decoded;
  return _bytes;
}

const QString& FileIconModel::md5Base64() {
  if (!_md5) _md5 = HashString::pexaMd5(_base64);
  return *_md5;
}
