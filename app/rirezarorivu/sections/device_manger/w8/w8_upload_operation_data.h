#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>

// What a usage record says about this PC and the box, gathered when the record is made.
struct W8RecordFacts {
  QString userId;  // the signed-in account's user id; empty without one
  QString fastcode = QStringLiteral("••• ••• •••");
  QString appVersion;
  QString clientId;
  QString sn;
  QString deviceName;
  QString hwVersion;
  QString hdmiStatus;
};

// The calls the usage records make into the rest of the app, replaceable by tests.
class W8UploadOperationDataServices {
 public:
  virtual ~W8UploadOperationDataServices() = default;
  virtual QCoro::Task<W8RecordFacts> facts() = 0;
  // The user app-support folder followed by "/".
  virtual QString folder() = 0;
  // True only for a success answer of the report.
  virtual QCoro::Task<bool> upload(QString body) = 0;
  // Microseconds since 1970-01-01 UTC.
  virtual int64_t nowMicros() = 0;
};

// Writes the box's usage records ("in" once per connection, "out" at every removal) to the
// plug-in's store and reports them; records whose report failed go again at the next start.
class W8UploadOperationData final {
 public:
  explicit W8UploadOperationData(std::shared_ptr<W8UploadOperationDataServices> services);

  QCoro::Task<bool> handleAllW8UnUploadDataFromDB();
  QCoro::Task<QString> readAllW8UnUploadDataFromDB();
  QCoro::Task<bool> writeW8DataToDBAndUpload(QString event, QString outputResolution);
  QCoro::Task<bool> uploadW8DataHandle(QString body);

  // The record text; throws std::invalid_argument when the user id is not a decimal number.
  static QString constituentW8Json(const QString& event, const QString& outputResolution,
                                   const W8RecordFacts& facts, int64_t nowMicros, const QString& signSuffix);
  // The signing suffix agreed with the back end (the installation setting "[w8] report_sign_suffix").
  static QString signSuffix();

 private:
  std::shared_ptr<W8UploadOperationDataServices> _services;
};
