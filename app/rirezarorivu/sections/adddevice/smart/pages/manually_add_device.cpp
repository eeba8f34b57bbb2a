/*
 * Holds the texts, pictures and start actions for adding a smart device by hand, and the two pages
 * built from them. A static table maps a device's model to its bind methods; the bind-method page
 * resolves the matching entry once, in its constructor, and shows one section per method. The
 * manual-add page needs no table entry: it picks its bottom action from what the device says about
 * its own add method. Taps on either page end in ManuallyAddDeviceFlow, which hands over to
 * SmartScanServices. Those calls return QCoro tasks that start at once and go on running after the
 * Task object is dropped, so handlers need not wait.
 */
#include "manually_add_device.h"

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "asset_paths.h"
#include "button/pexa_button.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "scanned_smart_device.h"
#include "smart_device_widgets.h"
#include "smart_plug_assets_utils.h"
#include "smart_scan_services.h"
#include "vn_logger.h"

using namespace Qt::StringLiterals;

// ---- the registry ----

SmartDeviceBindMethodOption SmartDeviceBindMethodDefinition::resolve(const AppLocalizations& texts,
                                                                     const QString& model) const {
  // The values follow the field order of SmartDeviceBindMethodOption, which differs from the order
  // of the definition's own fields: supportedModels comes before buttonText here. Five of the six
  // are QStrings, so a swapped pair would still compile and just show the wrong words.
  return {type, sectionTitle(texts), description(texts), supportedModels(texts), buttonText(texts), illustration(model)};
}

// Turns the stored definitions into ready texts. The title prefers the device's name and falls
// back to its model, so an unnamed device with a hardwareName still gets a title. The options keep
// the order of the definitions, and with it the order of the sections on the page.
SmartDeviceBindMethodPageContent SmartDeviceBindMethodProfile::buildContent(const SmartDevice& device,
                                                                           const AppLocalizations& texts) const {
  const QString model = SmartDeviceBindMethodRegistry::modelOf(device);
  SmartDeviceBindMethodPageContent content;
  content.title = texts.addHardwareBindMethodTitle(device.info.name.isEmpty() ? model : device.info.name);
  for (const SmartDeviceBindMethodDefinition& definition : definitions) {
    content.options << definition.resolve(texts, model);
  }
  return content;
}

// These small producers share the TextProducer signature so that the table in profileFor can store
// their addresses. The table thus holds no translated words; the language is that of the
// AppLocalizations passed when resolve runs.
QString SmartDeviceBindMethodRegistry::_bleSectionTitle(const AppLocalizations& t) { return t.bindMethodBleSectionTitle(); }
QString SmartDeviceBindMethodRegistry::_bleDescriptionPowerOn(const AppLocalizations& t) {
  return t.bindMethodBleDescriptionPowerOn();
}
QString SmartDeviceBindMethodRegistry::_bleButton(const AppLocalizations& t) { return t.bindMethodBleButton(); }
// The model names are literals put into a translated sentence. They are display text and play no
// part in matching, so a new model needs both this list and the profile's matches function to
// agree.
QString SmartDeviceBindMethodRegistry::_j7BleSupportedModels(const AppLocalizations& t) {
  return t.bindMethodSupportedModels(u"J7、J7-v2"_s);
}
QString SmartDeviceBindMethodRegistry::_scanSectionTitle(const AppLocalizations& t) {
  return t.bindMethodScanSectionTitle();
}
QString SmartDeviceBindMethodRegistry::_scanDescriptionNoPower(const AppLocalizations& t) {
  return t.bindMethodScanDescriptionNoPower();
}
QString SmartDeviceBindMethodRegistry::_scanButton(const AppLocalizations& t) { return t.bindMethodScanButton(); }
// Shorter than the Bluetooth list: the scan section names one model where the Bluetooth one names
// two, although both sections appear for the whole family.
QString SmartDeviceBindMethodRegistry::_j7ScanSupportedModels(const AppLocalizations& t) {
  return t.bindMethodSupportedModels(u"J7-v2"_s);
}

