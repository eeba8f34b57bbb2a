#include "qrcode_auth_login_widget.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "button/pexa_button.h"
#include "checkbox/pexa_checkbox.h"
#include "exception_text.h"
#include "hover/pexa_icon_button.h"
#include "i_read_user_agreement_widget.h"
#include "icon/glyph_icon.h"
#include "image/pexa_image.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_base_page.h"
#include "pexa_router.h"
#include "pexa_theme_extension.h"
#include "router_dialog.h"
#include "toast/pexa_toast.h"
#include "vn_logger.h"
#include "vn_qrcode_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBackGlyph = 0xE67E;
constexpr int kPictureWidth = 148;
constexpr int kPictureHeight = 110;
constexpr int kScrollThreshold = 600;

std::optional<QString> textOf(const QVariantMap& map, const QString& key) {
  const QVariant value = map.value(key);
  if (value.typeId() != QMetaType::QString) return std::nullopt;
  return value.toString();
}

// The platforms whose clients answer to an authorisation code.
bool isClientPlatform(const QString& lower) {
  static const QStringList platforms{u"mac"_s, u"linux"_s, u"windows"_s, u"android"_s, u"ios"_s, u"harmonyos"_s};
  return platforms.contains(lower);
}

// Refusing is sent only for the desktop clients, spelled as they send it.
bool sendsDeny(const QString& platform) {
  return platform == u"MAC"_s || platform == u"Linux"_s || platform == u"Windows"_s;
}

QCoro::Task<bool> answerCode(QString action, QString code) {
  try {
    co_return co_await VNQrcodeSlidMgr::share().postAuthCodeVerify(action, code);
  } catch (...) {
    VnLogger::error(u"[qrcode_auth_login_widget] [answerCode] "_s + action + u" failed: "_s +
                    vn::tool::exceptionText(std::current_exception()));
  }
  co_return false;
}

}  // namespace

QrcodeLoginQuery QrcodeLoginQuery::fromVariant(const QVariant& value) {
  const QVariantMap map = value.toMap();
  return {textOf(map, u"key"_s), textOf(map, u"platform"_s), textOf(map, u"authCode"_s)};
}

QVariantMap QrcodeLoginQuery::toVariant() const {
  QVariantMap map;
  if (key) map.insert(u"key"_s, *key);
  if (platform) map.insert(u"platform"_s, *platform);
  if (authCode) map.insert(u"authCode"_s, *authCode);
  return map;
}

QrcodeAuthLoginWidget::QrcodeAuthLoginWidget(QrcodeLoginQuery query, QWidget* parent)
    : QWidget(parent), _query(std::move(query)) {
  const AppLocalizations& texts = l10n();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* bar = new QWidget;
  bar->setFixedHeight(kTopBarHeight);
  auto* barLine = new QHBoxLayout(bar);
  barLine->setContentsMargins(16, 0, 16, 0);
  auto* back = new PexaIconButton({.icon = new GlyphIcon({.icon = PexaIconData(kBackGlyph), .size = 20}),
                                   .onTap = [this] { closeWithScanner(); }});
  _back = back;
  _title = new QLabel(texts.authorizeLogin());
  _title->setAlignment(Qt::AlignCenter);
  _title->setFont(vn::kit::font(this, 16, QFont::Medium));
  barLine->addWidget(_back);
  barLine->addWidget(_title, 1);
  auto* balance = new QWidget;
  balance->setFixedWidth(_back->sizeHint().width());
  barLine->addWidget(balance);
  column->addWidget(bar);

  _scroll = new QScrollArea;
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _body = new QWidget;
  _body->setAutoFillBackground(false);
  _scroll->setWidget(_body);
  _scroll->viewport()->setAutoFillBackground(false);
  column->addWidget(_scroll, 1);

  _picture = new PexaImage({.url = u"assets/images/qrcode_pc_client.png"_s,
                            .width = double(kPictureWidth),
                            .height = double(kPictureHeight),
                            .fit = vn::kit::BoxFit::contain},
                           _body);
  _platformText = new QLabel(texts.authLoginOnPlatform(_query.platform.value_or(QString())), _body);
  _platformText->setAlignment(Qt::AlignCenter);
  _platformText->setFont(vn::kit::font(this, 16));
  _platformText->setWordWrap(true);

  _buttons = new QWidget(_body);
  auto* row = new QHBoxLayout(_buttons);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kButtonGap);
  _cancel = new PexaButton({.width = double(kButtonWidth), .height = double(kButtonHeight), .text = texts.cancel(),
                            .type = BtnType::general, .onTap = [this] { cancelHandle(); }});
  _authorize = new PexaButton({.width = double(kButtonWidth), .height = double(kButtonHeight),
                               .text = texts.authorizeLogin(), .type = BtnType::primary,
                               .onTap = [this] { checkAgree(); }});
  row->addWidget(_cancel);
  row->addWidget(_authorize);

  _checkbox = new PexaCheckbox({.value = false,
                                .onChanged = [this] { setAgreed(!_agreed); },
                                .label = new IReadUserAgreementWidget({.type = ReadText::normal})},
                               _body);
}

