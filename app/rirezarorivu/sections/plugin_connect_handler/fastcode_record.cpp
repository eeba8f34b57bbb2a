#include "fastcode_record.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <stdexcept>

#include "service_config_file.h"
#include "vn_core_link_base_interface.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSection = u"fastcode_info_record"_s;

FastcodeRecord::ConfigReader& reader() {
  static FastcodeRecord::ConfigReader read = [](const QString& key, const QString& section) {
    return getConfigFromService(key, section, QString());
  };
  return read;
}

FastcodeRecord::Decryptor& decryptor() {
  static FastcodeRecord::Decryptor decrypt = [](const QString& text) {
    return ExtensionEncryptOnString::decrypt(text, false, std::nullopt);
  };
  return decrypt;
}

QString textOf(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  return value.isString() ? value.toString() : QString();
}

}  // namespace

void FastcodeRecord::setSources(ConfigReader configReader, Decryptor decrypt) {
  reader() = configReader ? std::move(configReader) : [](const QString& key, const QString& section) {
    return getConfigFromService(key, section, QString());
  };
  decryptor() = decrypt ? std::move(decrypt) : [](const QString& text) {
    return ExtensionEncryptOnString::decrypt(text, false, std::nullopt);
  };
}

QString FastcodeRecord::_getRecordData(const QString& fastcode) {
  try {
    return reader()(fastcode, kSection);
  } catch (...) {
    VnLogger::error(u"[fastcode_history_record] [_getRecordData] section: "_s + kSection +
                    u", name: "_s + fastcode + u", err: "_s +
                    windowErrorText(std::current_exception()));
  }
  return {};
}

std::optional<QCborMap> FastcodeRecord::_getFastcodeInfoRecord(const QString& fastcode) {
  const QString data = _getRecordData(fastcode);
  if (data.isEmpty()) return std::nullopt;
  try {
    const QByteArray bytes = data.toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(bytes, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) throw std::invalid_argument("the record is not Base64");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*decoded, &error);
    if (error.error != QJsonParseError::NoError) {
      throw std::invalid_argument(error.errorString().toStdString());
    }
    if (!document.isObject()) return std::nullopt;
    return QCborMap::fromJsonObject(document.object());
  } catch (...) {
    VnLogger::error(u"[fastcode_history_record] [_getFastcodeInfoRecord] fastcode: "_s + fastcode +
                    u", err: "_s + windowErrorText(std::current_exception()));
  }
  return std::nullopt;
}

QString FastcodeRecord::getVerifyCode(const QString& account, const QString& fastcode) {
  const std::optional<QCborMap> record = _getFastcodeInfoRecord(fastcode);
  if (!record) return {};
  const bool usePwd = record->value(u"bUsePwd"_s).isBool() && record->value(u"bUsePwd"_s).toBool();
  const QString saved = textOf(*record, u"sVerifyCode"_s);
  if (!usePwd || saved.isEmpty()) return {};
  try {
    QString result = textOf(*record, u"sAccount"_s) == account ? decryptor()(saved) : QString();
    const QCborMap perAccount = record->value(u"extend"_s).toMap().value(account).toMap();
    const QString extended = textOf(perAccount, u"sVerifyCode"_s);
    if (!extended.isEmpty()) result = decryptor()(extended);
    return result;
  } catch (...) {
    VnLogger::error(u"[fastcode_history_record] [getVerifyCode] account: "_s + account +
                    u", fastcode: "_s + fastcode + u", err: "_s +
                    windowErrorText(std::current_exception()));
  }
  return {};
}
