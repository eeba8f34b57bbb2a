#include "device_base_info_widget.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "device_tag_widgets.h"
#include "extension_express_on_vn_host.h"
#include "extension_hardware_on_vn_host.h"
#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "l10n.h"
#include "mixin_flash_transfer.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "vn_host.h"
#include "vn_host_view_model_extension.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QColor kOnlineGreen = QColor::fromRgba(0xFF00B42A);

// The system glyph, green while the host is online, else muted; read when painting.
class SystemGlyph final : public QWidget {
 public:
  SystemGlyph(int glyph, bool online, QWidget* parent) : QWidget(parent), _glyph(glyph), _online(online) {
    setFixedSize(16, 17);
  }
  QColor color() const { return _online ? kOnlineGreen : PexaThemeFunction::theme(this).text4; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // One pixel down, on the text's line.
    PexaIconFonts::paint(painter, QRectF(0, 1, 16, 16), PexaIconData(_glyph), color());
  }

 private:
  int _glyph;
  bool _online;
};

}  // namespace

DeviceBaseInfoWidget::Hooks& DeviceBaseInfoWidget::hooks() {
  static Hooks instance;
  return instance;
}

DeviceBaseInfoWidget::DeviceBaseInfoWidget(std::shared_ptr<VNHost> host, QWidget* parent)
    : QWidget(parent), _host(std::move(host)) {
  setObjectName(u"DeviceBaseInfoWidget"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (!_host) return;
  const AppLocalizations& texts = getLocalizations(parent);

  auto* first = new QWidget(this);
  first->setFixedHeight(32);
  auto* firstRow = new QHBoxLayout(first);
  firstRow->setContentsMargins(0, 0, 8, 0);
  firstRow->setSpacing(0);
  const QString name = _host->name();
  _name = new QLabel(name.isEmpty() ? u"-"_s : name, first);
  _name->setObjectName(u"hostName"_s);
  _name->setTextFormat(Qt::PlainText);
  QFont nameFont = _name->font();
  nameFont.setPixelSize(18);
  nameFont.setWeight(QFont::DemiBold);
  _name->setFont(nameFont);
  firstRow->addWidget(_name);
  if (ExtensionHardwareOnVNHost::isPexaDrix(*_host)) {
    firstRow->addSpacing(8);
    firstRow->addWidget(new DeviceSignWidget(texts.drix(), first));
  }
  firstRow->addWidget(new MobileGrantIconWidget(_host, first));
  if (VNHostViewModelExtension::isSupportFileFlash(*_host)) {
    firstRow->addWidget(new FlashTransferIconWidget(_host, FlashTransferIconShowType::lessDevice, 0, first));
  }
  firstRow->addStretch(1);
  column->addWidget(first);

  auto* second = new QWidget(this);
  second->setFixedHeight(22);
  auto* secondRow = new QHBoxLayout(second);
  secondRow->setContentsMargins(0, 0, 0, 0);
  secondRow->setSpacing(4);
  if (!_host->fcStateInfo) {
    _glyph = new SystemGlyph(VNHostViewModelExtension::osIconData(*_host), _host->isOnline(), second);
    secondRow->addWidget(_glyph);
  }
  const bool w7 = ExtensionExpressOnVNHost::platform(*_host) == SystemType::pexaw7;
  const auto& w7Ip = hooks().pexaW7Ip;
  _second = new QLabel(w7 ? (w7Ip ? w7Ip(*_host) : _host->ip()) : _host->description(), second);
  _second->setObjectName(u"secondLine"_s);
  _second->setTextFormat(Qt::PlainText);
  QFont font = _second->font();
  font.setPixelSize(14);
  _second->setFont(font);
  secondRow->addWidget(_second, 1);
  column->addWidget(second);
}

DeviceBaseInfoWidget::~DeviceBaseInfoWidget() = default;

QColor DeviceBaseInfoWidget::systemGlyphColor() const {
  return _glyph ? static_cast<SystemGlyph*>(_glyph)->color() : QColor();
}
