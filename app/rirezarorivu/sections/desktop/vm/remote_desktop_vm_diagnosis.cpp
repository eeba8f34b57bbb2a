// The diagnosis of a session: its switch, the one-second sampling of the core and the host record
// into a new diagnosis record, the selected tab's network level, and the report of the controlled
// device that the assistant asks for.
#include <QtCore/QCborArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtWidgets/QWidget>

#include <cmath>
#include <stdexcept>
#include <variant>

#include "app_localizations.h"
#include "extension_express_on_vn_host.h"
#include "l10n.h"
#include "localization_scope.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "multiple_tab_menu_controller.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "time_source.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Samples a session for display and for the assistant. The switch stores its setting and starts or
// stops a repeating task, and each run starts the getDiagnosisInfo coroutine, which reads the
// connector, fills a new record and publishes it through refreshRdDiagnosisData. A separate
// network timer keeps the selected tab's level current whether or not diagnosis is on. A sample
// that lacks a required reading ends early and leaves the previous record in place. The
// assistant's report is built synchronously from the same readings and does not touch that record.
constexpr qint64 kSampleMs = 1000;
const QString kReportTag = u"[remote_desktop_vm_diagnosis] [getControlledDeviceInfoFromInterface] "_s;

using Value = std::optional<PropertyValue>;

// The connector is looked up anew on each call, so a sample started without one, or losing it
// midway, gets an empty value rather than a stale pointer.
Value channelValue(const RemoteDesktopVM& vm, RChannelPropertyType type) {
  const auto connector = vm._interface();
  if (!connector) return std::nullopt;
  return connector->_getChannelPropertyData(static_cast<int>(type));
}

// Widens the three integer forms to qint64, so a large quint32 stays positive. Doubles, texts and
// pairs give none, which callers use to tell a real integer from a value that needs parsing.
std::optional<qint64> integerOf(const Value& value) {
  if (!value) return std::nullopt;
  if (const auto* v = std::get_if<qint32>(&*value)) return *v;
  if (const auto* v = std::get_if<quint32>(&*value)) return *v;
  if (const auto* v = std::get_if<qint64>(&*value)) return *v;
  return std::nullopt;
}

// The value as the core gave it, written out; empty for none.
QString textOf(const Value& value) {
  if (!value) return QString();
  if (const auto integer = integerOf(value)) return QString::number(*integer);
  if (const auto* v = std::get_if<double>(&*value)) return QString::number(*v);
  if (const auto* v = std::get_if<QString>(&*value)) return *v;
  return QString();
}

// Surrounding blanks are allowed, but the rest must be a whole number: " 42 " gives 42, while
// "4.5" and an empty text give none.
std::optional<qint64> parsedInteger(const QString& text) {
  bool ok = false;
  const qint64 number = text.trimmed().toLongLong(&ok);
  return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<VN_Struct_Int64_> pairOf(const Value& value) {
  if (!value) return std::nullopt;
  if (const auto* v = std::get_if<VN_Struct_Int64_>(&*value)) return *v;
  return std::nullopt;
}

// The low half tells whether the high half holds a usable percentage. With l32 = 1 and h32 = 37
// the text is "37%"; with any other l32 it is the localized word for unknown.
QString loadText(const VN_Struct_Int64_& load) {
  return load.l32.asUInt32 == 1 ? QString::number(load.h32.asUInt32) + u'%' : l10n().unknown();
}

// Fractions are rounded up, so 1919.2 by 1080 reads "1920 X 1080".
QString sizeText(double width, double height) {
  return QString::number(static_cast<qint64>(std::ceil(width))) + u" X "_s +
         QString::number(static_cast<qint64>(std::ceil(height)));
}

// Going through text accepts both numbers and numeric strings. Infinite or NaN input becomes 0,
// which keeps such values away from the integer casts in sizeText.
double frameNumber(const QVariant& value) {
  bool ok = false;
  const double number = value.toString().toDouble(&ok);
  return ok && std::isfinite(number) ? number : 0;
}

QLocale uiLocale() {
  const LocalizationScope* scope = LocalizationScope::current();
  return scope ? QLocale(scope->resolvedLocale().toString()) : QLocale(u"zh_CN"_s);
}

// "P2P", "UDP" or "TCP" from the core's connection text; none when it is not a JSON object.
struct ConnectKind {
  bool isP2p = true;
  bool isUdp = false;
};
// The default P2P result stands for a missing value, broken JSON and JSON that is not an object.
// Within an object an absent key reads as false, so {"isUdp":true} gives UDP and {} gives TCP.
// When isP2p is true, isUdp is not looked at.
ConnectKind connectKindOf(const Value& value) {
  const auto* text = value ? std::get_if<QString>(&*value) : nullptr;
  if (!text) return {};
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
  if (error.error != QJsonParseError::NoError) {
    qDebug().noquote() << u"getPropertyData sDataConnectType error:"_s + error.errorString();
    return {};
  }
  if (!document.isObject()) return {};
  const QJsonObject object = document.object();
  if (object.value(u"isP2p"_s).toBool(false)) return {};
  return {false, object.value(u"isUdp"_s).toBool(false)};
}

}  // namespace

