#include "info_service.h"

#include <QtCore/QCborArray>
#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icons.h"
#include "info_view_model.h"
#include "kit/kit_flow_layout.h"
#include "l10n.h"
#include "locale_settings_controller.h"
#include "login_view_model.h"
#include "pexa_theme_function.h"
#include "provider_scope.h"
#include "service_guide_model.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QColor kGlyphColor{0x37, 0x73, 0xF5};

QString textOf(const QCborValue& value) {
  if (value.isString()) return value.toString();
  if (value.isInteger()) return QString::number(value.toInteger());
  if (value.isDouble()) return QString::number(value.toDouble());
  if (value.isBool()) return value.toBool() ? u"true"_s : u"false"_s;
  return {};
}

// The texts of a list entry; one empty text when the entry is missing or not a list.
QStringList textsOf(const QCborValue& value) {
  if (!value.isArray()) return {QString()};
  QStringList texts;
  for (const QCborValue& element : value.toArray()) texts << textOf(element);
  return texts;
}

// The guide box: the theme's card colour under rounded corners.
class GuideBox final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PexaThemeFunction::theme(this).bg2);
    painter.drawRoundedRect(rect(), 12, 12);
  }
};

QLabel* textLabel(QWidget* parent, int pixelSize, int weight = QFont::Normal) {
  auto* label = new QLabel(parent);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setWeight(QFont::Weight(weight));
  label->setFont(font);
  return label;
}

void paintText(QLabel* label, const QColor& color) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
}

}  // namespace

InfoService::InfoService(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* planRow = new QHBoxLayout;
  planRow->setSpacing(10);
  _plan = textLabel(this, 12);
  _expiry = textLabel(this, 12);
  planRow->addWidget(_plan);
  planRow->addWidget(_expiry);
  planRow->addStretch(1);
  column->addLayout(planRow);
  column->addSpacing(20);

  _box = new GuideBox(this);
  auto* boxColumn = new QVBoxLayout(_box);
  boxColumn->setContentsMargins(16, 16, 16, 16);
  boxColumn->setSpacing(16);
  _title = textLabel(_box, 14, QFont::DemiBold);
  _title->setWordWrap(true);
  boxColumn->addWidget(_title);
  _features = new QWidget(_box);
  auto* flow = new vn::kit::KitFlowLayout(Qt::Horizontal, _features);
  flow->setSpacing(8);
  flow->setContentsMargins(0, 0, 0, 0);
  boxColumn->addWidget(_features);
  column->addWidget(_box);

  // Until the glyph table is loaded every glyph is the default one; the next rebuild has them.
  auto loading = PexaIcons::loadJsonData();
  Q_UNUSED(loading);
  if (LoginViewModel* login = ProviderScope::maybeRead<LoginViewModel>()) {
    connect(login, &LoginViewModel::changed, this, &InfoService::rebuild);
  }
  if (InfoViewModel* info = ProviderScope::maybeRead<InfoViewModel>()) {
    connect(info, &InfoViewModel::changed, this, &InfoService::rebuild);
  }
  rebuild();
}

InfoService::~InfoService() = default;

ProductFeatureInfo InfoService::getServiceInfo(const QCborMap& guide, const QString& localeName) {
  const QCborValue features = guide.value(u"highlight_features"_s);
  const QCborMap featureMap = features.isMap() ? features.toMap() : QCborMap();
  const QStringList texts = textsOf(featureMap.value(localeName));
  const QStringList glyphs = textsOf(featureMap.value(u"icon"_s));
  const QCborValue titles = guide.value(u"guide_title"_s);
  ProductFeatureInfo info;
  info.title = titles.isMap() ? textOf(titles.toMap().value(localeName)) : QString();
  for (qsizetype i = 0; i < texts.size(); ++i) {
    const QString glyph = i < glyphs.size() ? glyphs.at(i) : QString();
    info.items << FeatureListItem{texts.at(i), glyph, PexaIcons::getIcon(glyph)};
  }
  return info;
}

void InfoService::rebuild() {
  const LoginViewModel* login = ProviderScope::maybeRead<LoginViewModel>();
  const QString plan = login ? login->serviceNameLocale() : QString();
  const QString expiry = login ? login->serviceExpireDate() : QString();
  const PexaThemeExtension& colors = PexaThemeFunction::theme(this);
  _plan->setText(plan);
  _expiry->setText(expiry.isEmpty() ? QString() : getLocalizations(this).expiredate(expiry));
  paintText(_plan, colors.text2);
  paintText(_expiry, colors.text2);

  const QString localeName = LocaleSettingsController::instance().getServiceLocaleName();
  _info = getServiceInfo(ServiceGuideModel::serviceGuideMap(), localeName);
  _title->setText(_info.title);
  paintText(_title, colors.text1);
  // At most 2 lines; 145 wide unless the window leaves room for more.
  const QWidget* top = window();
  const bool compact = !(top->width() > top->height() && qMin(top->width(), top->height()) > 600);
  _title->setMaximumWidth(compact && top->width() <= 450 ? 145 : QWIDGETSIZE_MAX);
  _title->setMaximumHeight(_title->fontMetrics().lineSpacing() * 2);

  QLayout* flow = _features->layout();
  while (QLayoutItem* item = flow->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  for (qsizetype i = 0; i < _info.items.size(); ++i) {
    const FeatureListItem& feature = _info.items.at(i);
    auto* entry = new QWidget(_features);
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 2, i + 1 < _info.items.size() ? 16 : 0, 2);
    row->setSpacing(4);
    row->addWidget(new GlyphIcon({.icon = feature.icon, .size = 16, .color = kGlyphColor, .themeColor = {}}, entry));
    QLabel* text = textLabel(entry, 12);
    text->setText(feature.text);
    paintText(text, colors.text1);
    row->addWidget(text);
    flow->addWidget(entry);
  }
}

QString InfoService::planText() const { return _plan->text(); }
QString InfoService::expiryText() const { return _expiry->text(); }
QString InfoService::titleText() const { return _title->text(); }

void InfoService::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A language or theme switch: the texts and colours of the new one.
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) rebuild();
}
