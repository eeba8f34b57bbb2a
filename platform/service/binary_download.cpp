#include "binary_download.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace vn::service_standin {

namespace {

bool copyOver(const QString& from, const QString& to) {
  QFile::remove(to);
  return QFile::copy(from, to);
}

}  // namespace

BinaryDownload::BinaryDownload() {
  const QString fromEnvironment = qEnvironmentVariable("VN_STANDIN_BINARIES_DIR");
#ifdef VN_STANDIN_BINARIES_DEFAULT
  _source = fromEnvironment.isEmpty() ? QString::fromUtf8(VN_STANDIN_BINARIES_DEFAULT) : fromEnvironment;
#else
  _source = fromEnvironment;
#endif
}

void BinaryDownload::control(const QJsonObject& command) {
  if (command.contains("source"_L1)) _source = command.value("source"_L1).toString();
  if (command.contains("signature"_L1)) _withSignature = command.value("signature"_L1).toBool(true);
  if (command.contains("code"_L1)) {
    const QJsonValue code = command.value("code"_L1);
    _code = code.isDouble() ? std::optional<int>(code.toInt()) : std::nullopt;
  }
}

QString BinaryDownload::localName(const QString& name) {
  if (name.endsWith(u".dll"_s, Qt::CaseInsensitive)) return u"lib"_s + name.chopped(4) + u".so"_s;
  return name;
}

std::optional<QJsonObject> BinaryDownload::run(const QJsonArray& args) const {
  const QString name = args.at(0).toString();
  const QString folder = args.at(2).toString();
  if (name.isEmpty() || folder.isEmpty()) return std::nullopt;
  int code = 1;
  if (_code) {
    code = *_code;
  } else {
    const QString file = localName(name);
    const QString from = QDir(_source).filePath(file);
    const QString to = QDir(folder).filePath(file);
    if (!_source.isEmpty() && QFileInfo::exists(from) && QDir().mkpath(folder) && copyOver(from, to)) {
      code = 0;
      QFile::remove(to + u".p7s"_s);
      if (_withSignature && QFileInfo::exists(from + u".p7s"_s)) copyOver(from + u".p7s"_s, to + u".p7s"_s);
    }
  }
  const int kind = localName(name) == kRuntimeFile ? kRuntimeKind : kFileKind;
  return QJsonObject{{u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, kResultMessage},
                     {u"items"_s, QJsonArray{name, code, kind}}};
}

}  // namespace vn::service_standin
