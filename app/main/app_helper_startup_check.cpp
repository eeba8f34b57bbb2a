// The start-up check of the main window: the single instance, the hand-over of a second start to
// the running one, the UAC stop, the service probe, and the upgrade check that sends a signed-out
// start after an upgrade to the sign-in page.
#include "app_helper.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

#include <algorithm>
#include <exception>

#include "config_rpc/general_config_rpc.h"
#include "exception_text.h"
#include "global.h"
#include "local_service_status.h"
#include "method_channel.h"
#include "navigation_record.h"
#include "shell_events.h"
#include "shell_helper.h"
#include "time_source.h"
#include "user_agent_utils.h"
#include "version_helper.h"
#include "vn_account_mgr.h"
#include "vn_event_bus.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

namespace {

constexpr qint64 kHandOverExitDelayMs = 3000;

std::function<void(int)>& processEnd() {
  static std::function<void(int)> end = [](int code) { QCoreApplication::exit(code); };
  return end;
}

// The hand-over's answer is the running instance's business; a failed delivery only logs, since
// this process ends either way.
QCoro::Task<> deliver(QString method, QCoro::Task<bool> call) {
  try {
    co_await std::move(call);
  } catch (...) {
    VnLogger::error(u"[app_helper] [startupCheck] "_s + method + u" failed: "_s +
                    vn::tool::exceptionText(std::current_exception()));
  }
}

QString afterPrefix(const QStringList& args, const QString& prefix) {
  QString value;
  for (const QString& argument : args) {
    if (argument.startsWith(prefix)) value = argument.mid(prefix.size());
  }
  return value;
}

// A JSON value in its plain text form: texts as they are, whole numbers without a fraction.
QString plainText(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool: return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double: {
      const double number = value.toDouble();
      const auto whole = qint64(number);
      return double(whole) == number ? QString::number(whole) : QString::number(number);
    }
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    default: return u"null"_s;
  }
}

bool hasUrlProtocol(const QStringList& args) {
  return std::any_of(args.cbegin(), args.cend(), [](const QString& a) { return a.contains(u"--url_protocol"_s); });
}

// Values go into a query text of the sign-in, so each is encoded: a crafted link cannot add
// pairs of its own. The receiver decodes them.
QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

}  // namespace

void AppHelper::setProcessEndForTest(std::function<void(int)> end) {
  processEnd() = end ? std::move(end) : [](int code) { QCoreApplication::exit(code); };
}

std::optional<QString> AppHelper::urlProtocolLoginText(const QStringList& args) {
  QString code;
  QString extra;
  for (const QString& argument : args) {
    if (argument.startsWith(u"--url_protocol_code="_s)) {
      code = u"code="_s + encoded(argument.mid(QStringView(u"--url_protocol_code=").size()));
    } else if (argument.startsWith(u"--url_protocol_ext="_s)) {
      // A "+" stays a "+": the link is percent-encoded, not form-encoded.
      const QString raw = argument.mid(QStringView(u"--url_protocol_ext=").size());
      const QByteArray decoded = QByteArray::fromPercentEncoding(raw.toUtf8());
      const QJsonDocument document = QJsonDocument::fromJson(decoded);
      if (!document.isObject()) continue;
      const QJsonObject object = document.object();
      QString next;
      if (object.contains(u"auth_server"_s)) next = u"auth_server="_s + encoded(plainText(object.value(u"auth_server"_s)));
      if (object.contains(u"is_new_user"_s)) {
        if (!next.isEmpty()) next += u'&';
        next += u"is_new_user="_s + encoded(plainText(object.value(u"is_new_user"_s)));
      }
      // The state of the sign-in travels with its code, so the running instance can tell a code
      // of its own sign-in from a planted one.
      if (object.contains(u"state"_s)) {
        if (!next.isEmpty()) next += u'&';
        next += u"state="_s + encoded(plainText(object.value(u"state"_s)));
      }
      extra = next;
    }
  }
  if (code.isEmpty() || extra.isEmpty()) return std::nullopt;
  return code + u'&' + extra;
}

