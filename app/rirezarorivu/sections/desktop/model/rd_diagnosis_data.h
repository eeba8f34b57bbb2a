#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "system_type.h"

// The core's codes behind the diagnosis figures, by position as the core numbers them.
enum class RCaptureType {
  undefined, gdi, mirrordriver, mirage, dwmhook, dxgi, idd, wgc, dshow, nvfbc, x11, wayland, v4l2,
  avcapture, cggraphic, wifidisplay, android, ios, ohos, kms, fb, maxvalue
};
enum class REncodingLibType {
  sw, x264, vpx, openh264, libaom, intel, amd, nvidia, dxva2, qualcomm, ohos, android, videotoolbox,
  ffmpeg, libdav1d, d11va, maxvalue
};
enum class REncodingType { invalid, vp8, vp9, h264, vp8slices, h265, av1, encodemax };

// One sample of a session's diagnosis: the connection, both computers' loads, codecs and sizes.
// A value record: every refresh builds a new one from the previous (`copyWith`) and the view
// model replaces its own with it. The first record of a session is the default one.
struct RDDiagnosisData {
  QString controlVersion;
  QString controlOs;
  QString controlIp;
  QString controlLsp;
  QString controlCpuUsage;
  QString controlGpuUsage;
  QString controlOsVersion;
  QString remoteVersion;
  QString remotePlatform;
  QString remoteOsVersion;
  QString remoteIp;
  QString remoteLsp;
  QString remoteCpuUsage;
  QString remoteGpuUsage;
  QString netP2pServer;
  QString connectType;
  QString connectTypeName;
  QString bandwidth;
  QString networkLatency;
  int realtimeNetworkLatency = 0;
  int maxBandwidth = 0;
  int networkStateLevel = 0;
  // Newest first, at most `kMaxSamples`; the chart reads its own copy.
  QList<int> bandwidthList;
  QList<int> bandwidthChartList;
  QString fps;
  QString maxFps;
  QString desktopModeName;
  QString fitModeName;
  QString renderName;
  QString encodeInfo;
  QString decodeInfo;
  // Milliseconds with two decimals; both absent only in a session's first record.
  std::optional<QString> encodeAvgDelay;
  std::optional<QString> decodeAvgDelay;
  QString captureSchemeName;
  QString windowResolution;
  QString controlResolution;
  QString remoteResolution;
  SystemType remoteSystemType = SystemType::windows;

  static constexpr int kMaxSamples = 30;

  // `next` with the previous record's platform, IP and system kind where `next` gives none.
  RDDiagnosisData copyWith(RDDiagnosisData next, std::optional<QString> remotePlatform,
                           std::optional<QString> remoteIp, std::optional<SystemType> remoteSystemType) const;

  // The clipboard text of this record for the signed-in `account` (masked), in the UI language.
  QString toCopyText(const QString& account) const;
  static QString _depolarizationAccount(const QString& account);
  // The larger of the current latency and the encoding plus decoding time rounded up, plus 1.
  int currentDelay() const;

  // Name tables; an index outside the enumeration gives the table's fallback.
  static QString getCaptureSchemeName(qint64 index);
  static QString getCodecLibName(qint64 index);
  static QString getCodecName(qint64 index);
};
