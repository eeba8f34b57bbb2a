#include "rd_setting_enums.h"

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