// hardwareName wins and the name is used when it is empty. Matching, illustrations and the title
// fallback go through this one rule, so a device cannot match by one string and get its picture by
// another.
QString SmartDeviceBindMethodRegistry::modelOf(const SmartDevice& device) {
  return device.hardwareName.isEmpty() ? device.info.name : device.hardwareName;
}

// The table is built on the first call and kept for the life of the program. Its lambdas capture
// nothing, which is what lets them convert to the plain function pointers of the structs. Profiles
// are tried in order and the first match is returned as a copy, so a narrow family must stand
// before a wider one that would also match it.
std::optional<SmartDeviceBindMethodProfile> SmartDeviceBindMethodRegistry::profileFor(const SmartDevice& device) {
  static const QList<SmartDeviceBindMethodProfile> profiles{
      {[](const QString& model) { return SmartPlugAssetsUtils::isPowerStripJ7Family(model); },
       {{SmartDeviceBindMethodType::bluetooth, &_bleSectionTitle, &_bleDescriptionPowerOn, &_bleButton,
         [](const QString& model) { return SmartPlugAssetsUtils::bindMethodBleIllustration(model); },
         &_j7BleSupportedModels},
        {SmartDeviceBindMethodType::scanCode, &_scanSectionTitle, &_scanDescriptionNoPower, &_scanButton,
         [](const QString& model) { return SmartPlugAssetsUtils::bindMethodScanIllustration(model); },
         &_j7ScanSupportedModels}}}};
  const QString model = modelOf(device);
  for (const SmartDeviceBindMethodProfile& profile : profiles) {
    if (profile.matches(model)) return profile;
  }
  return std::nullopt;
}

// The list page asks this to choose between the bind-method page and the manual-add page, so a new
// profile in the table also changes where a tap on that model leads.
bool SmartDeviceBindMethodRegistry::isSupported(const SmartDevice& device) { return profileFor(device).has_value(); }

// Gives nullopt when no profile matches, which the bind-method page turns into an empty title and
// a blank body.
std::optional<SmartDeviceBindMethodPageContent> SmartDeviceBindMethodRegistry::forDevice(const SmartDevice& device,
                                                                                        const AppLocalizations& texts) {
  const std::optional<SmartDeviceBindMethodProfile> profile = profileFor(device);
  if (!profile) return std::nullopt;
  return profile->buildContent(device, texts);
}

// ---- the flow ----

void ManuallyAddDeviceFlow::startBluetoothScan(QWidget* context, const SmartDevice& device) {
  // The device travels as a QVariant argument of the route. Nothing is done with the route's
  // result, and dropping the task does not stop the push.
  QCoro::Task<QVariant> pushing =
      SmartScanServices::instance().pushNamed(context, u"/manuallyAddDeviceScan"_s, QVariant::fromValue(device));
  Q_UNUSED(pushing)
}

// Finishes when the scanner's task does, so a caller can wait for it; the button handlers on both
// pages start it and let it run.
QCoro::Task<> ManuallyAddDeviceFlow::startScanCodeAdd(QWidget* context) {
  QCoro::Task<> scanning = SmartScanServices::instance().pushSimQrScan(context);
  co_await std::move(scanning);
}

// One variant gets the text for scanning without power; any other value falls back to the general
// power-on text.
QString powerOnTips(const SmartDevice& device, const AppLocalizations& texts) {
  return device.tipsVariant == ManuallyAddTipsVariant::h6Tips ? texts.powerOnHardwareTipsScanQrNoPower()
                                                              : texts.powerOnHardwareTips();
}

