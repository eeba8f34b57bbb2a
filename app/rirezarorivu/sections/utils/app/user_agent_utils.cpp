#include "user_agent_utils.h"

#include <QtCore/QStringList>
#include <QtCore/QSysInfo>

#include "os_version.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Caches {
  QString packageVersion;
  QString buildNumber;
  QString appVersion;
  QString userAgent;
  QString webViewUserAgent;
};

Caches& caches() {
  static Caches values;
  return values;
}

QString desktopOsVersion() {
  const QString version = vn::platform::windowsVersionText();
  if (version.isEmpty()) {
    VnLogger::debug(u"[user_agent_utils] [_getDesktopOsVersion] failed: no version numbers in the kernel release "_s +
                    QSysInfo::kernelVersion());
  }
  return version;
}

}  // namespace

void UserAgentUtils::setPackageInfo(QString version, QString buildNumber) {
  caches().packageVersion = std::move(version);
  caches().buildNumber = std::move(buildNumber);
}

QString UserAgentUtils::appVersion() {
  Caches& c = caches();
  if (!c.appVersion.isEmpty()) return c.appVersion;
  if (!c.packageVersion.isEmpty()) {
    c.appVersion = c.buildNumber.isEmpty() ? c.packageVersion : c.packageVersion + u'.' + c.buildNumber;
  }
  if (c.appVersion.isEmpty()) c.appVersion = QString::fromUtf16(kFallbackAppVersion);
  return c.appVersion;
}

QString UserAgentUtils::cachedAppVersion() { return caches().appVersion; }

QCoro::Task<QString> UserAgentUtils::getAppVersion() { co_return appVersion(); }

QString UserAgentUtils::buildUserAgent(const QString& version, const QString& systemVersion) {
  QStringList parts{u"windows"_s, u"x64"_s};
  if (!systemVersion.isEmpty()) parts << systemVersion;
  parts << u"appname=vornicRemoteClient"_s << u"mainyard"_s;
  return u"VNRC/"_s + version + u" ("_s + parts.join(u',') + u')';
}

QString UserAgentUtils::userAgent(bool isWebview) {
  Caches& c = caches();
  if (c.userAgent.isEmpty()) {
    const QString version = appVersion();
    const QString system = desktopOsVersion();
    c.userAgent = buildUserAgent(version, system);
    c.webViewUserAgent = buildUserAgent(version, system);
    VnLogger::debug(u"getUserAgent currentUserAgent : "_s + c.userAgent + u", _currentWebviewUserAgent: "_s +
                    c.webViewUserAgent);
  }
  return isWebview ? c.webViewUserAgent : c.userAgent;
}

QCoro::Task<QString> UserAgentUtils::getUserAgent(bool isWebview) { co_return userAgent(isWebview); }

void UserAgentUtils::resetForTest() { caches() = Caches{}; }