QrcodeAuthLoginWidget::~QrcodeAuthLoginWidget() = default;

void QrcodeAuthLoginWidget::setAgreed(bool agreed) {
  _agreed = agreed;
  PexaCheckbox::Options options = _checkbox->options();
  options.value = agreed;
  _checkbox->setOptions(options);
}

void QrcodeAuthLoginWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QSize area = size();
  _handset = !(area.width() > area.height() && qMin(area.width(), area.height()) > 600);
  layoutBody();
}

void QrcodeAuthLoginWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg2);
}

void QrcodeAuthLoginWidget::layoutBody() {
  const int height = qMax(0, this->height() - kTopBarHeight);
  const bool scrolls = height < kScrollThreshold;
  _scroll->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  const int width = this->width() - (scrolls ? _scroll->verticalScrollBar()->sizeHint().width() : 0);
  int y = qRound(height * 0.02);
  _picture->setGeometry((width - kPictureWidth) / 2, y, kPictureWidth, kPictureHeight);
  y += kPictureHeight + 16;
  const int textHeight = _platformText->heightForWidth(qMax(1, width - 32));
  _platformText->setGeometry(16, y, width - 32, qMax(textHeight, 24));
  y += _platformText->height() + qRound(height * 0.28);
  const QSize buttons(2 * kButtonWidth + kButtonGap, kButtonHeight);
  _buttons->setGeometry((width - buttons.width()) / 2, y, buttons.width(), buttons.height());
  y += kButtonHeight + 20;
  const int boxWidth = qMin(width - 32, _checkbox->sizeHint().width());
  const int boxHeight = _checkbox->hasHeightForWidth() ? _checkbox->heightForWidth(boxWidth) : _checkbox->sizeHint().height();
  _checkbox->setGeometry((width - boxWidth) / 2, y, boxWidth, boxHeight);
  y += boxHeight + 26;
  // Without scrolling the body fills the area; with it the body is as tall as its content.
  _body->setMinimumHeight(scrolls ? y : height);
}

QCoro::Task<> QrcodeAuthLoginWidget::checkAgree() {
  if (_agreed) {
    co_await authLoginHandle();
    co_return;
  }
  const AppLocalizations& texts = l10n();
  const QPointer<QrcodeAuthLoginWidget> self(this);
  RouterDialog::ModalDialogOptions options;
  options.title = texts.userAgreementAndPrivacyPolicy();
  auto* body = new IReadUserAgreementWidget({.type = ReadText::dialog});
  if (!_handset) body->setFixedHeight(44);
  options.bodyWidget = body;
  options.showCloseButton = false;
  options.sureText = texts.agreeAndLogIn();
  options.cancelText = texts.disagree();
  options.cancelCallback = [](QWidget* dialog) { PexaRouter::pop(dialog); };
  options.sureCallback = [self](QWidget* dialog) {
    PexaRouter::pop(dialog);
    if (self.isNull()) return;
    self->setAgreed(true);
    self->authLoginHandle();
  };
  co_await RouterDialog::showModalDialog(this, std::move(options));
}

QCoro::Task<bool> QrcodeAuthLoginWidget::authLoginHandle() {
  const QPointer<QrcodeAuthLoginWidget> self(this);
  const QString lower = _query.platform.value_or(QString()).toLower();
  bool result = false;
  if (lower == u"web"_s) {
    if (_query.key) result = co_await VNQrcodeWebMgr::share().postQrcodeVerify(*_query.key);
  } else if (isClientPlatform(lower)) {
    if (_query.authCode) result = co_await answerCode(u"grant"_s, *_query.authCode);
    if (!result && !self.isNull()) PexaToast::showToast(self, l10n().qrcodeInvalid());
  }
  if (result && !self.isNull()) self->closeWithScanner();
  co_return result;
}

QCoro::Task<> QrcodeAuthLoginWidget::cancelHandle() {
  const QPointer<QrcodeAuthLoginWidget> self(this);
  const QString platform = _query.platform.value_or(QString());
  if (sendsDeny(platform)) {
    const bool denied = co_await answerCode(u"deny"_s, _query.authCode.value_or(QString()));
    if (!denied && !self.isNull()) PexaToast::showToast(self, l10n().qrcodeInvalid());
  }
  if (!self.isNull()) self->closeWithScanner();
}

void QrcodeAuthLoginWidget::closeWithScanner() {
  if (_closed) return;
  _closed = true;
  // The screen, then the scanner that pushed it, in one step: a second pop would meet the
  // router's open lock.
  auto removed = std::make_shared<int>(0);
  PexaRouter::popUtil(this, [removed](const PexaBasePage&) { return (*removed)++ >= 2; });
}
