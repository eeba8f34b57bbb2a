#include "rd_setting_enums.h"

#include "app_localizations.h"
#include "l10n.h"

using namespace Qt::Literals::StringLiterals;

int desktopModeNumber(DesktopMode mode) {
  switch (mode) {
    case DesktopMode::game: return 1;
    case DesktopMode::intellect: return 2;
    case DesktopMode::realColor: return 3;
    case DesktopMode::speed: return 4;
    case DesktopMode::quality: return 5;
  }
  return 2;
}

DesktopMode desktopModeFromNumber(qint64 number) {
  switch (number) {
    case 1: return DesktopMode::game;
    case 3: return DesktopMode::realColor;
    case 4: return DesktopMode::speed;
    case 5: return DesktopMode::quality;
    default: return DesktopMode::intellect;
  }
}

int renderModeNumber(RenderMode mode) {
  switch (mode) {
    case RenderMode::intellect: return 0;
    case RenderMode::d3D: return 1;
    case RenderMode::software: return 2;
  }
  return 0;
}

RenderMode renderModeFromNumber(qint64 number) {
  switch (number) {
    case 1: return RenderMode::d3D;
    case 2: return RenderMode::software;
    default: return RenderMode::intellect;
  }
}

int desktopResolutionTypeIndex(DesktopResolutionType type) {
  return type == DesktopResolutionType::origin ? 0 : 1;
}

DesktopResolutionType desktopResolutionTypeFromIndex(qint64 index) {
  return index == 0 ? DesktopResolutionType::origin : DesktopResolutionType::auto_;
}

QString toString(DesktopMode mode) {
  switch (mode) {
    case DesktopMode::intellect: return u"DesktopMode.intellect"_s;
    case DesktopMode::game: return u"DesktopMode.game"_s;
    case DesktopMode::realColor: return u"DesktopMode.realColor"_s;
    case DesktopMode::speed: return u"DesktopMode.speed"_s;
    case DesktopMode::quality: return u"DesktopMode.quality"_s;
  }
  return {};
}

QString toString(RenderMode mode) {
  switch (mode) {
    case RenderMode::intellect: return u"RenderMode.intellect"_s;
    case RenderMode::d3D: return u"RenderMode.d3D"_s;
    case RenderMode::software: return u"RenderMode.software"_s;
  }
  return {};
}

QString toString(DesktopResolutionType type) {
  return type == DesktopResolutionType::origin ? u"DesktopResolutionType.origin"_s
                                               : u"DesktopResolutionType.auto"_s;
}

namespace {

template <typename E>
QString rdQualifiedEnumName(const char16_t* type, E member) {
  return QString::fromUtf16(type) + u'.' + enumName(member);
}

}  // namespace

int fpsNumber(FPSType fps) {
  switch (fps) {
    case FPSType::fps15: return 15;
    case FPSType::fps30: return 30;
    case FPSType::fps60: return 60;
    case FPSType::fps144: return 144;
  }
  return 15;
}

std::optional<FPSType> fpsFromNumber(qint64 number) {
  for (FPSType fps : fpsTypeList()) {
    if (fpsNumber(fps) == number) {
      return fps;
    }
  }
  return std::nullopt;
}

bool crossBorderLimited(FPSType fps) { return fps == FPSType::fps60 || fps == FPSType::fps144; }

QString fpsLabel(FPSType fps) { return QString::number(fpsNumber(fps)) + l10n().rdMenuFps(); }

int clarityWidth(Clarity clarity) {
  switch (clarity) {
    case Clarity::normal: return 640;
    case Clarity::sd: return 1280;
    case Clarity::hd: return 1920;
    case Clarity::uhd: return 2560;
    case Clarity::hf: return 3840;
    case Clarity::uhd8k: return 7680;
  }
  return 1920;
}

int clarityHeight(Clarity clarity) {
  switch (clarity) {
    case Clarity::normal: return 480;
    case Clarity::sd: return 720;
    case Clarity::hd: return 1080;
    case Clarity::uhd: return 1440;
    case Clarity::hf: return 2160;
    case Clarity::uhd8k: return 4320;
  }
  return 1080;
}

QString clarityMode(Clarity clarity) {
  switch (clarity) {
    case Clarity::normal: return u"480P"_s;
    case Clarity::sd: return u"720P"_s;
    case Clarity::hd: return u"1080P"_s;
    case Clarity::uhd: return u"2K"_s;
    case Clarity::hf: return u"4K"_s;
    case Clarity::uhd8k: return u"8K"_s;
  }
  return {};
}

