#include "auth_dialog.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "l10n.h"
#include "button/pexa_button.h"
#include "pexa_theme_function.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const PexaThemeExtension& colours(const QWidget* widget) {
  try {
    return PexaThemeFunction::theme(widget);
  } catch (const std::exception&) {
    return PexaThemeFunction::currentTheme();
  }
}

// Our own drawing: a shield with a key hole in the primary colour.
class AuthIcon final : public QWidget {
 public:
  explicit AuthIcon(QWidget* parent) : QWidget(parent) { setFixedSize(96, 96); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = colours(this).primary;
    QPainterPath shield;
    shield.moveTo(48, 6);
    shield.lineTo(86, 20);
    shield.cubicTo(86, 58, 70, 80, 48, 92);
    shield.cubicTo(26, 80, 10, 58, 10, 20);
    shield.closeSubpath();
    painter.fillPath(shield, primary);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(48, 42), 10, 10);
    painter.drawRoundedRect(QRectF(44, 48, 8, 22), 3, 3);
  }
};

}  // namespace

AuthDialog::AuthDialog(std::function<void()> onAgree, std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent), _onAgree(std::move(onAgree)), _onCancel(std::move(onCancel)) {
  setObjectName(u"authDialog"_s);
  setFixedSize(kWidth, kHeight);
  if (parent == nullptr) setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);

  auto* close = new QToolButton(this);
  close->setObjectName(u"authDialogClose"_s);
  close->setText(u"✕"_s);
  close->setAutoRaise(true);
  close->setFixedSize(24, 24);
  close->setStyleSheet(u"QToolButton { color: %1; border: none; }"_s.arg(colours(this).text2.name()));
  close->move(kWidth - 16 - 24, 16);
  connect(close, &QToolButton::clicked, this, [this] {
    if (_onCancel) _onCancel();
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(32, 64, 32, 24);
  layout->setSpacing(0);
  layout->addWidget(new AuthIcon(this), 0, Qt::AlignHCenter);
  layout->addSpacing(28);
  auto* title = new QLabel(l10n().authDialogTitle(), this);
  title->setObjectName(u"authDialogTitle"_s);
  title->setAlignment(Qt::AlignCenter);
  title->setWordWrap(true);
  QFont font = title->font();
  font.setPixelSize(18);
  font.setWeight(QFont::DemiBold);
  title->setFont(font);
  QPalette titlePalette = title->palette();
  titlePalette.setColor(QPalette::WindowText, colours(this).text1);
  title->setPalette(titlePalette);
  layout->addWidget(title);
  layout->addStretch(1);

  PexaButtonOptions agree;
  agree.text = l10n().agree();
  agree.width = kWidth - 64;
  agree.height = 44;
  agree.type = BtnType::primary;
  agree.size = BtnSize::large;
  agree.onTap = [this] {
    if (_onAgree) _onAgree();
  };
  auto* agreeButton = new PexaButton(agree, this);
  agreeButton->setObjectName(u"authDialogAgree"_s);
  layout->addWidget(agreeButton, 0, Qt::AlignHCenter);
  layout->addSpacing(8);

  PexaButtonOptions cancel;
  cancel.text = l10n().cancel();
  cancel.width = kWidth - 64;
  cancel.height = 36;
  cancel.type = BtnType::noborder;
  cancel.textColor = colours(this).text2;
  cancel.onTap = [this] {
    if (_onCancel) _onCancel();
  };
  auto* cancelButton = new PexaButton(cancel, this);
  cancelButton->setObjectName(u"authDialogCancel"_s);
  layout->addWidget(cancelButton, 0, Qt::AlignHCenter);
}

void AuthDialog::showCentred() {
  const QRect area = parentWidget() != nullptr ? parentWidget()->rect()
                                               : QGuiApplication::primaryScreen()->availableGeometry();
  move(area.center() - QPoint(kWidth / 2, kHeight / 2));
  show();
  raise();
}

void AuthDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  const PexaThemeExtension& palette = colours(this);
  painter.fillPath(card, palette.bg4);
  painter.setPen(palette.border2);
  painter.drawPath(card);
}
