#include "plugin_execute_result.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

PluginExecuteResult PluginExecuteResult::success(Data data, QString result, bool success) {
  PluginExecuteResult r;
  r.isSuccess = success;
  r.result = std::move(result);
  r.data = std::move(data);
  return r;
}

PluginExecuteResult PluginExecuteResult::failure(bool canceled, std::optional<QString> error, QString result,
                                                 std::optional<QString> apiErrorMessage,
                                                 std::optional<qint64> errorCode) {
  PluginExecuteResult r;
  r.isSuccess = false;
  r.canceled = canceled;
  r.error = std::move(error);
  r.result = std::move(result);
  r.apiErrorMessage = std::move(apiErrorMessage);
  r.errorCode = errorCode;
  return r;
}

const PluginRpcRecord* PluginExecuteResult::record() const {
  if (const auto* q = qfl()) return q;
  return fnc();
}

QString PluginExecuteResult::toString() const {
  const auto opt = [](const std::optional<QString>& v) { return v ? *v : u"null"_s; };
  return u"PluginExecuteResult{success: "_s + (isSuccess ? u"true"_s : u"false"_s) + u", result: "_s + result +
         u", error: "_s + opt(error) + u", apiErrorMessage: "_s + opt(apiErrorMessage) + u", errorCode: "_s +
         (errorCode ? QString::number(*errorCode) : u"null"_s) + u", canceled: "_s +
         (canceled ? u"true"_s : u"false"_s) + u"}"_s;
}
