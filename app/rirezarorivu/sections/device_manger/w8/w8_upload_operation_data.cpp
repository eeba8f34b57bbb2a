#include "w8_upload_operation_data.h"

#include <QtCore/QByteArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QStringList>

#include <exception>
#include <stdexcept>

#include "install_settings.h"
#include "uikit_w8.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One "key":value pair in the record's fixed key order (a JSON object would sort its keys).
QString pair(const QString& key, const QJsonValue& value) {
  const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return u"\""_s + key + u"\":"_s + QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

}  // namespace

W8UploadOperationData::W8UploadOperationData(std::shared_ptr<W8UploadOperationDataServices> services)
    : _services(std::move(services)) {}

QString W8UploadOperationData::signSuffix() { return vn::platform::installSetting(u"w8"_s, u"report_sign_suffix"_s); }

QString W8UploadOperationData::constituentW8Json(const QString& event, const QString& outputResolution,
                                                 const W8RecordFacts& facts, int64_t nowMicros,
                                                 const QString& signSuffix) {
  qint64 userId = 0;
  if (!facts.userId.isEmpty()) {
    bool parsed = false;
    userId = facts.userId.toLongLong(&parsed, 10);
    if (!parsed) throw std::invalid_argument("the user id is not a decimal number");
  }
  // Whole seconds, truncated (a negative time would round toward zero too; the clock is past 1970).
  const qint64 createTime = nowMicros / 1000000;
  const QString sign = QString::fromLatin1(
      QCryptographicHash::hash((facts.sn + signSuffix).toUtf8(), QCryptographicHash::Md5).toHex());
  const QStringList pairs = {
      pair(u"userid"_s, userId),
      pair(u"entid"_s, 0),
      pair(u"ent_userid"_s, 0),
      pair(u"fastcode"_s, facts.fastcode),
      pair(u"event"_s, event),
      pair(u"os"_s, u"windows"_s),
      pair(u"client_type"_s, u"vnrc"_s),
      pair(u"model"_s, u"W0.8"_s),
      pair(u"version"_s, facts.appVersion),
      pair(u"client_id"_s, facts.clientId),
      pair(u"sn"_s, facts.sn),
      pair(u"device_name"_s, facts.deviceName),
      pair(u"hw_version"_s, facts.hwVersion),
      pair(u"output_resolution"_s, outputResolution),
      pair(u"has_video_signal"_s, facts.hdmiStatus == u"1"_s),
      pair(u"createtime"_s, createTime),
      pair(u"sign"_s, sign),
  };
  return u"{"_s + pairs.join(u',') + u"}"_s;
}

QCoro::Task<QString> W8UploadOperationData::readAllW8UnUploadDataFromDB() {
  auto read = w8Instance().readAllW8UnUploadDataFromDB(_services->folder());
  const QString body = co_await std::move(read);
  co_return body;
}

QCoro::Task<bool> W8UploadOperationData::handleAllW8UnUploadDataFromDB() {
  auto read = readAllW8UnUploadDataFromDB();
  const QString body = co_await std::move(read);
  if (body.isEmpty()) co_return false;
  auto upload = uploadW8DataHandle(body);
  const bool sent = co_await std::move(upload);
  if (!sent) co_return false;
  auto mark = w8Instance().updateDbW8UnUploadData(0);
  const bool marked = co_await std::move(mark);
  co_return marked;
}

QCoro::Task<bool> W8UploadOperationData::writeW8DataToDBAndUpload(QString event, QString outputResolution) {
  auto gather = _services->facts();
  const W8RecordFacts facts = co_await std::move(gather);
  const QString record = constituentW8Json(event, outputResolution, facts, _services->nowMicros(), signSuffix());
  auto store = w8Instance().writeW8DataToDB(_services->folder(), QString::fromLatin1(record.toUtf8().toBase64()),
                                            facts.sn);
  const int64_t index = co_await std::move(store);
  if (index == 0) co_return false;
  auto upload = uploadW8DataHandle(u"{\"report_w8s\":["_s + record + u"]}"_s);
  const bool sent = co_await std::move(upload);
  if (!sent) co_return false;
  auto mark = w8Instance().updateDbW8UnUploadData(index);
  const bool marked = co_await std::move(mark);
  co_return marked;
}

QCoro::Task<bool> W8UploadOperationData::uploadW8DataHandle(QString body) {
  try {
    auto upload = _services->upload(std::move(body));
    const bool sent = co_await std::move(upload);
    co_return sent;
  } catch (const std::exception& error) {
    VnLogger::error(u"catch uploadW8DataHandle error: "_s + QString::fromUtf8(error.what()));
    co_return false;
  }
}
