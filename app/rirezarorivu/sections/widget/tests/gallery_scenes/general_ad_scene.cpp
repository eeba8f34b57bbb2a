// Ad slots with a stand-in engine view (a filled box with the ad's title): a picture ad sized by
// its aspect ratio up to 112 wide, and a text ad across the slot.

#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include "ad/general_ad_widget.h"
#include "gallery_scene.h"
#include "kit/kit_theme.h"
#include "vn_rc_config.h"

namespace {

// Supplies a painted box as the ad engine's view, turns the advertising setting on by hand, and
// puts two ad slots under each other. The maker and the setting come before the slots, since a
// slot shows nothing while its settings are not loaded. The box draws from the options it was
// given, so title, font size and colour are those the slot chose.
class GalleryAdView final : public QWidget {
 public:
  GalleryAdView(AdWidget::Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {}
  QSize sizeHint() const override { return {320, 40}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xFF3773F5));
    // A style without a text colour falls back to white, which reads well on the blue fill.
    painter.setPen(_options.styleModel.textStyle.color.value_or(QColor(Qt::white)));
    QFont font = painter.font();
    font.setPixelSize(int(_options.styleModel.textStyle.fontSize));
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, _options.info.title);
  }

 private:
  AdWidget::Options _options;
};

}  // namespace

VN_GALLERY_SCENE(general_ad, "GeneralAdWidget: a picture ad 112 x 240 and a text ad") {
  AdWidget::installMaker([](AdWidget::Options options, QWidget* parent) -> QWidget* {
    return new GalleryAdView(std::move(options), parent);
  });
  // Static, as the slots go on using the settings after the function returns. The configuration is
  // created from rpc, so rpc is declared first and, by the reverse order of destruction, goes
  // last.
  static VNRcConfigRpc rpc;
  static const std::shared_ptr<VNRcConfig> config = VNRcConfig::create(rpc);
  // Plays the part of a change notice from the service: no settings are loaded in this scene.
  config->callbackRpcVNRcConfigChange(VNRcConfigKeys::advertMessage, {{QStringLiteral("advertMessage"), true}});
  auto* layout = new QVBoxLayout(ctx.stage());
  layout->setContentsMargins(24, 24, 24, 24);
  layout->setSpacing(16);
  auto report = [&ctx](const std::optional<AdvertisementInfo>& ad) {
    ctx.log(QStringLiteral("onAdChanged ") + (ad ? ad->title : QStringLiteral("none")));
  };
  // The ratio is width to height, so a width of 112 gives 112 / 0.46667 = 240 for the height.
  auto* picture = new GeneralAdWidget({.position = QStringLiteral("single_host"),
                                       .adInfo = AdvertisementInfo{.advertisementId = 1, .title = QStringLiteral("Picture ad")},
                                       .aspectRatio = 0.4666666666666667,
                                       .maxWidth = 112,
                                       .onAdChanged = report,
                                       .config = config});
  ctx.name(picture, QStringLiteral("picture"));
  layout->addWidget(picture);
  auto* text = new GeneralAdWidget({.position = QStringLiteral("smart_list_top"),
                                    .adInfo = AdvertisementInfo{.advertisementId = 2, .title = QStringLiteral("Text ad")},
                                    .isTextAd = true,
                                    .onAdChanged = report,
                                    .config = config});
  ctx.name(text, QStringLiteral("text"));
  layout->addWidget(text);
  layout->addStretch(1);
}
