#include "ubw_badge_credit_apply_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <functional>

#include "app_localizations.h"
#include "app_sub_window_manger.h"
#include "app_sub_windows_listener_manager.h"
#include "button/pexa_button.h"
#include "icon/glyph_icon.h"
#include "image/pexa_image.h"
#include "install_settings.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "sub_master_os_type.h"
#include "ubw_notice_services.h"
#include "ubw_title_bar_badge_widget.h"
#include "vn_logger.h"
#include "window_method_record.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char16_t kCreditTrackPage[] = u"个人授信";
constexpr int kCheckGlyph = 59149;

// The text styles of the window: main text 16 in text1, other text 14 in text2, unless given.
void styleCreditText(QLabel* label, bool isMainText, std::optional<QColor> color = std::nullopt,
               std::optional<double> size = std::nullopt, int weight = 400) {
  QFont font = label->font();
  font.setPointSizeF(size.value_or(isMainText ? 16 : 14));
  font.setWeight(QFont::Weight(weight));
  label->setFont(font);
  const PexaThemeExtension& colors = vn::kit::theme(label);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color.value_or(isMainText ? colors.text1 : colors.text2));
  label->setPalette(palette);
}

// One line cut with an ellipsis; the whole text shows as its tooltip.
class CreditApplySingleLineText final : public QLabel {
 public:
  CreditApplySingleLineText(QString text, QWidget* parent) : QLabel(parent), _full(std::move(text)) {
    setToolTip(_full);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(22);
    setAccessibleName(_full);
  }
  const QString& fullText() const { return _full; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    setText(fontMetrics().elidedText(_full, Qt::ElideRight, width()));
  }
  void showEvent(QShowEvent* event) override {
    QLabel::showEvent(event);
    setText(fontMetrics().elidedText(_full, Qt::ElideRight, std::max(width(), 1)));
  }

 private:
  QString _full;
};

// A scope card: a rounded frame (accent when chosen), a radio mark and the texts.
class CreditScopeCard final : public QWidget {
 public:
  CreditScopeCard(bool chosen, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), _chosen(chosen), _onTap(std::move(onTap)) {
    setFixedWidth(360);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const PexaThemeExtension& colors = vn::kit::theme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(_chosen ? colors.primary : colors.border2, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const QRectF radio(16, 16, 16, 16);
    painter.setPen(QPen(_chosen ? colors.primary : colors.border3, 1.5));
    painter.drawEllipse(radio.adjusted(0.75, 0.75, -0.75, -0.75));
    if (_chosen) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(colors.primary);
      painter.drawEllipse(radio.center(), 4, 4);
    }
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && _onTap) _onTap();
  }

 private:
  bool _chosen;
  std::function<void()> _onTap;
};

// The 12 x 12 ring before the right button's label while a decision is posted.
class CreditProgressRing final : public QWidget {
 public:
  explicit CreditProgressRing(QWidget* parent = nullptr) : QWidget(parent) {
    setFixedSize(12, 12);
    _spin.setInterval(80);
    QObject::connect(&_spin, &QTimer::timeout, this, [this] {
      _angle = (_angle + 30) % 360;
      update();
    });
    _spin.start();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(QRectF(1, 1, 10, 10), -_angle * 16, 270 * 16);
  }

 private:
  QTimer _spin;
  int _angle = 0;
};

QLabel* addCreditLine(QVBoxLayout* column, QWidget* parent, const QString& text, bool isMainText, int height,
                bool wrap = false) {
  auto* label = new QLabel(text, parent);
  styleCreditText(label, isMainText);
  label->setWordWrap(wrap);
  // A wrapping line grows with its text (the body scrolls); a single line keeps its height.
  if (height > 0 && wrap) label->setMinimumHeight(height);
  if (height > 0 && !wrap) label->setFixedHeight(height);
  column->addWidget(label);
  return label;
}

}  // namespace

