#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "plugin_type.h"
#include "plugin_upload_log.h"
#include "time_source.h"

// The start record of one file-transfer session, with its connection kind and traffic, sent once
// the session's file start text exists (checked every two seconds). Failures are logged, never
// raised.
class FileUploadLog final {
 public:
  FileUploadLog(QString remoteId, std::function<qint64()> pluginId,
                std::shared_ptr<IUploadLogSender> sender = nullptr);
  ~FileUploadLog();
  FileUploadLog(const FileUploadLog&) = delete;
  FileUploadLog& operator=(const FileUploadLog&) = delete;

  // `featureName` is "file" or "fileflash".
  void startCheck(const QString& featureName);
  void dispose();
  QCoro::Task<> fireHttpRequest(QString record);

  const QString& key() const { return _key; }
  bool isChecking() const { return _timer != nullptr && _timer->isActive(); }

 private:
  void onTick();
  void _fileStartUploadLog();

  QString _remoteId;
  std::function<qint64()> _pluginId;
  std::shared_ptr<IUploadLogSender> _sender;
  std::unique_ptr<vn::toolkit::Timer> _timer;
  PluginType _featureType = PluginType::file;
  QString _featureName = QStringLiteral("file");
  QString _key;
};
