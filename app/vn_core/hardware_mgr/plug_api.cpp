/*
 * Builds the parameter maps for the device endpoint, one request class per operation, with the
 * operation named in "_api". Even the operations that change the device go out as GET with their
 * arguments as parameters. Most classes only fill a fixed map; the timer changes share a helper
 * and then add their own entries. The signed request at the end assembles its parameters in its
 * constructor body, where the order of the inserts decides which value wins.
 */
#include "plug_api.h"

#include <utility>

#include "install_settings.h"
#include "string_extensions.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Initialised at run time with the other statics of this file, so no request may be built from
// another file's static initialiser, which could run first.
const QString kPlugPath = u"/plug"_s;

// Holds the entries that changing and deleting a timer have in common, so both describe the timer
// by the same keys. Optional entries such as "timer_id" are left to the callers.
QCborMap plugTimerChangeParams(const QString& api, const QString& sn, const QString& index, const QString& timer,
                               const QString& repeat) {
  return {{u"_api"_s, api}, {u"sn"_s, sn}, {u"index"_s, index}, {u"timer"_s, timer}, {u"repeat"_s, repeat}};
}

}  // namespace

GetPlugStatusRequest::GetPlugStatusRequest(const QString& sn)
    : HardwareApiRequest(HttpMethod::get, HostType::vnApi, kPlugPath,
                         QCborMap{{u"_api"_s, u"get_plug_status"_s}, {u"sn"_s, sn}}) {
  // Allows 18 seconds for the answer; the other requests in this file keep the inherited limit.
  receiveTimeoutMs = 18000;
}

SetPlugStatusRequest::SetPlugStatusRequest(const QString& sn, const QString& index, const QString& status)
    : HardwareApiRequest(HttpMethod::get, HostType::vnApi, kPlugPath,
                         QCborMap{{u"_api"_s, u"set_plug_status"_s}, {u"sn"_s, sn}, {u"index"_s, index}, {u"status"_s, status}}) {}

GetPlugElectricRequest::GetPlugElectricRequest(const QString& sn)
    : HardwareApiRequest(HttpMethod::get, HostType::vnApi, kPlugPath,
                         QCborMap{{u"_api"_s, u"get_plug_electric"_s}, {u"sn"_s, sn}}) {}

GetPlugWifiRequest::GetPlugWifiRequest(const QString& sn)
    : HardwareApiRequest(HttpMethod::get, HostType::vnApi, kPlugPath,
                         QCborMap{{u"_api"_s, u"get_plug_wifi"_s}, {u"sn"_s, sn}}) {}

GetFuncListRequest::GetFuncListRequest(const QString& sn)
    : HardwareApiRequest(HttpMethod::get, HostType::vnApi, kPlugPath,
                         QCborMap{{u"_api"_s, u"get_func_list"_s}, {u"sn"_s, sn}}) {}

PlugTimerGetRequest::PlugTimerGetRequest(const QString& index, const QString& sn)
    : HardwareApiRequest(HttpMethod::get, HostType::vnApi, kPlugPath,
                         QCborMap{{u"_api"_s, u"plug_timer_get"_s}, {u"index"_s, index}, {u"sn"_s, sn}}) {}

// The whole timer travels as the one text "timer"; there are no separate "repeat" or "enabled"
// entries as in PlugTimerSetRequest, so the caller must have encoded everything in it.
PlugTimerAddRequest::PlugTimerAddRequest(const QString& index, const QString& timer, const QString& sn)
    : HardwareApiRequest(HttpMethod::get, HostType::vnApi, kPlugPath,
                         QCborMap{{u"_api"_s, u"plug_timer_add"_s}, {u"index"_s, index}, {u"timer"_s, timer}, {u"sn"_s, sn}}) {}

PlugCntDownGetRequest::PlugCntDownGetRequest(const QString& sn, const QString& index)
    : HardwareApiRequest(HttpMethod::get, HostType::vnApi, kPlugPath,
                         QCborMap{{u"_api"_s, u"plug_cntdown_get"_s}, {u"sn"_s, sn}, {u"index"_s, index}}) {}

PlugCntDownAddRequest::PlugCntDownAddRequest(const QString& sn, const QString& index, const QString& count, const QString& action)
    : HardwareApiRequest(HttpMethod::get, HostType::vnApi, kPlugPath,
                         QCborMap{{u"_api"_s, u"plug_cntdown_add"_s}, {u"sn"_s, sn}, {u"index"_s, index}, {u"count"_s, count}, {u"action"_s, action}}) {}

// A countdown is addressed by device and outlet alone; unlike a timer it has no id to send.
PlugCntDownDelRequest::PlugCntDownDelRequest(const QString& sn, const QString& index)
    : HardwareApiRequest(HttpMethod::get, HostType::vnApi, kPlugPath,
                         QCborMap{{u"_api"_s, u"plug_cntdown_del"_s}, {u"sn"_s, sn}, {u"index"_s, index}}) {}

GetPlugVersionRequest::GetPlugVersionRequest(const QString& sn)
    : HardwareApiRequest(HttpMethod::get, HostType::vnApi, kPlugPath,
                         QCborMap{{u"_api"_s, u"get_plug_version"_s}, {u"sn"_s, sn}}) {}

