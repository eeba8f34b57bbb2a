#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "cloud_record_data.h"

class KeyValueBox;

// The persistent records of the cloud-recording uploads: the box "cloud_record_video" of the
// app's box store, one JSON text per file under its file name. The video token is kept protected
// at rest. No operation raises to its caller: failures are logged and give the neutral answer.
class CloudRecordConfigCacheImpl final {
 public:
  static CloudRecordConfigCacheImpl& instance();

  // Hands the store to the recording manager, which opens it and starts its loop.
  static QCoro::Task<> init();
  // Whether this process runs as the USB-over-IP helper, which keeps no recordings (start-up sets it).
  static void setHelperModeCheck(std::function<bool()> check);

  // Whether the box is open in this instance after the call.
  QCoro::Task<bool> initialize();
  // Every record that decodes, ordered by start time then file name.
  QCoro::Task<QList<CloudRecordData>> loadAllRecords();
  QCoro::Task<bool> saveRecord(QString key, CloudRecordData record);
  QCoro::Task<std::optional<CloudRecordData>> getRecord(QString key);
  QCoro::Task<bool> deleteRecord(QString key);
  QCoro::Task<bool> clearAllRecords();
  QCoro::Task<> close();

  static constexpr char16_t kBoxName[] = u"cloud_record_video";

 private:
  CloudRecordConfigCacheImpl() = default;
  QCoro::Task<bool> _ensureInitialized();
  static std::optional<CloudRecordData> decode(const QString& key, const QVariant& value);

  std::shared_ptr<KeyValueBox> _configBox;
  bool _initialized = false;
};
