#include "host_probe.h"

#include <QtCore/QJsonDocument>

#include "exception_text.h"
#include "host_account_source.h"
#include "host_probe_account.h"
#include "vn_host.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

HostProbe::HostProbe(Print print)
    : _print(std::move(print)),
      _manager(std::make_unique<VNHostMgr>()),
      _account(std::make_shared<HostProbeAccount>()) {
  host_sources::setAccountSource(_account);
}

HostProbe::~HostProbe() { host_sources::setAccountSource(nullptr); }

void HostProbe::add(const QString& name, Command command) {
  _commands.insert(name, std::move(command));
}

QCoro::Task<std::optional<QJsonObject>> HostProbe::run(const QString& line) {
  const QString name = line.section(u' ', 0, 0).trimmed();
  const QString argument = line.section(u' ', 1).trimmed();
  if (name.isEmpty()) co_return std::nullopt;
  const auto command = _commands.constFind(name);
  if (command == _commands.constEnd()) {
    co_return QJsonObject{{u"cmd"_s, name}, {u"error"_s, u"unknown command"_s}};
  }
  std::optional<QJsonObject> answer;
  QString failure;
  try {
    answer = co_await (*command)(argument);
  } catch (...) {
    failure = vn::tool::exceptionText(std::current_exception());
  }
  if (!failure.isEmpty()) co_return QJsonObject{{u"cmd"_s, name}, {u"error"_s, failure}};
  if (answer) answer->insert(u"cmd"_s, name);
  co_return answer;
}

std::shared_ptr<VNHost> HostProbe::hostOf(const QJsonObject& json) {
  const QString remoteId = json.value(u"remote_id"_s).toString();
  if (!remoteId.isEmpty()) {
    if (auto cached = _manager->hostGroupGetHost(remoteId)) return cached;
  }
  QJsonObject host = json.value(u"host"_s).toObject();
  if (!remoteId.isEmpty() && !host.contains(u"remote_id"_s)) host.insert(u"remote_id"_s, remoteId);
  return VNHost::fromRemotesJson(QCborValue::fromJsonValue(host));
}

std::optional<QJsonObject> HostProbe::argumentObject(const QString& text) {
  const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
  if (!doc.isObject()) return std::nullopt;
  return doc.object();
}

QJsonObject HostProbe::badArgument() {
  return QJsonObject{{u"error"_s, u"the argument is not a JSON object"_s}};
}
