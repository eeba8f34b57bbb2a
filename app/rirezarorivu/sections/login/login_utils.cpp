#include "login_utils.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include "account_mgr_model.h"
#include "auto_login_log.h"
#include "login_account_mgr.h"
#include "login_events.h"
#include "log_mask.h"
#include "login_services.h"
#include "vn_account.h"
#include "vn_client_utils.h"
#include "vn_event_bus.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString queryPair(const QString& key, const QString& value) {
  return key + u'=' + QString::fromUtf8(QUrl::toPercentEncoding(value));
}

}  // namespace

QCoro::Task<> LoginUtils::doAutoLogin(QWidget* context) {
  if (ILoginAccountMgr::current().isLoginSuccess()) {
    AutoLoginLog::log(AutoLoginStep::doAutoLoginSkippedAlreadyLoggedIn);
    co_return;
  }
  AutoLoginLog::log(AutoLoginStep::doAutoLoginStart);
  const QString reason = u"network_online"_s;
  co_await AccountMgrModel::tryAutoLogin(reason);
  QPointer<QWidget> guarded(context);
  LoginServices::get().whenRpcOnline([guarded] { LoginServices::get().checkAppUpgrade(guarded.data()); });
}

QString LoginUtils::addQueryParameters(const QString& url, const QStringList& parameters) {
  if (parameters.isEmpty()) return url;
  const qsizetype hash = url.indexOf(u'#');
  const QString head = hash < 0 ? QString() : url.left(hash + 1);
  const QString tail = hash < 0 ? url : url.mid(hash + 1);
  const qsizetype mark = tail.indexOf(u'?');
  const QString path = mark < 0 ? tail : tail.left(mark);
  QStringList items = mark < 0 ? QStringList() : tail.mid(mark + 1).split(u'&', Qt::SkipEmptyParts);
  items << parameters;
  // A name given again (an address the page already carried, say) keeps its place and takes the
  // later value.
  QStringList names;
  QStringList merged;
  for (const QString& item : std::as_const(items)) {
    const QString name = item.section(u'=', 0, 0);
    const qsizetype at = names.indexOf(name);
    if (at < 0) {
      names << name;
      merged << item;
    } else {
      merged[at] = item;
    }
  }
  return head + path + u'?' + merged.join(u'&');
}

QCoro::Task<QString> LoginUtils::urlHandler(QString url, const QWidget* context, LoginUrlOptions options) {
  LoginServices& services = LoginServices::get();
  QString theme = context == nullptr ? u"light"_s : services.themeValue(context);
  if (options.theme) theme = *options.theme;
  auto making = services.commonUrl(url, theme);
  const QString base = co_await std::move(making);

  QStringList parameters;
  if (options.isAddAccount) parameters << queryPair(u"isAddAccount"_s, u"1"_s);
  if (options.loginType) parameters << queryPair(u"loginType"_s, *options.loginType);
  const QString channelName = co_await services.channelName();
  if (!channelName.isEmpty()) parameters << queryPair(u"channelName"_s, channelName);
  const QString clientId = co_await services.clientId();
  const QString deviceName = co_await services.deviceName();
  const QString mac = co_await services.macAddr();
  QCborMap remoteInfo;
  remoteInfo.insert(u"clientid"_s, clientId);
  remoteInfo.insert(u"remoteName"_s, deviceName);
  remoteInfo.insert(u"mac"_s, mac);
  QCborMap clientData;
  clientData.insert(u"remoteInfo"_s, remoteInfo);
  // Already encoded for an address.
  parameters << u"clientData="_s + VnClientUtils::getBase64JsonData(clientData);
  if (options.useToken) {
    // Not a conditional around the await: GCC 12 destroys the string's temporaries twice there.
    QString token;
    if (options.token) {
      token = *options.token;
    } else {
      auto refreshing = services.refreshedToken();
      token = co_await std::move(refreshing);
    }
    parameters << queryPair(u"token"_s, token);
  }
  const QString result = addQueryParameters(base, parameters);
  VnLogger::info(u"[inapp_web_login] page config: theme: "_s + theme + u", channel name: "_s + channelName +
                 u", client id: "_s + vn::tool::maskClientId(clientId) + u", device name: "_s + deviceName + u", mac address: "_s + mac +
                 u", loginType: "_s + options.loginType.value_or(QString()));
  co_return result;
}

void LoginUtils::loginSendAccountEvent(bool autoLogin, QWidget* context, bool isAddAccount) {
  if (isAddAccount) return;
  VNEventBus::publish(LoginAccountEvent(context, true, true));
  const auto account = ILoginAccountMgr::current().currentAccount();
  LoginServices::get().setAuthLogin(autoLogin, account ? account->name() : QString());
}