// This operation's name has no "get_" prefix, unlike the other read operations around it such as
// "get_plug_version".
GetPlugUpgradeStatusRequest::GetPlugUpgradeStatusRequest(const QString& sn)
    : HardwareApiRequest(HttpMethod::get, HostType::vnApi, kPlugPath,
                         QCborMap{{u"_api"_s, u"plug_upgrade_status"_s}, {u"sn"_s, sn}}) {}

GetPlugInfoRequest::GetPlugInfoRequest(const QString& sn)
    : HardwareApiRequest(HttpMethod::get, HostType::vnApi, kPlugPath,
                         QCborMap{{u"_api"_s, u"get_plug_info"_s}, {u"sn"_s, sn}}) {}

// The wire name is "get_dev_status", shorter than the class name suggests; "get_plug_status" is a
// different operation.
GetPlugDeviceStatusRequest::GetPlugDeviceStatusRequest(const QString& sn)
    : HardwareApiRequest(HttpMethod::get, HostType::vnApi, kPlugPath,
                         QCborMap{{u"_api"_s, u"get_dev_status"_s}, {u"sn"_s, sn}}) {}

SetPlugLedRequest::SetPlugLedRequest(const QString& sn, const QString& enabled)
    : HardwareApiRequest(HttpMethod::get, HostType::vnApi, kPlugPath,
                         QCborMap{{u"_api"_s, u"set_plug_led"_s}, {u"sn"_s, sn}, {u"enabled"_s, enabled}}) {}

// The trailing underscore is there because default is a C++ keyword; the key sent is plain
// "default".
SetPlugDefaultStatusRequest::SetPlugDefaultStatusRequest(const QString& sn, const QString& default_)
    : HardwareApiRequest(HttpMethod::get, HostType::vnApi, kPlugPath,
                         QCborMap{{u"_api"_s, u"set_plug_dfltstat"_s}, {u"sn"_s, sn}, {u"default"_s, default_}}) {}

PlugTimerSetRequest::PlugTimerSetRequest(const QString& sn, const QString& index, const QString& timer,
                                         const QString& repeat, const QString& enabled, const QString& action,
                                         const std::optional<QString>& timerId)
    : HardwareApiRequest(HttpMethod::get, HostType::vnApi, kPlugPath,
                         plugTimerChangeParams(u"plug_timer_set"_s, sn, index, timer, repeat)) {
  // These entries belong to a change only, so they are added after the shared ones instead of
  // widening the helper that deletion uses too.
  _params.insert(u"enabled"_s, enabled);
  _params.insert(u"action"_s, action);
  // Without an id the entry is left out altogether, not sent as empty text, and the timer is
  // described by its outlet, time and repeat value alone.
  if (timerId) _params.insert(u"timer_id"_s, *timerId);
}

PlugTimerDelRequest::PlugTimerDelRequest(const QString& sn, const QString& index, const QString& timer,
                                         const QString& repeat, const std::optional<QString>& timerId)
    : HardwareApiRequest(HttpMethod::get, HostType::vnApi, kPlugPath,
                         plugTimerChangeParams(u"plug_timer_del"_s, sn, index, timer, repeat)) {
  if (timerId) _params.insert(u"timer_id"_s, *timerId);
}

// Maps each operation to its "_api" text. The switch has no default case, so a compiler that
// checks enum switches can point out a newly added operation without a name.
QString smartPlugApiName(SmartPlugApiType api) {
  switch (api) {
    case SmartPlugApiType::getPlugStatus:
      return u"get_plug_status"_s;
    case SmartPlugApiType::setPlugStatus:
      return u"set_plug_status"_s;
    case SmartPlugApiType::plugUpgrade:
      return u"plug_upgrade"_s;
  }
  // Reached only by a value outside the listed cases; the result is then a null string.
  return {};
}

// The parameters share their names with the members and are moved from in the initialiser list, so
// the body must read this->sn, this->time and this->extParams. Plain sn or time there would name
// the moved-from parameter. The path is "plug/" with a trailing slash, unlike kPlugPath.
SPPlugRequest::SPPlugRequest(SmartPlugApiType api, QString sn, QString time, std::optional<QCborMap> extParams)
    : HardwareApiRequest(HttpMethod::get, HostType::vnApi, u"plug/"_s, {}),
      api(api),
      sn(std::move(sn)),
      time(std::move(time)),
      extParams(std::move(extParams)) {
  // Built once: asking twice for the parameters gives the same entries.
  if (this->extParams) {
    // Extra entries go in first because a later insert under the same key replaces the earlier
    // value: an extra "sn" or "key" can't displace the signed ones below.
    for (auto it = this->extParams->cbegin(); it != this->extParams->cend(); ++it) _params.insert(it.key(), it.value());
  }
  _params.insert(u"_api"_s, smartPlugApiName(api));
  _params.insert(u"time"_s, this->time);
  // The key covers the same serial number and time text that are sent beside it; changing either
  // entry afterwards would leave the signature not matching the request.
  _params.insert(u"key"_s, signKey(this->sn, signSeparator(), this->time));
  _params.insert(u"sn"_s, this->sn);
}

// Read from the settings each time a request is built; nothing is cached here.
QString SPPlugRequest::signSeparator() {
  return vn::platform::installSetting(u"hardware"_s, u"plug_sign_separator"_s);
}

// Plain concatenation in this fixed order: "A1", "-" and "100" are hashed as "A1-100". Another
// order or an added space gives a different key.
QString SPPlugRequest::signKey(const QString& sn, const QString& separator, const QString& time) {
  return HashString::pexaMd5(sn + separator + time);
}
