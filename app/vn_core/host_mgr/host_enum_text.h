#pragma once

#include <QtCore/QString>

#include "express_error.h"
#include "express_login_params.h"
#include "host_kvm_requests.h"
#include "system_type.h"
#include "vn_http_config.h"

// The host manager's enums as logs write them: the type's name, a point and the value's name
// ("SystemType.windows").
QString enumText(SystemType value);
QString enumText(OperateMethod value);
QString enumText(ExpressErrorType value);
QString enumText(HostRequestType value);
QString enumText(HostLoginType value);
QString enumText(SysOperation value);
QString enumText(RemoteType value);
QString enumText(RemoteVirtualScreenType value);
QString enumText(OhosDeviceType value);
QString enumText(HostType value);