int creditApplyPlatformGlyph(const QString& controlPlatform) {
  switch (SubMasterOsTypes::fromString(controlPlatform)) {
    case SubMasterOsType::linux: return 59025;
    case SubMasterOsType::macOS: return 58956;
    case SubMasterOsType::ios: return 59027;
    case SubMasterOsType::android: return 59028;
    case SubMasterOsType::pexaw7: return 59024;
    case SubMasterOsType::ohos: return 59205;
    case SubMasterOsType::windows:
    case SubMasterOsType::pexakvm:
    case SubMasterOsType::browser: return 59026;
    case SubMasterOsType::web: break;
  }
  return 0;
}

// ---- actions

QCoro::Task<> CreditApplyActions::handleCreditAuthAction(UBWBadgeCreditApplyVM* vm, QWidget* context,
                                                         CreditBtnType button,
                                                         std::shared_ptr<UbwBadgeCreditApplyModel> model) {
  QPointer<QWidget> shown(context);
  UbwNoticeServices& services = UbwNoticeServices::instance();
  const std::optional<PersonalCreditApplyType> state = model->applyType();
  const bool applying = state == PersonalCreditApplyType::personalCreditApplying;
  if (applying) {
    bool local = true;
    try {
      auto asking = services.isLocalMouse();
      const std::optional<bool> answer = co_await std::move(asking);
      local = answer.value_or(true);
    } catch (const std::exception& error) {
      VnLogger::warning(u"[credit_apply_actions] [isLocalMouse] "_s + QString::fromUtf8(error.what()));
    }
    if (!local || !shown) co_return;
  }
  QString value;
  if (applying) {
    value = vm->radioType == CreditRadioType::currentDevice ? u"仅1台"_s : u"所有被控设备"_s;
  } else {
    value = button == CreditBtnType::refuse ? u"所有被控设备"_s : u"确认"_s;
  }
  QString action = u"免密远控申请_同意"_s;
  if (state == PersonalCreditApplyType::personalCreditApplyRefuseAll) {
    action = u"免密远控授权_多次拒绝授权"_s;
  } else if (state == PersonalCreditApplyType::personalCreditApplyRefuseOnce) {
    action = u"免密远控申请_拒绝"_s;
  }
  if (button == CreditBtnType::refuse) services.sendDataAnalysisEvent(QString::fromUtf16(kCreditTrackPage), u"免密远控申请_拒绝"_s, value);
  auto posting = vm->postData(button);
  const int result = co_await std::move(posting);
  if (!shown || vm->isClosing()) co_return;
  if (result == 0) {
    services.sendDataAnalysisEvent(QString::fromUtf16(kCreditTrackPage), action, value);
    co_return;
  }
  services.sendDataAnalysisEvent(QString::fromUtf16(kCreditTrackPage), action, u"申请失败"_s);
  const AppLocalizations& texts = getLocalizations(shown);
  services.showToast(shown, result == -100 ? texts.controlCreditIngSecurityTips() : texts.creditApplyExpired(), 48);
}

QString CreditApplyActions::managePlatformUrl() {
  return vn::platform::installSetting(u"credit_apply"_s, u"manage_url"_s).trimmed();
}

void CreditApplyActions::goToManagePlatform() {
  UbwNoticeServices& services = UbwNoticeServices::instance();
  services.sendDataAnalysisEvent(QString::fromUtf16(kCreditTrackPage), u"免密远控授权_多次拒绝授权"_s, u"登录设备管理"_s);
  const QString url = managePlatformUrl();
  if (url.isEmpty() || !services.openBrowser(url)) {
    VnLogger::error(u"[credit_apply_actions] [goToManagePlatform] the device-management page did not open: "_s + url);
  }
}

// ---- the window

