#include "home_unattended_widget.h"

#include <QtCore/QTimer>
#include <QtGui/QEnterEvent>
#include <QtGui/QLinearGradient>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "app_localizations.h"
#include "home_alert.h"
#include "home_unattended.h"
#include "icon/pexa_icon_fonts.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "tab_enter_blocker.h"

using namespace Qt::Literals::StringLiterals;

UnattendedPillButton::UnattendedPillButton(QWidget* parent) : QWidget(parent) {
  setObjectName(u"unattendedButton"_s);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setFixedSize(sizeHint());
}

QSize UnattendedPillButton::sizeHint() const { return {kGlyphSize + 2 * kSidePadding + 4, 2 * kRadius}; }

void UnattendedPillButton::setOpen(bool open) {
  if (_open == open) return;
  _open = open;
  update();
}

QColor UnattendedPillButton::leftColor() const {
  if (_open) return QColor::fromRgba(_hovered ? 0xFFA6A6FF : 0xFF8080FF);
  const PexaThemeExtension& palette = PexaThemeFunction::theme(this);
  return _hovered ? palette.fill3 : palette.fill2;
}

QColor UnattendedPillButton::rightColor() const {
  if (_open) return QColor::fromRgba(_hovered ? 0xFF5C5CCC : 0xFF3F3DCC);
  return leftColor();
}

QColor UnattendedPillButton::glyphColor() const {
  if (_open) return QColor::fromRgba(0xFFFFD359);
  return PexaThemeFunction::theme(this).text2;
}

void UnattendedPillButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(QPointF(0, 0), QPointF(width(), 0));
  fill.setColorAt(0, leftColor());
  fill.setColorAt(1, rightColor());
  QPainterPath pill;
  pill.addRoundedRect(QRectF(rect()), kRadius, kRadius);
  painter.fillPath(pill, fill);
  const QRectF square((width() - kGlyphSize) / 2.0, (height() - kGlyphSize) / 2.0, kGlyphSize, kGlyphSize);
  const PexaIconData glyph(kGlyph);
  if (PexaIconFonts::hasGlyph(glyph)) {
    PexaIconFonts::paint(painter, square, glyph, glyphColor());
    return;
  }
  // A monitor with a person in front: this device reachable while nobody is at it.
  QPen pen(glyphColor(), 2);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(square.adjusted(2, 3, -2, -7), 2, 2);
  painter.drawLine(QPointF(square.center().x(), square.bottom() - 7), QPointF(square.center().x(), square.bottom() - 3));
  painter.drawLine(QPointF(square.left() + 6, square.bottom() - 2), QPointF(square.right() - 6, square.bottom() - 2));
}

void UnattendedPillButton::enterEvent(QEnterEvent*) {
  _hovered = true;
  update();
  if (onHover) onHover(true);
}

void UnattendedPillButton::leaveEvent(QEvent*) {
  _hovered = false;
  update();
  if (onHover) onHover(false);
}

void UnattendedPillButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap) onTap();
}

HomeUnattendedWidget::HomeUnattendedWidget(SignInCallback onSignIn, QWidget* parent)
    : QWidget(parent), _onSignIn(std::move(onSignIn)) {
  setObjectName(u"HomeUnattendedWidget"_s);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addSpacing(16);
  _button = new UnattendedPillButton;
  _blocker = new TabEnterBlocker(_button, {.isBlock = true, .handleEnter = true}, this);
  row->addWidget(_blocker);
  _button->onTap = [this] { tap(); };
  _button->onHover = [this](bool on) {
    if (on) {
      showTip();
    } else {
      // Time to reach the tip's link; the tip stays while the pointer is on it.
      QTimer::singleShot(300, this, [this] {
        if (_tip && !_tip->underMouse() && !_button->hovered()) hideTip();
      });
    }
  };
  _configWatch = HomeUnattendedServices::instance().onConfigChanged([self = QPointer<HomeUnattendedWidget>(this)] {
    if (self) self->rebuild();
  });
  rebuild();
}

HomeUnattendedWidget::~HomeUnattendedWidget() {
  if (_tip) _tip->deleteLater();
}

void HomeUnattendedWidget::rebuild() {
  const AppLocalizations& texts = getLocalizations(this);
  _signedInAtBuild = HomeUnattendedServices::instance().isSignedIn();
  const bool open = HomeUnattended::isOpenUnattended(_signedInAtBuild);
  _button->setOpen(open);
  _tipLink = open;
  if (!_signedInAtBuild) {
    _tipText = texts.homeUnattendedNoLoginHint();
  } else {
    _tipText = open ? texts.homeUnattendedTooltip() : texts.homeUnattendedLoginedHint();
  }
  _button->setToolTip(QString());
  if (_tip) {
    const bool shown = _tip->isVisible();
    hideTip();
    if (shown) showTip();
  }
}

void HomeUnattendedWidget::showTip() {
  QWidget* host = window();
  if (!_tip) {
    _tip = new QLabel(host);
    _tip->setObjectName(u"unattendedTip"_s);
    _tip->setWordWrap(true);
    _tip->setMaximumWidth(kTipMaxWidth);
    _tip->setTextFormat(Qt::RichText);
    _tip->setContentsMargins(12, 8, 12, 8);
    connect(_tip, &QLabel::linkActivated, this, [this] { openHelpLink(); });
  }
  const PexaThemeExtension& palette = PexaThemeFunction::theme(this);
  QString html = _tipText.toHtmlEscaped();
  if (_tipLink) {
    html += u" <a style=\"color:%1;text-decoration:none\" href=\"help\">%2</a>"_s.arg(
        QColor::fromRgba(kLinkColor).name(), getLocalizations(this).homeUnattendedTooltipView().toHtmlEscaped());
  }
  _tip->setText(html);
  _tip->setStyleSheet(u"QLabel#unattendedTip{background:%1;color:%2;border-radius:6px;font-size:14px;}"_s.arg(
      palette.bg5.alpha() == 0 ? palette.bg4.name() : palette.bg5.name(), palette.text1.name()));
  _tip->setFixedWidth(kTipMaxWidth);
  _tip->adjustSize();
  const QPoint anchor = _button->mapTo(host, QPoint(_button->width() / 2, 0));
  int x = anchor.x() - _tip->width() / 2;
  x = std::clamp(x, 0, std::max(0, host->width() - _tip->width()));
  _tip->move(x, std::max(0, anchor.y() - _tip->height() - 6));
  _tip->raise();
  _tip->show();
}

void HomeUnattendedWidget::hideTip() {
  if (_tip) _tip->hide();
}

void HomeUnattendedWidget::tap() {
  HomeUnattendedServices& services = HomeUnattendedServices::instance();
  services.track(QString::fromUtf16(vn::home::kHomePage), u"首页_本机识别码_无人值守"_s);
  if (!_signedInAtBuild && _onSignIn) {
    _onSignIn(true);
    return;
  }
  UnattendedSwitchOptions options;
  options.goToList = true;
  options.specialUnattended = true;
  HomeUnattended::handleUnattendedSwitch(this, true, options);
}

void HomeUnattendedWidget::openHelpLink() {
  HomeUnattendedServices& services = HomeUnattendedServices::instance();
  services.track(QString::fromUtf16(vn::home::kHomePage), u"首页_无人值守_查看如何远控"_s);
  services.openHelpPage();
}
