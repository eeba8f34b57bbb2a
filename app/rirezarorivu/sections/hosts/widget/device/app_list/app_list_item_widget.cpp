#include "app_list_item_widget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "app_list_icon_mixin.h"
#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "pexa_theme_function.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The pin glyph at 16 with 6 around it; its tap stays its own.
class PinToggle final : public QWidget {
 public:
  PinToggle(int glyph, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), _glyph(glyph), _onTap(std::move(onTap)) {
    setObjectName(u"appPinToggle"_s);
    setFixedSize(28, 28);
    setCursor(Qt::PointingHandCursor);
  }
  int glyph() const { return _glyph; }

 protected:
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    PexaIconFonts::paint(painter, QRectF(6, 6, 16, 16), PexaIconData(_glyph), PexaThemeFunction::theme(this).text2);
  }

 private:
  int _glyph;
  std::function<void()> _onTap;
};

}  // namespace

AppListItemWidget::AppListItemWidget(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"AppListItemWidget"_s);
  setFixedHeight(kHeight);
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 0, 12, 0);
  row->setSpacing(0);
  const QString icon = _options.app.icon.value_or(QString());
  QWidget* picture = icon.isEmpty() ? AppListIconMixin::buildDefaultAppIcon(this, kIconSize)
                                    : AppListIconMixin::buildNetworkAppIcon(icon, this, kIconSize);
  picture->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(picture);
  row->addSpacing(8);
  auto* name = new QLabel(this);
  name->setObjectName(u"appName"_s);
  QFont font = name->font();
  font.setPixelSize(14);
  font.setWeight(QFont::Medium);
  name->setFont(font);
  const QString text = _options.app.appName.value_or(QString());
  name->setText(text);
  name->setToolTip(text);
  name->setMinimumWidth(0);
  name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  name->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(name, 1);
  const bool pinned = _options.app.isTop.value_or(false);
  _pin = new PinToggle(pinned ? kUnpinGlyph : kPinGlyph,
                       [this] {
                         if (_options.onPin) _options.onPin(_options.app);
                       },
                       this);
  row->addSpacing(6);
  row->addWidget(_pin);
  _pin->hide();
}

AppListItemWidget::~AppListItemWidget() = default;

QColor AppListItemWidget::backgroundColor() const {
  const PexaThemeExtension& theme = PexaThemeFunction::theme(this);
  if (_hovered) return theme.fill2;
  // The card colour for a pinned app, the page colour otherwise.
  return _options.app.isTop.value_or(false) ? theme.fill1 : theme.bg2;
}

void AppListItemWidget::setHovered(bool hovered) {
  _hovered = hovered;
  _pin->setVisible(hovered);
  update();
}

void AppListItemWidget::enterEvent(QEnterEvent* event) {
  setHovered(true);
  QWidget::enterEvent(event);
}

void AppListItemWidget::leaveEvent(QEvent* event) {
  setHovered(false);
  QWidget::leaveEvent(event);
}

void AppListItemWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void AppListItemWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  event->accept();
  if (rect().contains(event->position().toPoint()) && _options.onTap) _options.onTap(_options.app);
}

void AppListItemWidget::paintEvent(QPaintEvent*) {
  const PexaThemeExtension& theme = PexaThemeFunction::theme(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(theme.border1, 1));
  painter.setBrush(backgroundColor());
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}