UbwBadgeCreditApplyWidget::UbwBadgeCreditApplyWidget(const QCborMap& argument, qint64 windowId, QWidget* parent)
    : QWidget(parent), _listenerTarget(u"creditApply-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  _windowM = std::make_shared<UbwBadgeCreditApplyModel>(UbwBadgeCreditApplyModel::fromFullJson(argument));
  _windowM->windowId = QString::number(windowId);
  AppSubWindowManger::share().initData(*_windowM, _windowM->windowId);
  _baseVM = std::make_unique<UBWBadgeCreditApplyVM>(windowId, _windowM);
  _baseVM->updateWindowSize();  // not awaited

  QPointer<UbwBadgeCreditApplyWidget> self(this);
  UbwResetFrame::addListener(
      [self] {
        if (self) self->_baseVM->resetFrame(self->_baseVM->windowId(), self->devicePixelRatioF());
      },
      _listenerTarget);
  AppSubWindowsListenerManager::share().addMethodListener(
      u"creditApply_"_s, syncWindowMethod([self](const QCborMap& payload) -> QCborValue {
        if (self) self->_baseVM->refreshData(payload);
        return QCborValue(QCborValue::Null);
      }),
      _listenerTarget);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  _titleBar = new UbwTitleBarBadgeWidget(
      {.showClose = false, .showTrailing = false, .title = getLocalizations(this).creditApplyTitle(),
       .onDragStart = ubwWindowDragStart(windowId)},
      this);
  _titleBar->setFixedHeight(48);
  auto* titleRow = new QHBoxLayout;
  titleRow->setContentsMargins(20, 0, 20, 0);
  titleRow->addWidget(_titleBar);
  layout->addLayout(titleRow);

  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setWidgetResizable(true);
  auto* inner = new QWidget;
  inner->setAutoFillBackground(false);
  _scroll->viewport()->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(20, 8, 20, 0);
  column->setSpacing(0);
  _bodyHolder = new QWidget(inner);
  auto* holder = new QVBoxLayout(_bodyHolder);
  holder->setContentsMargins(0, 0, 0, 8);
  holder->setSpacing(0);
  column->addWidget(_bodyHolder);
  column->addStretch(1);
  // The buttons stay in view below the scrolling body, whatever the texts' size.
  auto* footer = new QWidget(this);
  footer->setFixedHeight(64);
  auto* buttons = new QHBoxLayout(footer);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(8);
  buttons->addStretch(1);
  _refuse = new PexaButton({.height = 44, .text = refuseLabel(), .size = BtnSize::middle, .type = BtnType::general,
                            .onTap = [this] { pressRefuse(); }},
                           footer);
  _refuse->setObjectName(u"creditApplyRefuse"_s);
  buttons->addWidget(_refuse, 0, Qt::AlignVCenter);
  _right = new PexaButton({.height = 44, .text = _baseVM->rightBtnText(), .size = BtnSize::middle,
                           .type = BtnType::primary, .onTap = [this] { pressRight(); }},
                          footer);
  _right->setObjectName(u"creditApplyRight"_s);
  _right->setFocusPolicy(Qt::StrongFocus);
  buttons->addWidget(_right, 0, Qt::AlignVCenter);
  _scroll->setWidget(inner);
  layout->addWidget(_scroll, 1);
  auto* footerRow = new QHBoxLayout;
  footerRow->setContentsMargins(20, 0, 20, 0);
  footerRow->addWidget(footer);
  layout->addLayout(footerRow);

  connect(_baseVM.get(), &UbwVmResetFrame::changed, this, [this] { refresh(); });
  refresh();
  QTimer::singleShot(0, this, [self] {
    if (self) self->_right->setFocus(Qt::OtherFocusReason);
  });
}

UbwBadgeCreditApplyWidget::~UbwBadgeCreditApplyWidget() {
  AppSubWindowsListenerManager::share().removeMethodListener(u"creditApply_"_s, _listenerTarget);
  UbwResetFrame::removeListener(_listenerTarget);
  _baseVM->stopRefuseTimer();
}

QString UbwBadgeCreditApplyWidget::refuseLabel() const {
  const QString refuse = getLocalizations(this).creditApplyRefuseBtn();
  if (!_baseVM || !_baseVM->isRefuseCounting) return refuse;
  return refuse + u"（"_s + QString::number(_baseVM->refuseSeconds) + u"s）"_s;
}

void UbwBadgeCreditApplyWidget::refresh() {
  const bool applying = _windowM->applyType() == PersonalCreditApplyType::personalCreditApplying;
  _refuse->setVisible(applying && !_baseVM->isAuthorizing);
  PexaButton::Options refuse = _refuse->options();
  refuse.text = refuseLabel();
  _refuse->setOptions(refuse);
  PexaButton::Options right = _right->options();
  right.text = _baseVM->rightBtnText();
  right.disabled = _baseVM->isAuthorizing;
  if (_baseVM->isAuthorizing) {
    if (_ring == nullptr) _ring = new CreditProgressRing;
    right.prefix = _ring;
  } else {
    right.prefix = nullptr;
    _ring = nullptr;  // the button deletes the ring it no longer gets
  }
  _right->setOptions(right);
  rebuildBody();
}