void RemoteDesktopVM::setDiagnosisShowMore(bool on) {
  _diagnosisShowMore = on;
  _notifyListeners();
}

// The record is replaced even after disposal, but listeners hear of it only while the model is
// live.
void RemoteDesktopVM::refreshRdDiagnosisData(RDDiagnosisData record) {
  rdDiagnosisData = std::move(record);
  if (!isDisposed) _notifyListeners();
}

// Closing first keeps a single timer running, so a repeated start begins the second anew instead
// of doubling the samples.
void RemoteDesktopVM::startDiagnosisTimer() {
  closeDiagnosisTimer();
  // The task holds only a weak reference; a strong one would let the timer, which the model owns,
  // keep the model alive.
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  const auto task = [weak] {
    const auto vm = weak.lock();
    if (!vm || vm->isDisposed) return;
    // Stays empty without a tab controller, which makes getDiagnosisInfo ask the connector for the
    // level itself.
    std::optional<int> level;
    if (MultipleTabMenuController* tabs = vm->multipleTabController) {
      const int selected = tabs->selectedIndex();
      // Tabs can close between ticks, so the index is checked against the current list. A bad
      // index skips this sample only, and the timer goes on.
      if (selected < 0 || selected >= tabs->tabList.size()) {
        vm->_debugLog(u"startDiagnosisTimer error:"_s + u"the selected tab "_s + QString::number(selected) +
                      u" is outside the "_s + QString::number(tabs->tabList.size()) + u" tabs"_s);
        return;
      }
      level = tabs->getSelectedNetworkStateValue();
    }
    // The task is not awaited; the coroutine runs on after this handle is gone. A sample that
    // waits longer than a second for the window queries can therefore overlap the next one.
    QCoro::Task<> refreshing = vm->getDiagnosisInfo(level);
  };
  // The first sample starts inside the caller, so fresh figures need not wait for the first tick.
  task();
  diagnosisTimer = vn::toolkit::periodic(kSampleMs, task);
}

void RemoteDesktopVM::closeDiagnosisTimer() {
  if (diagnosisTimer) diagnosisTimer->cancel();
  diagnosisTimer.reset();
}

void RemoteDesktopVM::startNetworkTimer() {
  // Unlike startDiagnosisTimer, a second start leaves the running timer untouched.
  if (networkTimer) return;
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  const auto task = [weak] {
    const auto vm = weak.lock();
    if (!vm || vm->isDisposed) return;
    const auto connector = vm->_interface();
    if (!connector) return;
    const int level = getNetworkStateLevel(*connector);
    if (vm->multipleTabController) vm->multipleTabController->updateSelectedNetworkState(level);
  };
  // The first task runs as an event of its own, not inside the caller.
  _networkFirstRun = vn::toolkit::singleShot(0, task);
  networkTimer = vn::toolkit::periodic(kSampleMs, task);
}

// Both handles need cancelling: a close right after a start would otherwise leave the queued first
// run to fire.
void RemoteDesktopVM::closeNetworkTimer() {
  if (_networkFirstRun) _networkFirstRun->cancel();
  _networkFirstRun.reset();
  if (networkTimer) networkTimer->cancel();
  networkTimer.reset();
}

// State 0 gives level 3 and state 1 gives level 2. Everything else, including a missing or
// non-integer value, gives 1, because an empty optional equals neither number.
int RemoteDesktopVM::getNetworkStateLevel(VNPluginDesktopConnector& connector) {
  const auto state = integerOf(connector._getChannelPropertyData(static_cast<int>(RChannelPropertyType::iNetworkState)));
  if (state == 0) return 3;
  if (state == 1) return 2;
  return 1;
}

void RemoteDesktopVM::enableDesktopDiagnosis() {
  if (const auto connector = _interface()) connector->_setDesktopEnableDiagnosis();
  if (const auto connector = _interface()) connector->_setDesktopEnableDiagnosisDetail();
}

