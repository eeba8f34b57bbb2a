#include "login_probe_commands.h"

#include <QtCore/QJsonArray>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include <stdexcept>

#include "account_mgr_model.h"
#include "account_probe.h"
#include "account_probe_commands.h"
#include "login_services.h"
#include "login_utils.h"
#include "vn_account_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The window messages the flows sent since the last command, by method and window only: their
// payloads may carry account data.
QStringList& sentMessages() {
  static QStringList messages;
  return messages;
}

// The probe has no windows: messages are only noted, and no connect-group window exists.
void installHeadlessServices() {
  // The services are process-wide, so the first command installs them and later calls change
  // nothing.
  static bool installed = false;
  if (installed) return;
  installed = true;
  LoginServices& s = LoginServices::get();
  s.sendToMain = [](QString method, QCborMap) -> QCoro::Task<QCborValue> {
    sentMessages() << u"main "_s + method;
    co_return QCborValue();
  };
  s.sendToSub = [](QString method, QString id, QCborMap) -> QCoro::Task<QCborValue> {
    sentMessages() << u"sub "_s + id + u' ' + method;
    co_return QCborValue();
  };
  s.mainWindows = []() -> QCoro::Task<QList<QPair<QString, QString>>> {
    co_return QList<QPair<QString, QString>>();
  };
  // A fixed answer for any name asked for, in line with the empty window list above.
  s.windowId = [](QString) -> QCoro::Task<QString> { co_return u"-1"_s; };
  s.appContext = [] { return nullptr; };
}

// Reading empties the message list, so the next state does not repeat these messages. Failure
// shows as "ok" being false, not as an exception.
QJsonObject currentState() {
  VNAccountMgr& mgr = VNAccountMgr::share();
  QJsonObject answer = accountManagerState(mgr.currentAccount());
  answer.insert(u"ok"_s, mgr.isLoginSuccess());
  answer.insert(u"messages"_s, QJsonArray::fromStringList(sentMessages()));
  sentMessages().clear();
  return answer;
}

// The argument is taken by value because the coroutine still reads it after its first suspension.
QCoro::Task<QJsonObject> autoLoginCommand(AccountProbe&, QString args) {
  installHeadlessServices();
  auto open = ensureConfigOpen();
  co_await std::move(open);
  // A blank argument gives the reason "probe".
  const QString reason = args.trimmed().isEmpty() ? u"probe"_s : args.trimmed();
  auto attempt = AccountMgrModel::tryAutoLogin(reason);
  co_await std::move(attempt);
  co_return currentState();
}

QCoro::Task<QJsonObject> switchCommand(AccountProbe&, QString args) {
  const QJsonObject object = AccountProbe::objectArgument(args);
  installHeadlessServices();
  auto open = ensureConfigOpen();
  co_await std::move(open);
  std::shared_ptr<VNAccount> account = managerAccountOf(object);
  const bool clearPasswordData = object.value(u"clearPasswordData"_s).toBool(false);
  auto change = AccountMgrModel::changeAccountReal(std::move(account), clearPasswordData);
  const bool switched = co_await std::move(change);
  // Read after the switch has finished, so it describes the account that is current now, whether
  // or not the switch succeeded.
  QJsonObject answer = currentState();
  answer.insert(u"switched"_s, switched);
  co_return answer;
}

// The address may carry the account's token: the answer shows only whether it does.
QCoro::Task<QJsonObject> urlCommand(AccountProbe&, QString args) {
  const QString text = args.trimmed();
  // Only the first space separates, so the JSON may contain spaces itself; with no space the whole
  // text is the address and the options stay at their defaults.
  const qsizetype space = text.indexOf(u' ');
  const QString address = space < 0 ? text : text.left(space);
  // Thrown inside the coroutine, so it reaches the caller when the task is awaited.
  if (address.isEmpty() || !QUrl(address, QUrl::StrictMode).isValid())
    throw std::invalid_argument("url needs an address");
  const QJsonObject object = space < 0 ? QJsonObject() : AccountProbe::objectArgument(text.mid(space + 1));
  installHeadlessServices();
  LoginUrlOptions options;
  options.isAddAccount = object.value(u"isAddAccount"_s).toBool(false);
  options.useToken = object.value(u"useToken"_s).toBool(false);
  // Copied only when the value is a string; a missing key or another type leaves the option as
  // LoginUrlOptions sets it.
  if (object.value(u"loginType"_s).isString()) options.loginType = object.value(u"loginType"_s).toString();
  if (object.value(u"theme"_s).isString()) options.theme = object.value(u"theme"_s).toString();
  if (object.value(u"token"_s).isString()) options.token = object.value(u"token"_s).toString();
  auto handle = LoginUtils::urlHandler(address, nullptr, options);
  const QString result = co_await std::move(handle);

  // The page's parameters sit in the fragment's query when there is a fragment.
  QUrl url(result);
  const bool inFragment = url.hasFragment();
  // The fragment is parsed as an address of its own, which splits "/login?token=abc&theme=dark"
  // into a path and a query.
  QUrl part = inFragment ? QUrl(url.fragment(QUrl::FullyEncoded)) : url;
  QUrlQuery query(part);
  const bool hasToken = query.hasQueryItem(u"token"_s);
  if (hasToken) {
    // Removes repeated tokens too and appends one placeholder, so the example becomes
    // "/login?theme=dark&token=-".
    query.removeAllQueryItems(u"token"_s);
    query.addQueryItem(u"token"_s, u"-"_s);
  }
  part.setQuery(query);
  if (inFragment) url.setFragment(part.toString(QUrl::FullyEncoded), QUrl::StrictMode);
  else url = part;
  co_return QJsonObject{{u"url"_s, url.toString(QUrl::FullyEncoded)}, {u"hasToken"_s, hasToken}};
}

}  // namespace

// Each name is the word that selects the command; the handlers share one signature, including
// those that ignore the probe.
void registerLoginProbeCommands(AccountProbe& probe) {
  probe.add(u"autologin"_s, &autoLoginCommand);
  probe.add(u"switch"_s, &switchCommand);
  probe.add(u"url"_s, &urlCommand);
}