void UbwBadgeCreditApplyWidget::rebuildBody() {
  const QString key = QString::number(_windowM->creditApplyType) + u'|' + QString::number(int(_baseVM->radioType)) +
                      u'|' + QString::number(_windowM->creditPublicKey.size()) + u'|' + _baseVM->refuseText + u'|' +
                      QString::number(_baseVM->refuseTextHeight) + u'|' + _windowM->controlHostName + u'|' +
                      _windowM->clientHostName + u'|' + _windowM->controlPlatform + u'|' + _windowM->creditIpLocation;
  if (key == _builtFor && _body != nullptr) return;
  _builtFor = key;
  if (_body != nullptr) {
    _body->hide();
    _body->deleteLater();
    _body = nullptr;
  }
  const std::optional<PersonalCreditApplyType> type = _windowM->applyType();
  const AppLocalizations& texts = getLocalizations(this);
  if (!type) {
    _body = new QWidget(_bodyHolder);
  } else {
    switch (*type) {
      case PersonalCreditApplyType::personalCreditApplyGet: _body = buildFirstSuccess(); break;
      case PersonalCreditApplyType::personalCreditApplying: _body = buildApplying(); break;
      case PersonalCreditApplyType::personalCreditApplyAlways:
      case PersonalCreditApplyType::personalCreditApplyOnce:
      case PersonalCreditApplyType::personalCreditApplyOther: _body = buildResult(); break;
      case PersonalCreditApplyType::personalCreditApplyTimeout: _body = singleLine(texts.creditApplyTimeout()); break;
      case PersonalCreditApplyType::personalCreditApplyRefuseOnce:
        _body = singleLine(texts.creditApplyRefuseOnce());
        break;
      case PersonalCreditApplyType::personalCreditApplyRefuseAll: _body = buildRefuseAll(); break;
    }
  }
  _body->setObjectName(u"creditApplyBody"_s);
  _bodyHolder->layout()->addWidget(_body);
  _body->show();
}

QWidget* UbwBadgeCreditApplyWidget::singleLine(const QString& text) {
  auto* body = new QWidget(_bodyHolder);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  auto* line = new CreditApplySingleLineText(text, body);
  styleCreditText(line, true);
  column->addWidget(line);
  return body;
}

QWidget* UbwBadgeCreditApplyWidget::buildFirstSuccess() {
  const AppLocalizations& texts = getLocalizations(this);
  auto* body = new QWidget(_bodyHolder);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  addCreditLine(column, body, texts.creditApplyAutoAuthorized(), true, 22);
  column->addSpacing(4);
  addCreditLine(column, body, texts.creditApplyAutoAuthorizeDescription(), false, 40, true);
  column->addSpacing(16);
  auto* image = new PexaImage({.url = texts.creditImage(), .width = 360, .height = 164, .fit = vn::kit::BoxFit::cover},
                              body);
  image->setFixedSize(360, 164);
  column->addWidget(image);
  return body;
}