void RemoteDesktopVM::switchDesktopEnableDiagnosis(bool on) {
  propertyData.enableDesktopDiagnosis = on;
  // Saving is started and not awaited, so the switch takes effect at once whatever the outcome of
  // the save.
  QCoro::Task<> saving = _savePropertyData();
  qDebug().noquote() << u"_getDiagnosisInfo switchDesktopEnableDiagnosis:"_s + (on ? u"true"_s : u"false"_s);
  if (on) {
    // Must precede the timer, whose first sample is taken immediately and reads what these calls
    // turn on.
    enableDesktopDiagnosis();
    startDiagnosisTimer();
  } else {
    closeDiagnosisTimer();
  }
  _notifyListeners();
}

// The switch goes first, so the menu of a mobile remote is rebuilt from a model whose diagnosis
// flag is already off.
void RemoteDesktopVM::closeDesktopDiagnosis() {
  switchDesktopEnableDiagnosis(false);
  if (isRemoteMobile()) RemoteDesktopVMServices::instance().buildRdMenuList(*this);
}

QCoro::Task<> RemoteDesktopVM::getDiagnosisInfo(std::optional<int> networkStateLevel) {
  // Keeps the model alive across the awaits below, since the timer's task holds its own strong
  // reference only while starting this coroutine.
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  // Both overlapping refreshes start from the record as it was; the last to finish wins.
  const RDDiagnosisData previous = rdDiagnosisData;
  const auto connector = _interface();
  const std::optional<RDisplaySettingItem> display = connector ? connector->getCurrentDisplaySetting(0) : std::nullopt;
  const Value bandwidthValue = channelValue(*this, RChannelPropertyType::iBandwidth);
  // Level 1 is also what getNetworkStateLevel gives for an unknown state, so a lost connector and
  // an unreadable one look alike.
  int level = 1;
  if (networkStateLevel) {
    level = *networkStateLevel;
  } else if (const auto current = _interface()) {
    level = getNetworkStateLevel(*current);
  }
  const Value fpsValue = channelValue(*this, RChannelPropertyType::iFps);
  const Value maxFpsValue = channelValue(*this, RChannelPropertyType::iMaxFps);
  const Value realtimeValue = channelValue(*this, RChannelPropertyType::iRealtimeNetworkLatency);

  const auto remoteCpu = pairOf(channelValue(*this, RChannelPropertyType::uRemoteCpuUsage));
  // The four load readings are required. Leaving here publishes nothing, so the display keeps the
  // last complete record instead of a half-filled one.
  if (!remoteCpu) co_return;
  const auto controlCpu = pairOf(channelValue(*this, RChannelPropertyType::uControlCpuUsage));
  if (!controlCpu) co_return;
  const auto remoteGpu = pairOf(channelValue(*this, RChannelPropertyType::uRemoteGpuUsage));
  if (!remoteGpu) co_return;
  const auto controlGpu = pairOf(channelValue(*this, RChannelPropertyType::uControlGpuUsage));
  if (!controlGpu) co_return;
  const auto pairText = [](const VN_Struct_Int64_& load) -> QString {
    return QString::number(load.h32.asUInt32) + u',' + QString::number(load.l32.asUInt32);
  };
  VnLogger::debug(u"uRemoteCpuUsage:"_s + pairText(*remoteCpu) + u",uRemoteGpuUsage:"_s + pairText(*remoteGpu) +
                  u", uControlCpuUsage:"_s + pairText(*controlCpu) + u",uControlGpuUsage:"_s + pairText(*controlGpu));

  RDDiagnosisData next;
  next.remoteResolution = display ? QString::number(display->width) + u" X "_s + QString::number(display->height)
                                  : u"null X null"_s;
  int sample = 0;
  if (const auto integer = integerOf(bandwidthValue)) {
    sample = static_cast<int>(*integer);
    // The peak carries over from the previous record: with 800 before and a sample of 650 it stays
    // 800, and a sample of 900 raises it.
    next.maxBandwidth = std::max(previous.maxBandwidth, sample);
  } else {
    // A bandwidth given as text still feeds the chart: "650" counts as 650, and text that is no
    // whole number counts as 0.
    sample = static_cast<int>(parsedInteger(textOf(bandwidthValue)).value_or(0));
    next.maxBandwidth = 0;
  }
  next.bandwidthList = previous.bandwidthList;
  // The newest sample sits at the front, so trimming to kMaxSamples from the back drops the oldest
  // ones.
  next.bandwidthList.prepend(sample);
  while (next.bandwidthList.size() > RDDiagnosisData::kMaxSamples) next.bandwidthList.removeLast();
  next.bandwidthChartList = next.bandwidthList;

  // The frame rate must be an integer for the sample to count, though the text shown later comes
  // from the value read earlier.
  if (!integerOf(channelValue(*this, RChannelPropertyType::iFps))) co_return;
  const auto latency = integerOf(channelValue(*this, RChannelPropertyType::iNetworkLatency));
  if (!latency) co_return;
  const auto encodeDelay = integerOf(channelValue(*this, RChannelPropertyType::iEncodeAvgDelay));
  if (!encodeDelay) co_return;
  const auto decodeDelay = integerOf(channelValue(*this, RChannelPropertyType::iDecodeAvgDelay));
  if (!decodeDelay) co_return;
  // The realtime latency is optional, unlike the average above: a missing one is recorded as 0 and
  // the sample continues.
  next.realtimeNetworkLatency = static_cast<int>(integerOf(realtimeValue).value_or(0));

  const auto record = host();
  if (record) {
    const QLocale locale = uiLocale();
    next.controlIp = record->controlIp().value_or(QString());
    next.controlLsp = record->getControlLsp(locale).value_or(QString());
    next.remoteLsp = record->getRemoteLsp(locale).value_or(QString());
    next.netP2pServer = record->getNetP2pServer(locale).value_or(QString());
  }

  const auto currentConnector = _interface();
  const ConnectKind kind =
      connectKindOf(currentConnector ? currentConnector->_getPropertyData(static_cast<int>(RPropertyType::sDataConnectType))
                                     : Value());
  // A direct connection shows no server, so the name taken from the host record above is cleared
  // again. This has to stay after that block. Without a connector the kind defaults to P2P and
  // lands here too.
  if (kind.isP2p) {
    next.connectType = u"P2P"_s;
    next.connectTypeName = u"P2P"_s;
    next.netP2pServer.clear();
  } else {
    next.connectType = kind.isUdp ? u"UDP"_s : u"TCP"_s;
    next.connectTypeName = next.connectType + l10n().forward();
  }

  const auto codec = pairOf(channelValue(*this, RChannelPropertyType::sGetCodecInfo));
  // The high half of the pair is the encoding. The low half is split again into 16 bits for the
  // encoder's library and 16 bits for the decoder's.
  if (!codec) co_return;
  const quint32 encoding = codec->h32.asUInt32;
  const QString codecName = RDDiagnosisData::getCodecName(encoding);
  if (!codecName.isEmpty()) {
    QString encoder = RDDiagnosisData::getCodecLibName(codec->l32.asUnionU32.h16);
    next.decodeInfo = RDDiagnosisData::getCodecLibName(codec->l32.asUnionU32.l16);
    // For this encoding the library numbers are ignored: the encoder part is dropped, leaving the
    // bare codec name, and decoding is always given as software.
    if (encoding == static_cast<quint32>(REncodingType::vp8slices)) {
      encoder.clear();
      next.decodeInfo = u"Software"_s;
    }
    // The slash is added only behind a library name, so an unknown encoder library gives the codec
    // name alone rather than a leading slash.
    if (!encoder.isEmpty()) encoder += u'/';
    next.encodeInfo = encoder + codecName;
    if (next.decodeInfo.isEmpty()) next.decodeInfo = u"Software"_s;
  }
  const auto hdr = integerOf(channelValue(*this, RChannelPropertyType::iCurrentStreamIsHdr));
  // Appended after the codec text is complete, since the assignment above would overwrite it.
  if (hdr && *hdr != 0) next.encodeInfo += u"-HDR"_s;
  const qint64 capture = parsedInteger(textOf(channelValue(*this, RChannelPropertyType::iCaptureType))).value_or(0);
  next.captureSchemeName = RDDiagnosisData::getCaptureSchemeName(capture);

  double windowWidth = 0;
  double windowHeight = 0;
  QCoro::Task<QVariantMap> framing = services.windowFrame(_windowIdNumber());
  // The first point where the coroutine can suspend. The channel readings are taken before it, so
  // they are not spread over the time the window queries take.
  const QVariantMap frame = co_await std::move(framing);
  // A failed window query does not cost the sample: the size stays zero and is shown as "0 X 0".
  // The screen metrics below are treated the same way.
  if (frame.isEmpty()) {
    qDebug().noquote() << u"getWindowFrame error:"_s + u"no frame"_s;
  } else {
    windowWidth = frameNumber(frame.value(u"width"_s));
    windowHeight = frameNumber(frame.value(u"height"_s));
  }
  double screenWidth = 0;
  double screenHeight = 0;
  QWidget* window = context ? context->window() : nullptr;
  QCoro::Task<std::optional<QVariantMap>> measuring =
      services.fullScreenMetrics(vn::toolkit::MonitorPlacement::window, window);
  const std::optional<QVariantMap> metrics = co_await std::move(measuring);
  if (!metrics) {
    qDebug().noquote() << u"getDeviceVisibleSize error:"_s + u"no metrics"_s;
  } else {
    screenWidth = frameNumber(metrics->value(u"deviceWidth"_s));
    screenHeight = frameNumber(metrics->value(u"deviceHeight"_s));
  }
  // The model may have been disposed while suspended. The strong reference keeps its memory valid,
  // but a closed session must not get a new record.
  if (isDisposed) co_return;

  const RdPropertyData& p = propertyData;
  next.renderName = p.currentRenderMode == RenderMode::intellect || p.currentRenderMode == RenderMode::d3D ? u"GPU"_s
                                                                                                           : u"CPU"_s;
  next.fitModeName = p.currentFitMode == DesktopResolutionType::auto_ ? l10n().rdMenuAuto() : l10n().rdMenuOrigin();
  next.desktopModeName = p.currentDesktopModeName();

  // Fetched again rather than reusing the earlier record, because the host may have changed during
  // the awaits.
  const auto latest = host();
  std::optional<SystemType> systemType;
  std::optional<QString> platform;
  std::optional<QString> ip;
  if (latest) {
    systemType = latest->expressPlatform();
    const QCborMap osInfo = latest->expressInfo ? latest->expressInfo->osInfo : QCborMap();
    // The host's own version comes first; the one in expressInfo fills in only when that is empty.
    const QString version = latest->version().isEmpty() && latest->expressInfo ? latest->expressInfo->version
                                                                                : latest->version();
    next.remoteVersion = u"v"_s + version;
    const QString target = ExtensionExpressOnVNHost::targetPlatform(*latest);
    // The fallback is lowercased, so "Windows" from the system information becomes "windows". A
    // missing entry gives an empty text.
    platform = !target.isEmpty() ? target : osInfo.value(u"platform"_s).toString().toLower();
    next.remoteOsVersion = osInfo.value(u"os_version"_s).toString();
    ip = !latest->ip().isEmpty() ? latest->ip() : latest->remoteIp().value_or(QString());
  } else {
    next.remoteVersion = u"v"_s;
  }
  next.controlOs = u"windows"_s;
  const QString appVersion = QCoreApplication::applicationVersion();
  next.controlVersion = appVersion.isEmpty() ? QString() : u"v"_s + appVersion;
  next.controlOsVersion = deviceVersion;
  next.remoteCpuUsage = loadText(*remoteCpu);
  next.controlCpuUsage = loadText(*controlCpu);
  next.remoteGpuUsage = loadText(*remoteGpu);
  next.controlGpuUsage = loadText(*controlGpu);
  next.bandwidth = textOf(bandwidthValue);
  next.networkLatency = QString::number(*latency);
  next.fps = textOf(fpsValue);
  next.maxFps = textOf(maxFpsValue);
  next.networkStateLevel = level;
  // The core's delay is divided by 100 and written with two decimals: 1234 becomes "12.34".
  next.encodeAvgDelay = QString::number(static_cast<double>(*encodeDelay) / 100.0, 'f', 2);
  next.decodeAvgDelay = QString::number(static_cast<double>(*decodeDelay) / 100.0, 'f', 2);
  next.controlResolution = sizeText(screenWidth, screenHeight);
  next.windowResolution = sizeText(windowWidth, windowHeight);
  // Platform, address and system type travel beside the new record as optionals, which stay empty
  // when there is no host record.
  refreshRdDiagnosisData(previous.copyWith(std::move(next), platform, ip, systemType));
}

