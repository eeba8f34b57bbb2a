#include "host_probe.h"

#include "exception_text.h"
#include "host_account_source.h"
#include "host_probe_account.h"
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