namespace {

// An asset picture scaled to fit its box, optionally clipped to a circle with a thin border.
class AssetPicture final : public QWidget {
 public:
  // The picture is loaded once, here. If loading gives a null pixmap the widget keeps its fixed
  // size and draws no picture, so the layout around it does not shift.
  AssetPicture(const QString& asset, QSize box, bool round, QWidget* parent)
      : QWidget(parent), _asset(asset), _picture(vn::platform::assetPath(asset)), _round(round) {
    setObjectName(u"smartAssetPicture"_s);
    setFixedSize(box);
    setAccessibleDescription(asset);
  }
  bool isLoaded() const { return !_picture.isNull(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    if (_round) {
      QPainterPath clip;
      // Inset by half a pixel so that the 1-pixel border drawn on the same outline stays inside
      // the widget: in a 100 by 100 box the ellipse runs from 0.5 to 99.5 and the pen covers 0 to
      // 100.
      clip.addEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
      painter.setClipPath(clip);
      // Fills the circle first, so transparent parts of the picture and the space beside it show
      // the theme's background. The clip keeps the corners unpainted.
      painter.fillRect(box, vn::kit::theme(this).bg1);
    }
    if (!_picture.isNull()) {
      QSizeF size = _picture.size();
      // Fits the whole picture without stretching it, then centres it. A 400 by 200 picture in a
      // 200 by 160 box becomes 200 by 100, with 30 free above and below.
      size.scale(box.size(), Qt::KeepAspectRatio);
      const QRectF target(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
      painter.drawPixmap(target, _picture, QRectF(_picture.rect()));
    }
    if (_round) {
      // The border is centred on the clip's own edge, so with clipping still on its outer half
      // would be cut away.
      painter.setClipping(false);
      painter.setPen(QPen(vn::kit::theme(this).border2, 1));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
    }
  }

 private:
  QString _asset;
  QPixmap _picture;
  bool _round = false;
};

// The button belongs to parent, and the returned pointer is for naming and placing it. With small
// left false, the height and size stay at the defaults of PexaButtonOptions.
PexaButton* primaryButton(const QString& words, std::function<void()> onTap, QWidget* parent, bool small = false) {
  PexaButtonOptions options;
  options.text = words;
  options.onTap = std::move(onTap);
  if (small) {
    options.height = 30;
    options.size = BtnSize::small;
  }
  auto* button = new PexaButton(std::move(options), parent);
  button->setAccessibleName(words);
  return button;
}

// A painted rounded panel.
class Panel final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The colour is read at paint time, so a repaint after a theme change picks up the new one.
    painter.setBrush(vn::kit::theme(this).fill1);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
  }
};

}  // namespace

// ---- the manual-add page ----

ManuallyAddDevicePage::ManuallyAddDevicePage(SmartDevice device, QWidget* parent)
    : QWidget(parent), _device(std::move(device)) {
  setObjectName(u"manuallyAddDevicePage"_s);
  // A plain child widget paints no background of its own, so without this whatever lies behind the
  // page would show through.
  setAutoFillBackground(true);
  const AppLocalizations& texts = l10n();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 16);
  column->setSpacing(0);
  column->addWidget(smart_widgets::appBar(texts.addPowerOnHardware(), [this] { SmartScanServices::instance().pop(this); },
                                          this));
  auto* body = new QVBoxLayout();
  body->setContentsMargins(16, 24, 16, 0);
  body->setSpacing(12);
  auto* picture = new AssetPicture(_device.image, QSize(200, 160), false, this);
  body->addWidget(picture, 0, Qt::AlignHCenter);
  QLabel* tips = smart_widgets::text(powerOnTips(_device, texts), 14, this);
  tips->setObjectName(u"manuallyAddTips"_s);
  tips->setAlignment(Qt::AlignCenter);
  body->addWidget(tips, 0, Qt::AlignHCenter);
  // The link exists just for devices with a document address, so onHardwareHelpTap, when reached
  // through it, has a non-empty one to open.
  if (_hasDocument()) {
    auto* link = new smart_widgets::Tappable([this] { onHardwareHelpTap(); }, this);
    link->setObjectName(u"manuallyAddHelpLink"_s);
    link->setAccessibleName(texts.powerOnHardwareHelpDoc());
    auto* linkBox = new QHBoxLayout(link);
    linkBox->setContentsMargins(0, 0, 0, 0);
    linkBox->addWidget(smart_widgets::text(texts.powerOnHardwareHelpDoc(), 13, link, false, false, true));
    body->addWidget(link, 0, Qt::AlignHCenter);
  }
  // The stretch takes the spare height, which pushes the actions to the bottom edge while the
  // picture and tips stay at the top.
  body->addStretch(1);
  body->addWidget(_buildBottomActions());
  column->addLayout(body, 1);
}

