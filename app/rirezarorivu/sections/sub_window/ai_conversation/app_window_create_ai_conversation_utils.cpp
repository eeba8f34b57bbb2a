#include "app_window_create_ai_conversation_utils.h"

#include <QtCore/QCborArray>

#include <functional>
#include <vector>

#include "device_information.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Query = QCoro::Task<std::optional<QCborValue>> (DeviceInformation::*)();

struct QueryRow {
  const char16_t* key;
  const char16_t* name;
  Query query;
  QCborValue whenNothing;
};

QCoro::Task<QCborValue> runQuery(QueryRow row) {
  const QString name = QString::fromUtf16(row.name);
  // The system query's begin line carries two spaces, as the log readers expect.
  const QString begin = name == u"getSystemInfo"_s ? u"[app_window_create_ai_conversation] [Utils]  Begin "_s
                                                   : u"[app_window_create_ai_conversation] [Utils] Begin "_s;
  VnLogger::info(begin + name);
  try {
    DeviceInformation& information = DeviceInformation::instance();
    std::optional<QCborValue> answer = co_await (information.*row.query)();
    VnLogger::info(u"[app_window_create_ai_conversation] [Utils] End "_s + name);
    if (!answer || answer->isNull() || answer->isUndefined()) co_return row.whenNothing;
    co_return *answer;
  } catch (const std::exception& error) {
    VnLogger::error(u"[app_window_create_ai_conversation] [Utils] Error "_s + name, error);
  }
  co_return QCborValue(QCborValue::Null);
}

}  // namespace

QCoro::Task<QCborMap> AppWindowCreateAiConversationUtils::getDeviceInfo() {
  const std::vector<QueryRow> rows{
      {u"system", u"getSystemInfo", &DeviceInformation::getSystemInfo, QCborMap()},
      {u"cpu_info", u"getCpuInfo", &DeviceInformation::getCpuInfo, QCborMap()},
      {u"gpu_info", u"getGpuInfo", &DeviceInformation::getGpuInfo, QCborMap()},
      {u"memory_info", u"getMemoryInfo", &DeviceInformation::getMemoryInfo, QCborMap()},
      {u"disk_info", u"getDiskInfo", &DeviceInformation::getDiskInfo, QCborMap()},
      {u"processes_info", u"getProcessesInfo", &DeviceInformation::getProcessesInfo, QCborArray()},
      {u"network_info", u"getNetworkInfo", &DeviceInformation::getNetworkInfo, QCborMap()},
      {u"uptime", u"getUptime", &DeviceInformation::getUptime, QCborValue(QCborValue::Null)},
  };
  // All eight start before the first is awaited.
  std::vector<QCoro::Task<QCborValue>> running;
  running.reserve(rows.size());
  for (const QueryRow& row : rows) running.push_back(runQuery(row));
  QCborMap info;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    QCborValue value = co_await std::move(running[i]);
    info.insert(QString::fromUtf16(rows[i].key), value);
  }
  co_return info;
}