QWidget* UbwBadgeCreditApplyWidget::buildApplying() {
  const AppLocalizations& texts = getLocalizations(this);
  auto* body = new QWidget(_bodyHolder);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* header = new QWidget(body);
  header->setFixedHeight(22);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  const int glyph = creditApplyPlatformGlyph(_windowM->controlPlatform);
  if (glyph != 0) {
    row->addWidget(new GlyphIcon({.icon = PexaIconData(glyph), .size = 16}, header), 0, Qt::AlignVCenter);
  }
  auto* title = new CreditApplySingleLineText(applyingTitle(), header);
  title->setObjectName(u"creditApplyingTitle"_s);
  styleCreditText(title, true);
  row->addWidget(title, 1);
  column->addWidget(header);
  column->addSpacing(16);

  const auto card = [&](CreditRadioType scope, const QString& heading, int height) {
    auto* frame = new CreditScopeCard(_baseVM->radioType == scope, [this, scope] { chooseScope(scope); }, body);
    auto* line = new QHBoxLayout(frame);
    line->setContentsMargins(44, 6, 16, 6);
    line->setSpacing(0);
    auto* block = new QWidget(frame);
    block->setFixedWidth(300);
    block->setMinimumHeight(height);
    block->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* texts2 = new QVBoxLayout(block);
    texts2->setContentsMargins(0, 0, 0, 0);
    texts2->setSpacing(0);
    addCreditLine(texts2, block, heading, true, 24);
    line->addWidget(block, 0, Qt::AlignTop);
    column->addWidget(frame);
    return std::pair(block, texts2);
  };
  const auto [all, allColumn] = card(CreditRadioType::allDevices, texts.creditApplyIngLongTerm(), 72);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  auto* trusted = new QLabel(all);
  trusted->setWordWrap(true);
  trusted->setMinimumHeight(48);
  trusted->setTextFormat(Qt::RichText);
  const auto span = [](const QString& text, const QColor& color, int weight) {
    return u"<span style=\"color:%1;font-weight:%2\">%3</span>"_s.arg(color.name(), QString::number(weight),
                                                                       text.toHtmlEscaped());
  };
  trusted->setText(span(texts.creditApplyIngTrustedDevice(), colors.text2, 400) +
                   span(texts.creditApplyIngTrustedDeviceAuth(_windowM->creditPublicKey.size()), colors.primary, 500) +
                   span(texts.creditApplyIngTrustedDeviceControlled(), colors.text2, 400));
  trusted->setAccessibleName(texts.creditApplyIngTrustedDevice() +
                             texts.creditApplyIngTrustedDeviceAuth(_windowM->creditPublicKey.size()) +
                             texts.creditApplyIngTrustedDeviceControlled());
  QFont small = trusted->font();
  small.setPointSizeF(14);
  trusted->setFont(small);
  allColumn->addWidget(trusted);
  column->addSpacing(8);
  const auto [current, currentColumn] = card(CreditRadioType::currentDevice, texts.creditApplyIngOnlyOnce(), 50);
  currentColumn->addSpacing(2);
  auto* device = new QLabel(current);
  device->setFixedHeight(24);
  device->setTextFormat(Qt::RichText);
  device->setText(span(texts.creditApplyIngDeviceLabel(), colors.text2, 400) +
                  span(_windowM->clientHostName, colors.text1, 500));
  device->setAccessibleName(texts.creditApplyIngDeviceLabel() + _windowM->clientHostName);
  device->setFont(small);
  currentColumn->addWidget(device);
  return body;
}

QWidget* UbwBadgeCreditApplyWidget::buildResult() {
  const AppLocalizations& texts = getLocalizations(this);
  const PersonalCreditApplyType type = *_windowM->applyType();
  auto* body = new QWidget(_bodyHolder);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QString title = texts.creditApplyResultAuthorized();
  if (type == PersonalCreditApplyType::personalCreditApplyOnce) title = texts.creditApplyResultAuthorizedOnce();
  if (type == PersonalCreditApplyType::personalCreditApplyOther) {
    title = texts.creditApplyResultAuthorizedByHost(_windowM->controlHostName);
  }
  addCreditLine(column, body, title, true, 22)->setObjectName(u"creditApplyResultTitle"_s);
  column->addSpacing(12);
  if (type == PersonalCreditApplyType::personalCreditApplyAlways) {
    for (const QString& text : {texts.creditApplyResultLongTermAccess(), texts.creditApplyResultAuthorizeOthers()}) {
      auto* line = new QWidget(body);
      line->setFixedHeight(22);
      auto* row = new QHBoxLayout(line);
      row->setContentsMargins(0, 0, 0, 0);
      row->setSpacing(4);
      row->addWidget(new GlyphIcon({.icon = PexaIconData(kCheckGlyph), .size = 16,
                                    .themeColor = [](const PexaThemeExtension& c) { return c.success; }},
                                   line),
                     0, Qt::AlignVCenter);
      auto* label = new QLabel(text, line);
      styleCreditText(label, false);
      row->addWidget(label, 1);
      column->addWidget(line);
      if (text == texts.creditApplyResultLongTermAccess()) column->addSpacing(8);
    }
    column->addSpacing(12);
    addCreditLine(column, body, texts.creditApplyResultRevokeHint(), false, 22, true);
  } else {
    addCreditLine(column, body, texts.creditApplyIngDeviceLabel() + _windowM->clientHostName, false, 22);
  }
  return body;
}