QCoro::Task<bool> AppHelper::startupCheck(QStringList args) {
  const QString first = args.value(0);
  // USB-over-IP plug-in processes run beside the main window, so they take no mutex.
  if (first == u"--mod=remote_plugin"_s) co_return true;

  if (isServiceRunning()) {
    const bool allowed = co_await _safeUacCheck();
    if (!allowed) {
      co_await deliver(u"quitMsgLoop"_s, []() -> QCoro::Task<bool> {
        co_await ShellHelper::quitMsgLoop();
        co_return true;
      }());
      co_return false;
    }
  }

  bool anotherRuns = false;
  try {
    anotherRuns = co_await ShellHelper::appMutex(false);
  } catch (...) {
    // No native side to ask: this process counts as the first instance.
    VnLogger::error(u"[app_helper] [startupCheck] appMutex failed: "_s +
                    vn::tool::exceptionText(std::current_exception()));
  }

  if (anotherRuns) {
    if (first == u"--mod=fastcontrol"_s) {
      // Not awaited: the running instance starts the connection on its own time.
      deliver(u"startFastCodeControl"_s, ShellHelper::startFastCodeControl(args));
    } else if (first == u"--quitseamless"_s) {
      co_await deliver(u"taskbarSeamlessClick"_s, ShellHelper::taskbarSeamlessClick(0));
    } else if (first == u"--closeseamless"_s) {
      co_await deliver(u"taskbarSeamlessClick"_s, ShellHelper::taskbarSeamlessClick(1));
    } else if (args.contains(u"--quickSeamless"_s)) {
      co_await quickStartSeamless(args);
    } else if (first.contains(u"x-vn-tarvel-auth://oauth"_s)) {
      const QStringList link(first);
      co_await deliver(u"startLogin"_s, ShellHelper::startLogin(link));
    } else if (hasUrlProtocol(args)) {
      const std::optional<QString> login = urlProtocolLoginText(args);
      if (login) {
        const QStringList text(*login);
        co_await deliver(u"startLogin"_s, ShellHelper::startLogin(text));
      } else {
        co_await deliver(u"showAlreadyWindows"_s, ShellHelper::showAlreadyWindows());
      }
    } else {
      co_await deliver(u"showAlreadyWindows"_s, ShellHelper::showAlreadyWindows());
    }
    co_await vn::toolkit::sleepFor(kHandOverExitDelayMs);
    processEnd()(0);
    co_return false;
  }

  bool uiShell = false;
  try {
    uiShell = co_await ShellHelper::isPexaUIShell();
  } catch (...) {
    VnLogger::error(u"[app_helper] [startupCheck] isPexaUIShell failed: "_s +
                    vn::tool::exceptionText(std::current_exception()));
  }
  if (uiShell) {
    co_await deliver(u"startPexaUIShell"_s, ShellHelper::startPexaUIShell());
    co_await vn::toolkit::sleepFor(kHandOverExitDelayMs);
    processEnd()(0);
    co_return false;
  }
  co_await deliver(u"saveWindowHandle"_s, ShellHelper::saveWindowHandle());
  co_return true;
}

bool AppHelper::isServiceRunning() {
  try {
    const vn::platform::LocalServiceStatus status = vn::platform::queryLocalService();
    switch (status.state) {
      case vn::platform::LocalServiceStatus::State::running: return true;
      case vn::platform::LocalServiceStatus::State::stopped:
      case vn::platform::LocalServiceStatus::State::missing: return false;
      case vn::platform::LocalServiceStatus::State::unavailable:
        VnLogger::warning(u"[app_helper] [isServiceRunning] OpenSCManager failed: "_s + QString::number(status.error) +
                          (status.reason.isEmpty() ? QString() : u" "_s + status.reason));
        return false;
    }
  } catch (...) {
    VnLogger::error(u"[app_helper] [isServiceRunning] exception when querying service: "_s +
                    vn::tool::exceptionText(std::current_exception()));
  }
  return false;
}

QCoro::Task<bool> AppHelper::_safeUacCheck() {
  try {
    const QVariant answer = co_await vn::toolkit::MethodChannel(u"shell_helper"_s).invokeMethod(u"uacCheck"_s);
    if (!answer.isValid() || answer.isNull()) co_return true;
    co_return answer.toBool();
  } catch (...) {
    VnLogger::error(
        u"[app_helper] [_safeUacCheck] UAC check method not available or failed, continuing without UAC verification, error: "_s +
        vn::tool::exceptionText(std::current_exception()));
    co_return true;
  }
}

QCoro::Task<> AppHelper::quickStartSeamless(QStringList args) {
  co_await deliver(u"addQuickStartSeamless"_s,
                   ShellHelper::addQuickStartSeamless(QString(), afterPrefix(args, u"--remoteId="_s),
                                                      afterPrefix(args, u"--key="_s), QString(),
                                                      afterPrefix(args, u"--accountName="_s), true));
}

std::unique_ptr<QCommandLineParser> AppHelper::getArgParser() {
  auto parser = std::make_unique<QCommandLineParser>();
  parser->setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  for (const QString& name : {u"mod"_s, u"admin"_s, u"fastcode"_s, u"control"_s}) {
    parser->addOption(QCommandLineOption(QStringList{name}, QString(), name));
  }
  parser->addOption(QCommandLineOption(QStringList{u"N"_s}, QString(), u"N"_s));
  VnLogger::info(u"[app_helper] [getArgParser] command line argument parser initialized successfully"_s);
  return parser;
}

QCoro::Task<bool> AppHelper::exit() {
  try {
    co_await ShellHelper::appMutex(true);
  } catch (...) {
    VnLogger::error(u"[app_helper] [exit] releasing the app mutex failed: "_s +
                    vn::tool::exceptionText(std::current_exception()));
  }
  co_return true;
}

}  // namespace vn::app

namespace vn::app {

QCoro::Task<> AppHelper::checkUpgradeAndRedirect() {
  const QString stored = GeneralConfigRpc::getOldVersion();
  if (stored.isEmpty()) co_return;
  auto reading = UserAgentUtils::getAppVersion();
  const QString version = co_await std::move(reading);
  if (!VersionHelper::isVersionGreaterThan(version, stored)) {
    if (stored != version) GeneralConfigRpc::setOldVersion();
    co_return;
  }
  // A signed-in account keeps the mark, so that its sign-out still lands on the sign-in page.
  if (VNAccountMgr::share().isLoginSuccess()) co_return;
  VnLogger::info(u"[app_helper] [checkUpgradeAndRedirect] version upgraded navigating to login page"_s);
  auto forgetting = NavigationRecord::_instance().deleteInitialNavigationType();
  co_await std::move(forgetting);
  VNEventBus::publish(LoginRequestEvent(Global::appContextOrNull(), LoginMode::login));
  GeneralConfigRpc::setOldVersion();
}

}  // namespace vn::app
