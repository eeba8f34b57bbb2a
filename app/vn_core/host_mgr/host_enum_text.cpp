#include "host_enum_text.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString named(const char* type, const char* value) {
  return QLatin1String(type) + u'.' + QLatin1String(value);
}

}  // namespace

QString enumText(SystemType value) { return u"SystemType."_s + toString(value); }

QString enumText(OperateMethod value) {
  switch (value) {
    case OperateMethod::kvmGet: return named("OperateMethod", "kvmGet");
    case OperateMethod::kvmPost: return named("OperateMethod", "kvmPost");
    case OperateMethod::kvmDelete: return named("OperateMethod", "kvmDelete");
  }
  return {};
}

QString enumText(ExpressErrorType value) {
  switch (value) {
    case ExpressErrorType::expressFail: return named("ExpressErrorType", "expressFail");
    case ExpressErrorType::remoteAddrFail: return named("ExpressErrorType", "remoteAddrFail");
    case ExpressErrorType::cgiLoginFail: return named("ExpressErrorType", "cgiLoginFail");
  }
  return {};
}

QString enumText(HostRequestType value) {
  switch (value) {
    case HostRequestType::domain: return named("HostRequestType", "domain");
    case HostRequestType::ip: return named("HostRequestType", "ip");
    case HostRequestType::newServer: return named("HostRequestType", "newServer");
  }
  return {};
}

QString enumText(HostLoginType value) {
  switch (value) {
    case HostLoginType::unknown: return named("HostLoginType", "unknown");
    case HostLoginType::sysAccPwd: return named("HostLoginType", "sysAccPwd");
    case HostLoginType::visitPwd: return named("HostLoginType", "visitPwd");
    case HostLoginType::noPwd: return named("HostLoginType", "noPwd");
    case HostLoginType::creditPwd: return named("HostLoginType", "creditPwd");
  }
  return {};
}

QString enumText(SysOperation value) {
  switch (value) {
    case SysOperation::reboot: return named("SysOperation", "reboot");
    case SysOperation::shutdown: return named("SysOperation", "shutdown");
    case SysOperation::logoff: return named("SysOperation", "logoff");
  }
  return {};
}

QString enumText(RemoteType value) {
  switch (value) {
    case RemoteType::fastCode: return named("RemoteType", "fastCode");
    case RemoteType::hostList: return named("RemoteType", "hostList");
  }
  return {};
}

QString enumText(RemoteVirtualScreenType value) {
  switch (value) {
    case RemoteVirtualScreenType::add: return named("RemoteVirtualScreenType", "add");
    case RemoteVirtualScreenType::del: return named("RemoteVirtualScreenType", "del");
  }
  return {};
}

QString enumText(OhosDeviceType value) { return u"OhosDeviceType."_s + toString(value); }

QString enumText(HostType value) {
  switch (value) {
    case HostType::vnApi: return named("HostType", "vnApi");
    case HostType::vnApiInd: return named("HostType", "vnApiInd");
    case HostType::stdApi: return named("HostType", "stdApi");
    case HostType::userApi: return named("HostType", "userApi");
    case HostType::clientApi: return named("HostType", "clientApi");
    case HostType::storeApi: return named("HostType", "storeApi");
    case HostType::loginApi: return named("HostType", "loginApi");
    case HostType::clientV2Api: return named("HostType", "clientV2Api");
    case HostType::paymentApi: return named("HostType", "paymentApi");
    case HostType::userAuthApi: return named("HostType", "userAuthApi");
    case HostType::orderApi: return named("HostType", "orderApi");
    case HostType::clientVornicPexaApi: return named("HostType", "clientVornicPexaApi");
    case HostType::secondNetworkProductApi: return named("HostType", "secondNetworkProductApi");
  }
  return {};
}