bool crossBorderLimited(Clarity clarity) {
  return clarity == Clarity::uhd || clarity == Clarity::hf || clarity == Clarity::uhd8k;
}

QString clarityLabel(std::optional<Clarity> clarity) {
  if (!clarity) {
    return {};
  }
  switch (*clarity) {
    case Clarity::normal: return l10n().rdMenuClarityNormal();
    case Clarity::sd: return l10n().rdMenuClaritySD();
    case Clarity::hd: return l10n().rdMenuClarityHD();
    case Clarity::uhd:
    case Clarity::hf:
    case Clarity::uhd8k: return clarityMode(*clarity);
  }
  return {};
}

QString desktopModeNameSelf(DesktopMode mode) {
  switch (desktopModeNumber(mode)) {
    case 1: return l10n().gameOptimization();
    case 3: return l10n().trueColor();
    case 4: return l10n().blackAndWhiteSpeed();
    case 5: return l10n().imageQualityOptimization();
    default: return l10n().smartDynamics();
  }
}

QString renderModeName(qint64 number) {
  switch (number) {
    case 1: return l10n().d3DRendering();
    case 2: return l10n().softwareAcceleration();
    default: return l10n().intelligentlyChooseTheBest();
  }
}

QString renderModeLabel(RenderMode mode) { return renderModeName(renderModeNumber(mode)); }

int mouseModeNumber(MouseMode mode) { return mode == MouseMode::pointer ? 1 : 0; }

std::optional<BoxRotation> boxRotationFromNumber(qint64 number) {
  if (number < 0 || number > 3) {
    return std::nullopt;
  }
  return static_cast<BoxRotation>(number);
}

QString performanceModeLabel(PerformanceMode mode) {
  switch (mode) {
    case PerformanceMode::speed: return l10n().rdMenuDeskTopPerformanceModeSpeed();
    case PerformanceMode::balance: return l10n().rdMenuDeskTopPerformanceModeBalance();
    case PerformanceMode::highQuality: return l10n().rdMenuDeskTopPerformanceModeQuality();
    case PerformanceMode::highPerformance: return l10n().rdMenuDeskTopPerformanceModeHigh();
    case PerformanceMode::custom: return l10n().rdMenuDeskTopPerformanceModeCustom();
  }
  return {};
}

std::optional<QString> performanceModeToolTips(PerformanceMode mode) {
  if (mode == PerformanceMode::highPerformance) {
    return l10n().rdMenuDeskTopPerformanceModeHighTips();
  }
  return std::nullopt;
}

QList<FPSType> fpsTypeList() { return {FPSType::fps15, FPSType::fps30, FPSType::fps60, FPSType::fps144}; }

QList<Clarity> clarityList() { return {Clarity::hd, Clarity::uhd, Clarity::hf, Clarity::uhd8k}; }

QList<DesktopMode> desktopModeList() {
  return {DesktopMode::intellect, DesktopMode::game, DesktopMode::realColor, DesktopMode::speed,
          DesktopMode::quality};
}

QList<RenderMode> renderModeList() { return {RenderMode::intellect, RenderMode::d3D, RenderMode::software}; }

QList<PerformanceMode> performanceModeList() {
  return {PerformanceMode::speed, PerformanceMode::balance, PerformanceMode::highQuality,
          PerformanceMode::highPerformance, PerformanceMode::custom};
}

QList<DesktopResolutionType> desktopResolutionTypeList() {
  return {DesktopResolutionType::origin, DesktopResolutionType::auto_};
}

QList<MobileImageQuality> mobileImageQualityList() {
  return {MobileImageQuality::speed, MobileImageQuality::balance, MobileImageQuality::quality};
}

QList<BoxRotation> boxRotationList() {
  return {BoxRotation::zero, BoxRotation::ninety, BoxRotation::oneEighty, BoxRotation::twoSeventy};
}

QList<MouseMode> mouseModeList() { return {MouseMode::pointer, MouseMode::touch}; }

QString screenShowStatusName(ScreenShowStatus) { return u"单屏"_s; }

QString screenShowStatusEventName(ScreenShowStatus) { return u"切换屏幕_单屏"_s; }

QString toString(FPSType fps) { return rdQualifiedEnumName(u"FPSType", fps); }

QString toString(Clarity clarity) { return rdQualifiedEnumName(u"Clarity", clarity); }

QString toString(PerformanceMode mode) { return rdQualifiedEnumName(u"PerformanceMode", mode); }