QWidget* UbwBadgeCreditApplyWidget::buildRefuseAll() {
  const AppLocalizations& texts = getLocalizations(this);
  auto* body = new QWidget(_bodyHolder);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* first = new QLabel(_baseVM->refuseText, body);
  first->setObjectName(u"creditApplyRefuseText"_s);
  first->setWordWrap(true);
  first->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  styleCreditText(first, true, vn::kit::theme(this).text1, 16);
  first->setMinimumHeight(int(_baseVM->refuseTextHeight));
  column->addWidget(first);
  column->addSpacing(12);
  addCreditLine(column, body, texts.creditApplyRefuseMultipleTimes(), false, 22);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  auto* row = new QLabel(body);
  row->setObjectName(u"creditApplyManageLink"_s);
  row->setWordWrap(true);
  row->setMinimumHeight(22);
  row->setTextFormat(Qt::RichText);
  row->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  row->setText(texts.creditApplyRefuseManageLinkStart().toHtmlEscaped() + u"<a href=\"manage\" style=\"color:"_s +
               colors.primary.name() + u";text-decoration:none\">"_s +
               texts.creditApplyRefuseManagePath().toHtmlEscaped() + u"</a>"_s +
               texts.creditApplyRefuseManageLinkEnd().toHtmlEscaped());
  row->setAccessibleName(texts.creditApplyRefuseManageLinkStart() + texts.creditApplyRefuseManagePath() +
                         texts.creditApplyRefuseManageLinkEnd());
  styleCreditText(row, false);
  connect(row, &QLabel::linkActivated, this, [] { CreditApplyActions::goToManagePlatform(); });
  column->addWidget(row);
  return body;
}

QString UbwBadgeCreditApplyWidget::applyingTitle() const {
  const AppLocalizations& texts = getLocalizations(this);
  if (creditApplyPlatformGlyph(_windowM->controlPlatform) != 0) {
    return _windowM->controlHostName + texts.creditApplyIngTitle();
  }
  if (!_windowM->creditIpLocation.isEmpty()) {
    return _windowM->controlHostName + u"("_s + _windowM->creditIpLocation + u")"_s +
           texts.creditApplyIngScreenWallTitle();
  }
  return _windowM->controlHostName + texts.creditApplyIngTitle();
}

QStringList UbwBadgeCreditApplyWidget::bodyTexts() const {
  QStringList found;
  if (_body == nullptr) return found;
  const QList<QLabel*> labels = _body->findChildren<QLabel*>();
  for (const QLabel* label : labels) {
    if (const auto* line = dynamic_cast<const CreditApplySingleLineText*>(label)) {
      found << line->fullText();
    } else if (!label->accessibleName().isEmpty()) {
      found << label->accessibleName();
    } else {
      found << label->text();
    }
  }
  return found;
}

void UbwBadgeCreditApplyWidget::chooseScope(CreditRadioType type) { _baseVM->setRadioType(type); }

void UbwBadgeCreditApplyWidget::pressRight() {
  if (_baseVM->isAuthorizing) return;
  CreditApplyActions::handleCreditAuthAction(_baseVM.get(), this, CreditBtnType::accept, _windowM);
}

void UbwBadgeCreditApplyWidget::pressRefuse() {
  if (_baseVM->isAuthorizing || _windowM->applyType() != PersonalCreditApplyType::personalCreditApplying) return;
  CreditApplyActions::handleCreditAuthAction(_baseVM.get(), this, CreditBtnType::refuse, _windowM);
}

void UbwBadgeCreditApplyWidget::pressManageLink() { CreditApplyActions::goToManagePlatform(); }

void UbwBadgeCreditApplyWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) {
    _builtFor.clear();
    refresh();
  }
}

void UbwBadgeCreditApplyWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg4);
}