// Returns either the whole report or an empty map, so a caller can treat an empty result as no
// report. A missing connector, a missing host record and an exception while building all end that
// way.
QCborMap RemoteDesktopVM::getControlledDeviceInfoFromInterface() {
  const auto connector = _interface();
  const auto record = host();
  if (!connector || !record) return {};
  try {
    // Gives the load as a bare number without a percent sign. When there is no pair it gives a
    // CBOR null, so the "usage" key is still present.
    const auto usage = [&](RChannelPropertyType type) -> QCborValue {
      const Value value = connector->_getChannelPropertyData(static_cast<int>(type));
      const auto load = pairOf(value);
      if (!load) return QCborValue(QCborValue::Null);
      return QCborValue(static_cast<qint64>(load->h32.asUInt32));
    };
    QCborValue total(QCborValue::Null);
    QString memory = record->memory().toLower();
    // Only a megabyte suffix is removed: "16384MB" gives 16384, while "16GB" fails to parse and
    // leaves the total null.
    if (memory.endsWith(u"mb"_s)) memory.chop(2);
    if (const auto megabytes = parsedInteger(memory)) total = QCborValue(*megabytes);

    QCborValue connection(QCborValue::Null);
    {
      const ConnectKind kind = connectKindOf(connector->_getPropertyData(static_cast<int>(RPropertyType::sDataConnectType)));
      connection = kind.isP2p ? u"P2P"_s : (kind.isUdp ? u"UDP"_s : u"TCP"_s);
    }
    // Throwing lets one missing latency abandon the whole report through the catch below, where a
    // missing bandwidth merely counts as 0.
    const auto mustBeInteger = [&](RChannelPropertyType type, const char* name) {
      const auto integer = integerOf(connector->_getChannelPropertyData(static_cast<int>(type)));
      if (!integer) throw std::runtime_error(std::string(name) + " is not an integer");
      return *integer;
    };
    const qint64 average = mustBeInteger(RChannelPropertyType::iNetworkLatency, "iNetworkLatency");
    const qint64 current = mustBeInteger(RChannelPropertyType::iRealtimeNetworkLatency, "iRealtimeNetworkLatency");
    const Value bandwidthValue = connector->_getChannelPropertyData(static_cast<int>(RChannelPropertyType::iBandwidth));
    const qint64 bandwidth = integerOf(bandwidthValue).value_or(parsedInteger(textOf(bandwidthValue)).value_or(0));

    QCborMap system;
    system.insert(u"device_name"_s, record->pcName.value_or(QString()));
    system.insert(u"os"_s, record->os());
    system.insert(u"hostname"_s, record->name());
    QCborMap cpu;
    cpu.insert(u"name"_s, record->cpu());
    cpu.insert(u"usage"_s, usage(RChannelPropertyType::uRemoteCpuUsage));
    QCborMap gpu;
    gpu.insert(u"name"_s, record->videoController());
    gpu.insert(u"usage"_s, usage(RChannelPropertyType::uRemoteGpuUsage));
    QCborMap memoryInfo;
    memoryInfo.insert(u"total"_s, total);
    // QCborMap is a value type and insert stores a copy, so each inner map must be complete before
    // it goes into its parent; later changes to it would not show up.
    QCborMap device;
    device.insert(u"system"_s, system);
    device.insert(u"cpu_info"_s, cpu);
    device.insert(u"gpu_info"_s, gpu);
    device.insert(u"memory_info"_s, memoryInfo);

    QCborMap frameRate;
    const QString averageFps = textOf(connector->_getChannelPropertyData(static_cast<int>(RChannelPropertyType::iFps)));
    const QString highestFps = textOf(connector->_getChannelPropertyData(static_cast<int>(RChannelPropertyType::iMaxFps)));
    // The explicit QString makes the joined text a real string even where the plus operator yields
    // a string builder. A rate of 60 gives "60fps", and a missing rate leaves just "fps".
    frameRate.insert(u"avg"_s, QString(averageFps + u"fps"_s));
    frameRate.insert(u"max"_s, QString(highestFps + u"fps"_s));
    QCborMap delay;
    delay.insert(u"avg"_s, QString(QString::number(average) + u"ms"_s));
    delay.insert(u"current"_s, QString(QString::number(current) + u"ms"_s));
    QCborMap session;
    session.insert(u"connection_type"_s, connection);
    session.insert(u"quality"_s, propertyData.currentDesktopModeName());
    session.insert(u"frame_rate"_s, frameRate);
    session.insert(u"delay"_s, delay);
    session.insert(u"bandwidth"_s, QString(QString::number(bandwidth) + u"/kbs"_s));

    QCborMap report;
    report.insert(u"controlled_device"_s, device);
    report.insert(u"session_info"_s, session);
    return report;
  } catch (const std::exception& error) {
    // The exception ends here, so callers see only the empty map and the reason goes to the log.
    VnLogger::error(kReportTag + QString::fromUtf8(error.what()));
    return {};
  }
}
