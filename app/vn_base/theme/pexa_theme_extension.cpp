#include "pexa_theme_extension.h"

#include "k_color.h"

namespace {

QColor rgb(QRgb value) { return QColor::fromRgba(value); }

// The roles that are the same in both themes.
void fillShared(PexaThemeExtension& e) {
  e.white = rgb(0xFFFFFFFF);
  e.primary = rgb(KColor::kBlue);
  e.primaryPressed = rgb(KColor::kBluePressed);
  e.primaryHover = rgb(KColor::kBlueHover);
  e.dangerFixed = rgb(KColor::kRed);
  e.success = rgb(KColor::kGreen);
  e.warning = rgb(KColor::kOrange);
  e.warningPressed = rgb(0xFFD25F00);
  e.grey1 = rgb(0xFFE5E6EB);
  e.grey2 = rgb(0xFFC9CDD4);
  e.grey3 = rgb(0xFFA8A9AD);
  e.grey4 = rgb(0xFF7C7D80);
  e.white9 = KColor::white9();
  e.whiteFixed = rgb(0xFFFFFFFF);
}

}  // namespace

PexaThemeExtension PexaThemeExtension::light() {
  PexaThemeExtension e;
  fillShared(e);
  e.fill1 = rgb(0xFFF7F8FA);
  e.fill2 = rgb(0xFFF2F3F5);
  e.fill3 = rgb(0xFFE5E6EB);
  e.fill4 = rgb(0xFFC9CDD4);
  e.border1 = rgb(0xFFF2F3F5);
  e.border2 = rgb(0xFFE5E6EB);
  e.border3 = rgb(0xFFC9CDD4);
  e.border4 = rgb(0xFF7C7D80);
  e.border5 = rgb(0xFFE5E6EB);
  e.text1 = rgb(0xFF1A1A1A);
  e.text2 = rgb(0xFF424347);
  e.text3 = rgb(0xFF7C7D80);
  // The faintest text, hints and placeholders, still read at 3:1 on the white and grey pages.
  e.text4 = rgb(0xFF8B8C92);
  e.text5 = rgb(0xFFC9CDD4);
  e.shadow = KColor::shadow();
  e.popperShadow = KColor::popperShadow();
  e.bg1 = rgb(0xFFFFFFFF);
  e.bg2 = rgb(0xFFFFFFFF);
  e.bg3 = rgb(0xFFF2F3F5);
  e.bg4 = rgb(0xFFFFFFFF);
  e.bg5 = rgb(0xFFFFFFFF);
  e.disable = rgb(0xFFF7F8FA);
  e.primaryDisabled = KColor::pexablueDisabled();
  e.primaryLight = KColor::pexablueLight();
  e.danger = rgb(KColor::kRed);
  e.dangerHover = rgb(0xFFE1597F);
  e.dangerDisabled = KColor::pexaredDisabled();
  e.dangerLight = KColor::pexaredLight();
  e.warningLight = KColor::warningLight();
  // A pointer over a warning link darkens it: a lighter orange would not read on white.
  e.warningHover = rgb(0xFFC05E00);
  return e;
}

PexaThemeExtension PexaThemeExtension::dark() {
  PexaThemeExtension e;
  fillShared(e);
  e.fill1 = KColor::darkFill1();
  e.fill2 = KColor::darkFill2();
  e.fill3 = KColor::darkFill3();
  e.fill4 = KColor::darkFill4();
  e.border1 = rgb(0xFF2E2E30);
  e.border2 = rgb(0xFF484849);
  e.border3 = rgb(0xFF5F5F60);
  e.border4 = rgb(0xFF929293);
  e.border5 = rgb(0xFF484849);
  e.text1 = KColor::darkText1();
  e.text2 = KColor::darkText2();
  e.text3 = KColor::darkText3();
  e.text4 = KColor::darkText4();
  e.text5 = KColor::darkText5();
  e.shadow = KColor::darkShadow();
  e.popperShadow = KColor::popperDarkShadow();
  e.bg1 = rgb(0xFF121212);
  e.bg2 = rgb(0xFF17171A);
  e.bg3 = rgb(0xFF232324);
  e.bg4 = rgb(0xFF2A2A2B);
  e.bg5 = rgb(0xFF373739);
  e.disable = KColor::darkDisable();
  e.primaryDisabled = KColor::darkPexablueDisabled();
  e.primaryLight = KColor::darkPexablueLight();
  e.danger = rgb(0xFFF53661);
  e.dangerHover = rgb(0xFFF53661);
  e.dangerDisabled = KColor::darkPexaredDisabled();
  e.dangerLight = KColor::darkPexaredLight();
  e.warningLight = KColor::darkWarningLight();
  e.warningHover = rgb(0xFFFF9A2E);
  return e;
}

const QList<std::pair<const char*, PexaThemeExtension::Role>>& PexaThemeExtension::roles() {
  using E = PexaThemeExtension;
  static const QList<std::pair<const char*, Role>> kRoles = {
      {"fill1", &E::fill1},
      {"fill2", &E::fill2},
      {"fill3", &E::fill3},
      {"fill4", &E::fill4},
      {"border1", &E::border1},
      {"border2", &E::border2},
      {"border3", &E::border3},
      {"border4", &E::border4},
      {"border5", &E::border5},
      {"text1", &E::text1},
      {"text2", &E::text2},
      {"text3", &E::text3},
      {"text4", &E::text4},
      {"text5", &E::text5},
      {"white", &E::white},
      {"shadow", &E::shadow},
      {"popperShadow", &E::popperShadow},
      {"bg1", &E::bg1},
      {"bg2", &E::bg2},
      {"bg3", &E::bg3},
      {"bg4", &E::bg4},
      {"bg5", &E::bg5},
      {"disable", &E::disable},
      {"primary", &E::primary},
      {"primaryPressed", &E::primaryPressed},
      {"primaryHover", &E::primaryHover},
      {"primaryDisabled", &E::primaryDisabled},
      {"primaryLight", &E::primaryLight},
      {"danger", &E::danger},
      {"dangerHover", &E::dangerHover},
      {"dangerDisabled", &E::dangerDisabled},
      {"dangerLight", &E::dangerLight},
      {"dangerFixed", &E::dangerFixed},
      {"success", &E::success},
      {"warning", &E::warning},
      {"warningPressed", &E::warningPressed},
      {"warningHover", &E::warningHover},
      {"warningLight", &E::warningLight},
      {"grey1", &E::grey1},
      {"grey2", &E::grey2},
      {"grey3", &E::grey3},
      {"grey4", &E::grey4},
      {"white9", &E::white9},
      {"whiteFixed", &E::whiteFixed},
  };
  return kRoles;
}
