#include "app_window_create_ai_conversation_utils.h"

#include <QtCore/QCborArray>

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "device_information.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

template <class T>
QCoro::Task<QCborValue> asValue(QCoro::Task<T> (*query)()) {
  QCoro::Task<T> asking = query();
  const T answer = co_await std::move(asking);
  if constexpr (std::is_same_v<T, std::optional<qint64>>) {
    co_return answer ? QCborValue(*answer) : QCborValue(QCborValue::Null);
  } else {
    co_return QCborValue(answer);
  }
}

using Query = std::function<QCoro::Task<QCborValue>()>;

struct QueryRow {
  const char16_t* key;
  const char16_t* name;
  Query query;
};

QCoro::Task<QCborValue> runQuery(QueryRow row) {
  const QString name = QString::fromUtf16(row.name);
  // The system query's begin line carries two spaces, as the log readers expect.
  const QString begin = name == u"getSystemInfo"_s ? u"[app_window_create_ai_conversation] [Utils]  Begin "_s
                                                   : u"[app_window_create_ai_conversation] [Utils] Begin "_s;
  VnLogger::info(begin + name);
  try {
    QCoro::Task<QCborValue> asking = row.query();
    const QCborValue answer = co_await std::move(asking);
    VnLogger::info(u"[app_window_create_ai_conversation] [Utils] End "_s + name);
    co_return answer;
  } catch (const std::exception& error) {
    VnLogger::error(u"[app_window_create_ai_conversation] [Utils] Error "_s + name, error);
  }
  co_return QCborValue(QCborValue::Null);
}

}  // namespace

QCoro::Task<QCborMap> AppWindowCreateAiConversationUtils::getDeviceInfo() {
  const std::vector<QueryRow> rows{
      {u"system", u"getSystemInfo", [] { return asValue(&DeviceInformation::getSystemInfo); }},
      {u"cpu_info", u"getCpuInfo", [] { return asValue(&DeviceInformation::getCpuInfo); }},
      {u"gpu_info", u"getGpuInfo", [] { return asValue(&DeviceInformation::getGpuInfo); }},
      {u"memory_info", u"getMemoryInfo", [] { return asValue(&DeviceInformation::getMemoryInfo); }},
      {u"disk_info", u"getDiskInfo", [] { return asValue(&DeviceInformation::getDiskInfo); }},
      {u"processes_info", u"getProcessesInfo", [] { return asValue(&DeviceInformation::getProcessesInfo); }},
      {u"network_info", u"getNetworkInfo", [] { return asValue(&DeviceInformation::getNetworkInfo); }},
      {u"uptime", u"getUptime", [] { return asValue(&DeviceInformation::getUptime); }},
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