void ManuallyAddDevicePage::onHardwareHelpTap() {
  QCoro::Task<> opening = SmartScanServices::instance().openBrowser(_device.documentUrl);
  Q_UNUSED(opening)
}

// Tests the scan-code method first, so a device that reports both methods gets the scan button. A
// device that reports neither gets the light choice, and _action stays null, which actionButton
// passes on to its callers.
QWidget* ManuallyAddDevicePage::_buildBottomActions() {
  const AppLocalizations& texts = l10n();
  auto* box = new QWidget(this);
  box->setObjectName(u"manuallyAddActions"_s);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  if (_device.isScanCodeAddPlugCatalog()) {
    // Capturing this is sound because the button is a descendant of the page and is destroyed with
    // it. The same holds for the Bluetooth button below.
    _action = primaryButton(texts.scanQrcode(), [this] {
      QCoro::Task<> scanning = ManuallyAddDeviceFlow::startScanCodeAdd(this);
      Q_UNUSED(scanning)
    }, box);
    column->addWidget(_action);
  } else if (_device.isBluetoothAddPlugCatalog()) {
    auto* line = new QHBoxLayout();
    line->setSpacing(6);
    line->addStretch(1);
    line->addWidget(new smart_widgets::LightSymbol(16, vn::kit::theme(this).primary, box));
    QLabel* hint = smart_widgets::text(texts.powerOnHardwareIndicatorLightTips(), 13, box);
    hint->setObjectName(u"manuallyAddLightHint"_s);
    line->addWidget(hint);
    line->addStretch(1);
    column->addLayout(line);
    _action = primaryButton(texts.creditApplyOkBtn(), [this] { ManuallyAddDeviceFlow::startBluetoothScan(this, _device); },
                            box);
    column->addWidget(_action);
  } else {
    column->addWidget(buildCustomLight());
  }
  // The light choice makes no button, hence the null test. Both kinds of button share one object
  // name, so a lookup by name works whichever method the device has.
  if (_action != nullptr) _action->setObjectName(u"manuallyAddAction"_s);
  return box;
}

// Offered when the device names neither add method. The tiles are plain panels without a tap
// handler, built in one loop so that both rhythms look alike.
QWidget* ManuallyAddDevicePage::buildCustomLight() {
  const AppLocalizations& texts = l10n();
  auto* box = new QWidget(this);
  box->setObjectName(u"manuallyAddLightChoice"_s);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  column->addWidget(smart_widgets::text(texts.pleaseSelectIndicatorLightTips(), 14, box, true));
  auto* tiles = new QHBoxLayout();
  tiles->setSpacing(12);
  for (const QString& label : {texts.slowFlash(), texts.fastFlash()}) {
    // Both rhythms are shown; neither leads anywhere yet.
    auto* tile = new Panel(box);
    tile->setAccessibleName(label);
    tile->setFixedHeight(72);
    auto* inner = new QVBoxLayout(tile);
    inner->setSpacing(6);
    inner->addWidget(new smart_widgets::LightSymbol(18, vn::kit::theme(this).primary, tile), 0, Qt::AlignHCenter);
    QLabel* name = smart_widgets::text(label, 13, tile);
    name->setAlignment(Qt::AlignCenter);
    inner->addWidget(name, 0, Qt::AlignHCenter);
    // Equal stretch gives both tiles the same width, however long their translated labels are.
    tiles->addWidget(tile, 1);
  }
  column->addLayout(tiles);
  QLabel* remark = smart_widgets::text(texts.indicatorLightTipsRemark(), 12, box, false, true);
  remark->setWordWrap(true);
  column->addWidget(remark);
  return box;
}

