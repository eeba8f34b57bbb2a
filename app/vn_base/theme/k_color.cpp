#include "k_color.h"

#include <cmath>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

}  // namespace

QColor KColor::withOpacity(QRgb rgb, double opacity) {
  QColor color = QColor::fromRgb(qRed(rgb), qGreen(rgb), qBlue(rgb));
  color.setAlpha(int(std::lround(255.0 * qBound(0.0, opacity, 1.0))));
  return color;
}

// Each named colour is made once, at its first read.
#define VN_KCOLOR(name, rgb, opacity)                       \
  QColor KColor::name() {                                   \
    static const QColor value = withOpacity(rgb, opacity);  \
    return value;                                           \
  }

VN_KCOLOR(white1, kWhite, 0.04)
VN_KCOLOR(white2, kWhite, 0.08)
VN_KCOLOR(white3, kWhite, 0.12)
VN_KCOLOR(white4, kWhite, 0.16)
VN_KCOLOR(white5, kWhite, 0.3)
VN_KCOLOR(white6, kWhite, 0.4)
VN_KCOLOR(white7, kWhite, 0.5)
VN_KCOLOR(white8, kWhite, 0.7)
VN_KCOLOR(white9, kWhite, 0.9)
VN_KCOLOR(darkFill1, kWhite, 0.04)
VN_KCOLOR(darkFill2, kWhite, 0.08)
VN_KCOLOR(darkFill3, kWhite, 0.12)
VN_KCOLOR(darkFill4, kWhite, 0.16)
VN_KCOLOR(darkText1, kWhite, 0.9)
VN_KCOLOR(darkText2, kWhite, 0.7)
VN_KCOLOR(darkText3, kWhite, 0.5)
VN_KCOLOR(darkText4, kWhite, 0.4)
VN_KCOLOR(darkText5, kWhite, 0.3)
VN_KCOLOR(darkDisable, kWhite, 0.04)
VN_KCOLOR(bg5, kWhite, 0.0)
VN_KCOLOR(darkbg5, kWhite, 0.0)
VN_KCOLOR(shadow, kWhite, 0.08)
VN_KCOLOR(darkShadow, kBlack, 0.08)
VN_KCOLOR(popperShadow, kBlack, 0.1)
VN_KCOLOR(popperDarkShadow, kBlack, 0.5)
VN_KCOLOR(desktopBubbleBgColor, kBlack, 0.7)
VN_KCOLOR(pexablueLight, kBlue, 0.1)
VN_KCOLOR(darkPexablueLight, kBlue, 0.2)
VN_KCOLOR(pexablueDisabled, kBlue, 0.3)
VN_KCOLOR(darkPexablueDisabled, kBlue, 0.3)
VN_KCOLOR(pexaredLight, kRed, 0.1)
VN_KCOLOR(darkPexaredLight, kRed, 0.1)
VN_KCOLOR(pexaredDisabled, kRed, 0.3)
VN_KCOLOR(darkPexaredDisabled, kRed, 0.3)
VN_KCOLOR(successLight, kGreen, 0.1)
VN_KCOLOR(darkSuccessLight, kGreen, 0.1)
VN_KCOLOR(successDisabled, kGreen, 0.3)
VN_KCOLOR(darkSuccessDisabled, kGreen, 0.3)
VN_KCOLOR(warningLight, kOrange, 0.1)
VN_KCOLOR(darkWarningLight, kOrange, 0.1)
VN_KCOLOR(warningDisabled, kOrange, 0.3)
VN_KCOLOR(darkWarningDisabled, kOrange, 0.3)
VN_KCOLOR(controlConnectColor, 0xFF666D80, 0.5)

#undef VN_KCOLOR

QColor KColor::buttonDisabledPrimaryColor() { return pexablueDisabled(); }

QColor KColor::defaultOpacityBlueColor() { return withOpacity(kBlue, 0.1); }

QColor KColor::inputBgFocusColor() {
  static const QColor value = defaultOpacityBlueColor();
  return value;
}

QColor KColor::hardSelectedOpacityBgColor() { return withOpacity(kBlue, 0.15); }

QColor KColor::softSelectedBgColor() { return withOpacity(0xFFCCCCCC, 0.25); }
