#include "rd_diagnosis_data.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>

#include "app_localizations.h"
#include "l10n.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kColon = u"\uFF1A"_s;
const QString kComma = u"\uFF0C"_s;
const QString kNoSize = u"null X null"_s;

double parsedOrZero(const std::optional<QString>& text) {
  if (!text) return 0;
  bool ok = false;
  const double value = text->toDouble(&ok);
  return ok && std::isfinite(value) ? value : 0;
}

}  // namespace

RDDiagnosisData RDDiagnosisData::copyWith(RDDiagnosisData next, std::optional<QString> platform,
                                          std::optional<QString> ip, std::optional<SystemType> systemType) const {
  next.remotePlatform = platform.value_or(remotePlatform);
  next.remoteIp = ip.value_or(remoteIp);
  next.remoteSystemType = systemType.value_or(remoteSystemType);
  return next;
}

QString RDDiagnosisData::_depolarizationAccount(const QString& account) {
  const qsizetype n = account.size();
  if (n <= 1) return account;
  if (n == 2) return account.left(1) + u"***"_s;
  if (n <= 4) return account.left(1) + u"***"_s + account.right(1);
  return account.left(2) + u"***"_s + account.right(2);
}

int RDDiagnosisData::currentDelay() const {
  const double timing = parsedOrZero(encodeAvgDelay) + parsedOrZero(decodeAvgDelay);
  // Rounded up before the one millisecond of the hand-over is added.
  const int bound = static_cast<int>(std::ceil(timing - 1e-9)) + 1;
  return std::max(realtimeNetworkLatency, bound);
}

QString RDDiagnosisData::toCopyText(const QString& account) const {
  const AppLocalizations& t = l10n();
  QStringList lines;
  lines << t.remoteMode() + kColon + t.hostControl() + u' ' + t.controlAccount() + kColon +
               _depolarizationAccount(account) + u' ';
  lines << t.control() + t.version() + kColon + controlOs + u' ' + controlVersion;
  lines << t.client() + t.version() + kColon + remotePlatform + u' ' + remoteVersion;
  lines << t.control() + t.service() + kColon + controlOs + u' ' + controlOsVersion;
  lines << t.client() + t.service() + kColon + remotePlatform + u' ' + remoteOsVersion;
  lines << t.control() + u"IP"_s + kColon + controlIp;
  lines << t.client() + u"IP"_s + kColon + remoteIp;
  lines << t.encryptedChannel() + kColon + connectType;
  lines << t.localOperation() + kColon + controlLsp;
  lines << t.peerOperation() + kColon + remoteLsp;
  lines << t.bandwidthUsage() + kColon + bandwidth + u"KB/s"_s;
  lines << t.delay() + kColon + t.average() + u' ' + networkLatency + u"ms, "_s + t.current() + u' ' +
               QString::number(currentDelay()) + u"ms"_s;
  lines << t.fps() + kColon + t.average() + u' ' + fps + u"fps, "_s + t.highest() + u' ' + maxFps + u"fps"_s;
  lines << t.desktopQuality() + kColon + desktopModeName;
  lines << t.videoEncode() + kColon + encodeInfo;
  lines << t.videoDecode() + kColon + decodeInfo;
  if (remoteSystemType == SystemType::windows && encodeAvgDelay && decodeAvgDelay) {
    lines << t.videoEncodeAvgDelay() + kColon + *encodeAvgDelay + u"ms"_s;
    lines << t.videoDecodeAvgDelay() + kColon + *decodeAvgDelay + u"ms"_s;
  }
  if (!captureSchemeName.isEmpty()) lines << t.captureScheme() + kColon + captureSchemeName;
  lines << t.imgRender() + kColon + renderName;
  lines << t.controlResolution() + kColon + controlResolution;
  const bool mobile = remotePlatform == u"ios"_s || remotePlatform == u"android"_s;
  if (!mobile && remoteResolution != kNoSize) lines << t.clientResolution() + kColon + remoteResolution;
  if (!mobile && windowResolution != kNoSize) lines << t.windowResolution() + kColon + windowResolution;
  lines << t.imgZoom() + kColon + fitModeName;
  lines << t.cpuUsage() + kColon + t.local() + u' ' + controlCpuUsage + kComma + t.another() + u' ' + remoteCpuUsage;
  lines << t.gpuUsage() + kColon + t.local() + u' ' + controlGpuUsage + kComma + t.another() + u' ' + remoteGpuUsage;
  QString text;
  for (const QString& line : lines) text += line + u'\n';
  return text;
}

QString RDDiagnosisData::getCaptureSchemeName(qint64 index) {
  static const QStringList names{
      QString(),       u"GDI"_s,  u"MirrorDriver"_s, u"Mirage"_s,      u"DWM"_s,       u"DXGI"_s,        u"IDD"_s,
      u"WGC"_s,        u"DirectShow"_s, u"NVFBC"_s,  u"X11"_s,         u"Wayland"_s,   u"V4L2"_s,        u"AVCapture"_s,
      u"CGDisplay"_s,  u"WifiDisplay"_s, u"Android"_s, u"IOS"_s,       u"OHOS"_s,      u"KMS"_s,         u"FB"_s,
      QString()};
  return index >= 0 && index < names.size() ? names.at(index) : QString();
}

QString RDDiagnosisData::getCodecLibName(qint64 index) {
  static const QStringList names{QString(),
                                 u"Software"_s,
                                 u"Software"_s,
                                 u"Software"_s,
                                 u"Software"_s,
                                 u"Hardware-Intel"_s,
                                 u"Hardware-AMD"_s,
                                 u"Hardware-Nvidia"_s,
                                 u"Hardware-DXVA"_s,
                                 u"Hardware-Qualcomm"_s,
                                 u"Hardware-Ohos"_s,
                                 u"Hardware-Android"_s,
                                 u"Hardware-VideoToolbox"_s,
                                 u"Software"_s,
                                 u"Software"_s,
                                 u"Hardware-D11VA"_s,
                                 u"Software"_s};
  return index >= 0 && index < names.size() ? names.at(index) : u"Software"_s;
}

QString RDDiagnosisData::getCodecName(qint64 index) {
  static const QStringList names{QString(), u"VP8"_s, u"VP9"_s, u"AVC"_s, u"SADDC"_s, u"HEVC"_s, u"AV1"_s, QString()};
  return index >= 0 && index < names.size() ? names.at(index) : QString();
}