// ---- the bind-method page ----

namespace {

// One bind method: a title above a card with texts and button on the left and a round picture on
// the right. The new button is written through the button argument during construction, so that
// pointer must not be null. The tap handler goes to the button alone; the rest of the card does
// not react.
class _BindMethodSection final : public QWidget {
 public:
  _BindMethodSection(const SmartDeviceBindMethodOption& option, std::function<void()> onTap, PexaButton** button,
                     QWidget* parent)
      : QWidget(parent) {
    setObjectName(u"bindMethodSection"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QLabel* title = smart_widgets::text(option.sectionTitle, 14, this, true);
    title->setObjectName(u"bindMethodSectionTitle"_s);
    column->addWidget(title);
    auto* card = new Panel(this);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    auto* left = new QVBoxLayout();
    left->setSpacing(6);
    QLabel* description = smart_widgets::text(option.description, 13, card, true);
    description->setWordWrap(true);
    left->addWidget(description);
    QLabel* models = smart_widgets::text(option.supportedModels, 12, card, false, true);
    models->setObjectName(u"bindMethodSupportedModels"_s);
    left->addWidget(models);
    *button = primaryButton(option.buttonText, std::move(onTap), card, true);
    left->addWidget(*button, 0, Qt::AlignLeft);
    // The text column takes the spare width, and the picture keeps its fixed 100 by 100.
    row->addLayout(left, 1);
    row->addWidget(new AssetPicture(option.illustration, QSize(100, 100), true, card), 0, Qt::AlignVCenter);
    column->addWidget(card);
  }
};

}  // namespace

// _content is initialised from _device, which works because the class declares _device first and
// members are initialised in that order. The parameter has been moved from by then, so the lookup
// has to read the member. The texts are resolved here once and are not resolved again later.
SmartDeviceBindMethodPage::SmartDeviceBindMethodPage(SmartDevice device, QWidget* parent)
    : QWidget(parent), _device(std::move(device)), _content(SmartDeviceBindMethodRegistry::forDevice(_device, l10n())) {
  setObjectName(u"smartDeviceBindMethodPage"_s);
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Guards both the title and the sections: a device without a profile has no _content to
  // dereference, and it gets a bar with an empty title that still leads back.
  const bool hasOptions = _content && !_content->options.isEmpty();
  column->addWidget(smart_widgets::appBar(hasOptions ? _content->title : QString(),
                                          [this] { SmartScanServices::instance().pop(this); }, this));
  if (hasOptions) {
    column->addWidget(_buildOptionSections(), 1);
  } else {
    column->addStretch(1);
  }
}

// Dereferences _content without a test, so it may be called only after the constructor's
// hasOptions check.
QWidget* SmartDeviceBindMethodPage::_buildOptionSections() {
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* content = new QWidget(scroll);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 8, 16, 16);
  column->setSpacing(16);
  for (const SmartDeviceBindMethodOption& option : _content->options) {
    PexaButton* button = nullptr;
    const SmartDeviceBindMethodType type = option.type;
    // The section's constructor fills button before the next line stores it. The handler captures
    // its own copy of the type and so does not depend on the loop's reference.
    column->addWidget(new _BindMethodSection(option, [this, type] { _onBindMethodTap(type); }, &button, content));
    // Appended in option order, so buttons().at(i) belongs to content()->options.at(i).
    _buttons << button;
  }
  column->addStretch(1);
  scroll->setWidget(content);
  return scroll;
}

// Whatever is not scanCode starts the Bluetooth scan, so a further enum value would end up there
// unless it gets its own branch.
void SmartDeviceBindMethodPage::_onBindMethodTap(SmartDeviceBindMethodType type) {
  if (type == SmartDeviceBindMethodType::scanCode) {
    QCoro::Task<> scanning = ManuallyAddDeviceFlow::startScanCodeAdd(this);
    Q_UNUSED(scanning)
    return;
  }
  ManuallyAddDeviceFlow::startBluetoothScan(this, _device);
}
