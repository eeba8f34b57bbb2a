#include "shell_helper_standin.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

#include "method_channel.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::shell_helper {
namespace {

struct StandinState {
  QMutex mutex;
  QStringList calls;
  std::optional<bool> checkSign = true;
};

StandinState& state() {
  static StandinState instance;
  return instance;
}

QString argumentText(const QVariant& arguments) {
  const QJsonValue value = QJsonValue::fromVariant(arguments);
  if (value.isObject()) return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
  if (value.isArray()) return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
  return arguments.toString();
}

}  // namespace

void install() {
  vn::toolkit::MethodChannel(u"shell_helper"_s)
      .setMethodCallHandler([](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
        std::optional<bool> answer;
        {
          QMutexLocker lock(&state().mutex);
          state().calls << call.method + u" "_s + argumentText(call.arguments);
          answer = state().checkSign;
        }
        if (call.method != u"checkSign"_s) {
          result.notImplemented();
          return;
        }
        result.success(answer ? QVariant(*answer) : QVariant());
      });
}

void uninstall() { vn::toolkit::MethodChannel(u"shell_helper"_s).setMethodCallHandler({}); }

void setCheckSignAnswer(std::optional<bool> answer) {
  QMutexLocker lock(&state().mutex);
  state().checkSign = answer;
}

QStringList calls() {
  QMutexLocker lock(&state().mutex);
  return state().calls;
}

void clearCalls() {
  QMutexLocker lock(&state().mutex);
  state().calls.clear();
}

}  // namespace vn::plugins::shell_helper
