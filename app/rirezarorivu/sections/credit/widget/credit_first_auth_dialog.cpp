/*
 * Runs the first-authorisation dialog: a card showing either a QR code with apply actions or the
 * authorised state, the verification methods, and the two closing buttons. Edits stay in a draft
 * until onDone submits them, while outside events arrive through the attached controller, whose
 * handlers change the state fields and then refresh the widgets. CreditFirstAuthLogic counts down
 * while the QR overlay is up. Closing goes through closeDialog, which sets _closed, stops the
 * countdown and detaches the controller before the page goes. Coroutines that touch the dialog
 * after an await test a QPointer first.
 */
#include "credit_first_auth_dialog.h"

#include <QtCore/QUuid>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <stdexcept>
#include <utility>

#include "app_localizations.h"
#include "asset_paths.h"
#include "button/pexa_button.h"
#include "credit_auth_tracking.h"
#include "credit_completion_toast.h"
#include "credit_qr_overlay_controller.h"
#include "credit_qr_widget.h"
#include "credit_text_styles.h"
#include "credit_verification_methods_widget.h"
#include "credit_verify_config_lookup.h"
#include "credit_verify_draft_vm.h"
#include "dialog/pexa_alert_dialog.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icons.h"
#include "in_memory_verify_config.h"
#include "kit/kit_theme.h"
#include "visit_password_rule.h"
#include "l10n.h"
#include "pexa_router.h"
#include "pexa_route.h"
#include "pexa_theme_extension.h"
#include "qr_code/qr_code_zoom_viewer.h"
#include "router_dialog.h"
#include "text/pexa_link.h"
#include "time_source.h"
#include "toast/pexa_toast.h"
#include "vnrc_config_model.h"
#include "vnrc_verify_config.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFreeAction = u"允许控制本设备_免密授权"_s;

// Starts a task that nobody awaits. Task and text are passed as parameters, not captured, so they
// live in the coroutine's frame after the temporary lambda is gone. A std::exception ends in the
// log, because no caller is left to receive it.
void runDetached(QCoro::Task<> task, QString failureLine) {
  [](QCoro::Task<> run, QString line) -> QCoro::Task<> {
    try {
      co_await std::move(run);
    } catch (const std::exception& e) {
      VnLogger::error(line + QString::fromUtf8(e.what()), e);
    }
  }(std::move(task), std::move(failureLine));
}

QLabel* label(const QString& text, const QWidget* context, const QColor& color, double size, QWidget* parent,
              QFont::Weight weight = QFont::Normal) {
  auto* result = new QLabel(text, parent);
  // Plain text keeps characters such as < in a translation or a device name from being read as
  // markup.
  result->setTextFormat(Qt::PlainText);
  applyCreditLabelStyle(result, centeredLabelTextStyle(context, color, size, weight));
  return result;
}

// A label that cuts its text with an ellipsis to the width it gets.
class ElidedLabel final : public QLabel {
 public:
  ElidedLabel(QString text, QWidget* parent) : QLabel(parent), _full(std::move(text)) {
    setTextFormat(Qt::PlainText);
    setMinimumWidth(0);
    // With the width hint ignored, the layout decides the width. Otherwise the already cut text
    // would become the new hint and the label could not grow back.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setToolTip(_full);
  }
  const QString& fullText() const { return _full; }
  void setFullText(const QString& text) {
    _full = text;
    setToolTip(text);
    // There is no real resize here; the null event skips the base handler and just cuts the new
    // text to the present width.
    resizeEvent(nullptr);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    if (event != nullptr) QLabel::resizeEvent(event);
    setText(fontMetrics().elidedText(_full, Qt::ElideRight, width()));
  }

 private:
  QString _full;
};

// The card with its one-line border.
class CardFrame final : public QWidget {
 public:
  explicit CardFrame(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A one-pixel pen is centred on its path, so the half-pixel inset makes the line cover 0 to 1
    // instead of being clipped at the widget's edge.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const PexaThemeExtension& t = vn::kit::theme(this);
    painter.fillPath(path, t.bg4);
    painter.setPen(QPen(t.border1, 1));
    painter.drawPath(path);
  }
};

// A filled circle with the step's number.
class StepNumber final : public QWidget {
 public:
  StepNumber(int number, QWidget* parent) : QWidget(parent), _number(number) { setFixedSize(16, 16); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Colours are looked up at each paint, so a repaint after a theme change needs no stored copy
    // to be updated.
    const PexaThemeExtension& t = vn::kit::theme(this);
    painter.setBrush(t.primary);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(rect());
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, QString::number(_number));
  }

 private:
  int _number;
};

// The "Disabled" capsule at the right of the card's first row.
class Capsule final : public QWidget {
 public:
  explicit Capsule(QWidget* parent) : QWidget(parent) {
    setObjectName(u"creditNotEnabledCapsule"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 8, 2);
    row->setSpacing(4);
    auto* icon = new GlyphIcon({.icon = PexaIcons::getIcon(u"setup-lock"_s), .size = 12,
                                .themeColor = [](const PexaThemeExtension& t) { return t.text3; }},
                               this);
    icon->setFixedSize(12, 12);
    row->addWidget(icon);
    auto* text = new ElidedLabel(l10n().creditSetupNotEnabled(), this);
    text->setObjectName(u"creditNotEnabledText"_s);
    applyCreditLabelStyle(text, centeredLabelTextStyle(this, vn::kit::theme(this).text3, 12));
    // ElidedLabel ignores its width hint and could be squeezed to nothing beside the growing hint
    // text; this minimum keeps the full caption readable, with 2 spare against rounding.
    text->setMinimumWidth(text->fontMetrics().horizontalAdvance(text->fullText()) + 2);
    row->addWidget(text);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(vn::kit::theme(this).fill2);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
  }
};

QPixmap authorizedPicture(bool dark, qreal ratio) {
  QPixmap picture(vn::platform::assetPath(dark ? u"assets/images/credit_authorized_dark.png"_s
                                                : u"assets/images/credit_authorized_light.png"_s));
  if (picture.isNull()) return picture;
  // At a ratio of 2 the picture is scaled to fit 104 by 104 device pixels and then marked with
  // that ratio, so it still takes up 52 by 52 in the layout but stays sharp. A picture that did
  // not load is returned null above, before scaling.
  picture = picture.scaled(QSize(52, 52) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  picture.setDevicePixelRatio(ratio);
  return picture;
}

// Walks from the widget itself up through its parents, so the dialog or anything inside it will do
// as context. Outside such a dialog, or for null, the answer is null.
CreditSelectFirstAuth* owningDialog(QWidget* context) {
  for (QWidget* widget = context; widget != nullptr; widget = widget->parentWidget()) {
    if (auto* dialog = qobject_cast<CreditSelectFirstAuth*>(widget)) return dialog;
  }
  return nullptr;
}

// Each call gives a different id, so options built after an overlay switch never carry the
// previous image id.
QString freshId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

}  // namespace

// --- CreditFirstAuthLogic

CreditFirstAuthLogic::~CreditFirstAuthLogic() { stop(); }

// Restarting drops the earlier countdown without calling its onFinish. The first tick comes one
// second later, so with a length of n the handler sees n - 1 down to 0, and onFinish follows the
// 0.
void CreditFirstAuthLogic::start(std::function<void(int)> onTick, std::function<void()> onFinish) {
  stop();
  _onTick = std::move(onTick);
  _onFinish = std::move(onFinish);
  _running = true;
  _remainingSeconds = kLengthSeconds;
  _timer = vn::toolkit::periodic(1000, [this] { tick(); });
}

// Ends the countdown silently: neither handler is called. It may be called repeatedly or before
// any start.
void CreditFirstAuthLogic::stop() {
  if (_timer) {
    _timer->cancel();
    _timer.reset();
  }
  _running = false;
}

void CreditFirstAuthLogic::tick() {
  --_remainingSeconds;
  // Copies: the handlers may stop or restart the countdown.
  const std::function<void(int)> onTick = _onTick;
  const std::function<void()> onFinish = _onFinish;
  if (onTick) onTick(_remainingSeconds);
  // The count is read after onTick has run. If the handler restarted the countdown, the count is
  // back at full length and this branch is skipped; if it merely stopped it at 0, onFinish still
  // runs.
  if (_remainingSeconds <= 0) {
    if (_timer) {
      _timer->cancel();
      // Released after the callback: the periodic timer is the caller.
      QMetaObject::invokeMethod(
          qApp, [doomed = std::shared_ptr<vn::toolkit::Timer>(std::move(_timer))] {}, Qt::QueuedConnection);
    }
    // Cleared before onFinish, so the handler finds the countdown ended, and a restart made from
    // inside it is not undone afterwards.
    _running = false;
    if (onFinish) onFinish();
  }
}

// --- CreditActionsWidget

CreditActionsWidget::CreditActionsWidget(std::function<void()> onApply, std::function<void()> onZoom, QWidget* parent)
    : QWidget(parent), _onApply(std::move(onApply)), _onZoom(std::move(onZoom)) {
  setObjectName(u"creditActions"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  rebuild();
}

void CreditActionsWidget::setState(State state) {
  // The device flag decides which widgets exist. Countdown changes keep the shape and just update
  // the link, so a tick once a second does not replace widgets or take the focus from them.
  const bool sameShape = state.hasAppAuthDevice == _state.hasAppAuthDevice;
  _state = state;
  if (!sameShape) {
    // _state is already stored, so the setState call at the end of rebuild sees the same shape and
    // the two do not call each other endlessly.
    rebuild();
    return;
  }
  // There is no apply link in the first-device layout; the state is still kept for the next
  // rebuild.
  if (_apply != nullptr) {
    PexaLink::Options options = _apply->options();
    // While counting with 42 left, the title ends in " (42s)"; otherwise it is the plain send
    // text.
    options.title = _state.counting ? l10n().bindCreditApplyBtnNow() + u" ("_s + QString::number(_state.countdown) + u"s)"_s
                                    : l10n().creditSetupSendApply();
    options.cursor = _state.counting ? std::optional<Qt::CursorShape>(Qt::ForbiddenCursor) : std::nullopt;
    _apply->setOptions(std::move(options));
  }
}

void CreditActionsWidget::activateApply() {
  // The forbidden cursor is merely a sign: the link's tap and the keypad key both come through
  // here, and this test is what blocks a second application during the countdown.
  if (_state.counting) return;
  if (_onApply) _onApply();
}

bool CreditActionsWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _apply && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Handles the Enter key of the number pad, which Qt reports as Key_Enter with the keypad
    // modifier. Returning true ends the event here, so one press cannot apply twice.
    if (key->key() == Qt::Key_Enter && key->modifiers().testFlag(Qt::KeypadModifier)) {
      activateApply();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void CreditActionsWidget::rebuild() {
  if (_content != nullptr) {
    _content->hide();
    // Deferred, because a handler started from a link inside this content may be what leads to the
    // rebuild.
    _content->deleteLater();
  }
  // Forgets the link of the old content, so that setState cannot update a widget waiting for
  // deletion when the new layout has none.
  _apply = nullptr;
  const AppLocalizations& texts = l10n();
  const PexaThemeExtension& t = vn::kit::theme(this);
  _content = new QWidget(this);
  layout()->addWidget(_content);
  auto* column = new QVBoxLayout(_content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  if (!_state.hasAppAuthDevice) {
    QLabel* title = label(texts.creditSetupFirstDevice(), this, t.text1, 14, _content, QFont::Medium);
    title->setObjectName(u"creditFirstDeviceTitle"_s);
    column->addWidget(title);
    const QString steps[] = {texts.creditSetupInstallApp(), texts.creditSetupLoginAccount(), texts.creditSetupScanConfirm()};
    int number = 1;
    for (const QString& step : steps) {
      auto* row = new QHBoxLayout();
      row->setSpacing(8);
      row->addWidget(new StepNumber(number, _content));
      QLabel* text = label(step, this, t.text2, 13, _content);
      text->setObjectName(u"creditFirstDeviceStep"_s + QString::number(number));
      row->addWidget(text, 1);
      column->addLayout(row);
      ++number;
    }
  } else {
    QLabel* title = label(texts.creditSetupScanTitle(), this, t.text1, 14, _content, QFont::Medium);
    title->setObjectName(u"creditScanTitle"_s);
    column->addWidget(title);
    QLabel* hint = label(texts.creditSetupScanHint(), this, t.text3, 12, _content);
    hint->setObjectName(u"creditScanHint"_s);
    column->addWidget(hint);
    auto* divider = new QWidget(_content);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, t.border1);
    divider->setPalette(palette);
    column->addWidget(divider);
    auto* row = new QHBoxLayout();
    auto* texts2 = new QVBoxLayout();
    texts2->setSpacing(2);
    QLabel* apply = label(texts.creditSetupApplyDevice(), this, t.text1, 14, _content, QFont::Medium);
    apply->setObjectName(u"creditApplyTitle"_s);
    texts2->addWidget(apply);
    QLabel* applyHint = label(texts.creditSetupApplyHint(), this, t.text3, 12, _content);
    applyHint->setObjectName(u"creditApplyHint"_s);
    texts2->addWidget(applyHint);
    row->addLayout(texts2, 1);
    _apply = new PexaLink({.title = texts.creditSetupSendApply(), .onTap = [this] { activateApply(); }, .fontSize = 14},
                          _content);
    _apply->setObjectName(u"creditApplyLink"_s);
    _apply->setFocusPolicy(Qt::StrongFocus);
    // Sends the link's key presses through eventFilter above; _apply is assigned first, since the
    // filter compares against it.
    _apply->installEventFilter(this);
    row->addWidget(_apply, 0, Qt::AlignVCenter);
    column->addLayout(row);
  }
  // Takes up the spare height, so the zoom link stays at the bottom in both layouts.
  column->addStretch(1);
  auto* zoom = new PexaLink({.title = texts.creditSetupZoomQrCode(),
                             .onTap = [this] {
                               if (_onZoom) _onZoom();
                             },
                             .fontSize = 12,
                             .prefixBuilder = [](const QColor& colour) -> QWidget* {
                               auto* icon = new GlyphIcon({.icon = PexaIcons::getIcon(u"zoom"_s), .size = 14, .color = colour});
                               icon->setFixedSize(14, 14);
                               return icon;
                             }},
                            _content);
  zoom->setObjectName(u"creditZoomQr"_s);
  _zoom = zoom;
  column->addWidget(zoom, 0, Qt::AlignLeft);
  // A link built during a countdown starts with the plain send text; this puts the seconds and the
  // cursor back.
  setState(_state);
}

// --- CreditSelectFirstAuth

CreditSelectFirstAuth::CreditSelectFirstAuth(CreditFirstAuthInputs inputs, bool authorized,
                                             bool methodsInitiallyExpanded, QWidget* parent)
    : QWidget(parent),
      _inputs(std::move(inputs)),
      _isAuthorized(authorized),
      _initialAuthorized(authorized),
      _methodsInitiallyExpanded(methodsInitiallyExpanded),
      _qrImageId(u"credit_qr_image"_s) {
  setObjectName(u"creditSelectFirstAuth"_s);
  // The draft, made once: over the reachable settings, else over settings of the dialog's own.
  if (std::unique_ptr<VnrcVerifyConfig> reachable = CreditVerifyConfigLookup::resolve()) {
    _reachableConfig = std::move(reachable);
  } else {
    _ownConfig = std::make_unique<InMemoryVerifyConfig>();
  }
  // Exactly one of the two owners is filled. The draft keeps a reference to what it holds, so
  // neither may be replaced while the draft lives.
  CreditVerifyConfig& config = _reachableConfig ? *_reachableConfig : static_cast<CreditVerifyConfig&>(*_ownConfig);
  // A missing callback and an unknown value both leave the identification code shown as on. The
  // same value becomes the draft's starting point, so an untouched switch is not written by
  // submit.
  const std::optional<bool> identifier = _inputs.identifierValue ? _inputs.identifierValue() : std::nullopt;
  _draft = std::make_unique<CreditVerifyDraftVM>(config, identifier.value_or(true), _inputs.showIdentifier,
                                                 _inputs.tracking.get());
  build();
  // Comes last because the controller's callbacks work on widgets and on the draft, which have to
  // exist by then.
  attachController();
}

CreditSelectFirstAuth::~CreditSelectFirstAuth() {
  // Set first: handlers that look at _closed turn away calls that arrive while the parts are being
  // taken down.
  _closed = true;
  _logic.stop();
  detachController();
  // The methods card listens to the draft: it goes first.
  delete _methods;
  _methods = nullptr;
}

void CreditSelectFirstAuth::attachController() {
  // Attaching the same controller again does nothing, and so does having none both before and now.
  if (_inputs.controller == _attached) return;
  detachController();
  _attached = _inputs.controller;
  if (_attached == nullptr) return;
  // The controller keeps these callbacks, so they hold a QPointer and fall silent when the dialog
  // is gone.
  QPointer<CreditSelectFirstAuth> self = this;
  _attached->attach(
      [self](const QString& name) {
        if (self) self->handleSetAuthorizedDeviceName(name);
      },
      [self](DeviceCode code, bool ok, const QString& message) {
        if (self) self->handleSetHasAppAuthDevice(code, ok, message);
      },
      [self] {
        if (self) self->handleShowQrOverlay();
      });
}

void CreditSelectFirstAuth::detachController() {
  // Repeatable: closeDialog detaches first, and the destructor then finds _attached null.
  if (_attached != nullptr) _attached->detach();
  _attached = nullptr;
}

// Builds the widgets once. Both card bodies are made here and stay in the stack, so later state
// changes switch between them instead of building again.
void CreditSelectFirstAuth::build() {
  const AppLocalizations& texts = l10n();
  const PexaThemeExtension& t = vn::kit::theme(this);
  setFixedWidth(kWidth);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  // The kit's dialog frame scrolls the whole when it does not fit the window.
  auto* titleRow = new QHBoxLayout();
  titleRow->setContentsMargins(20, 18, 20, 12);
  QLabel* title = label(texts.creditSetupTitle(), this, t.text1, 16, this, QFont::DemiBold);
  title->setObjectName(u"creditSetupTitle"_s);
  titleRow->addWidget(title);
  outer->addLayout(titleRow);

  _body = new QWidget(this);
  _body->setObjectName(u"creditFirstAuthBody"_s);
  _body->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(_body);
  column->setContentsMargins(20, 0, 20, 0);
  column->setSpacing(8);

  auto* card = new CardFrame(_body);
  card->setObjectName(u"creditPasswordFreeCard"_s);
  card->setFixedSize(kCardWidth, kCardHeight);
  auto* cardColumn = new QVBoxLayout(card);
  cardColumn->setContentsMargins(16, 14, 16, 14);
  cardColumn->setSpacing(10);
  auto* first = new QHBoxLayout();
  first->setSpacing(8);
  QLabel* freeTitle = label(texts.creditSetupPasswordFreeTitle(), this, t.text1, 14, card, QFont::Medium);
  freeTitle->setObjectName(u"creditPasswordFreeTitle"_s);
  freeTitle->setMaximumWidth(kCardWidth - 32 - 4);
  first->addWidget(freeTitle);
  auto* freeHint = new ElidedLabel(texts.creditSetupPasswordFreeHint(), card);
  freeHint->setObjectName(u"creditPasswordFreeHint"_s);
  applyCreditLabelStyle(freeHint, centeredLabelTextStyle(this, t.text3, 12));
  first->addWidget(freeHint, 1);
  // The handler ignores the new value, since the switch is shown only in the authorised state and
  // can only ask for turning it off. The card changes when onDisableAuthPressed reports success.
  _disableSwitch = new CreditMethodSwitch(true, texts.creditSetupDisableAuth(),
                                          [this](bool) { runDetached(onDisableAuthPressed(), u"[credit_first_auth] disable failed: "_s); },
                                          card);
  _disableSwitch->setObjectName(u"credit-disable-auth"_s);
  first->addWidget(_disableSwitch);
  _disabledCapsule = new Capsule(card);
  // 32 is the card's left and right margin of 16 each; the capsule may take up to 60 percent of
  // what remains beside the title.
  _disabledCapsule->setMaximumWidth(static_cast<int>((kCardWidth - 32) * 0.6));
  first->addWidget(_disabledCapsule);
  cardColumn->addLayout(first);

  _cardBody = new QStackedWidget(card);
  _qrBody = new QWidget(_cardBody);
  _qrBody->setObjectName(u"creditQrBody"_s);
  _qrBody->setFixedHeight(164);
  auto* qrRow = new QHBoxLayout(_qrBody);
  qrRow->setContentsMargins(0, 0, 0, 0);
  qrRow->setSpacing(20);
  _qr = new CreditQrWidget({.imagePath = _inputs.qrImagePath, .imageId = _qrImageId, .showOverlay = false,
                            .coverKey = _body, .onRefresh = [this] { handleQrRefresh(); }},
                           _qrBody);
  qrRow->addWidget(_qr);
  _actions = new CreditActionsWidget([this] { onSendApplyPressed(); },
                                     [this] {
                                       // The viewer is asked for at each tap instead of being
                                       // kept, because it may be null.
                                       if (_qr->zoomViewer() != nullptr) _qr->zoomViewer()->openZoomOverlay();
                                     },
                                     _qrBody);
  qrRow->addWidget(_actions, 1);
  _cardBody->addWidget(_qrBody);

  _authorizedBody = new QWidget(_cardBody);
  _authorizedBody->setObjectName(u"creditAuthorizedBody"_s);
  auto* authorizedColumn = new QVBoxLayout(_authorizedBody);
  authorizedColumn->setContentsMargins(0, 0, 0, 0);
  authorizedColumn->setSpacing(8);
  authorizedColumn->addStretch(1);
  _authorizedPicture = new QLabel(_authorizedBody);
  _authorizedPicture->setObjectName(u"credit-authorized-icon"_s);
  _authorizedPicture->setFixedSize(52, 52);
  authorizedColumn->addWidget(_authorizedPicture, 0, Qt::AlignHCenter);
  QLabel* enabled = label(texts.creditSetupAuthorized(), this, t.text1, 16, _authorizedBody, QFont::Medium);
  enabled->setObjectName(u"creditAuthorizedTitle"_s);
  enabled->setAlignment(Qt::AlignCenter);
  authorizedColumn->addWidget(enabled);
  _authorizedHint = label(QString(), this, t.text3, 12, _authorizedBody);
  _authorizedHint->setObjectName(u"creditAuthorizedHint"_s);
  _authorizedHint->setAlignment(Qt::AlignCenter);
  _authorizedHint->setWordWrap(true);
  authorizedColumn->addWidget(_authorizedHint);
  authorizedColumn->addStretch(1);
  _cardBody->addWidget(_authorizedBody);
  cardColumn->addWidget(_cardBody, 1);
  column->addWidget(card);

  // The card receives a bare pointer to the draft, which is why the draft is made before build and
  // the card is deleted ahead of it.
  _methods = new CreditVerificationMethodsWidget(_methodsInitiallyExpanded, _draft.get(), _body);
  column->addWidget(_methods);
  column->addStretch(1);
  outer->addWidget(_body);

  auto* footer = new QWidget(this);
  footer->setObjectName(u"creditFirstAuthFooter"_s);
  footer->setFixedHeight(64);
  auto* buttons = new QHBoxLayout(footer);
  buttons->setContentsMargins(20, 0, 20, 0);
  const QString disallowText = texts.creditSetupDisallow();
  const QString doneText = texts.finish();
  // The 30 over the label's width are the button's padding and border, or the kit's wider padding
  // cuts the label ("禁止控制本…").
  const QMargins labelPadding(14, 5, 14, 5);
  // A label 90 wide needs 120 and gets the minimum of 130; one 120 wide gets 150, so longer
  // translations widen the button instead of being cut.
  _disallow = new PexaButton({.width = qMax(130, measureCenteredLabelWidth(this, disallowText) + 30),
                              .height = 36,
                              .text = disallowText,
                              .padding = labelPadding,
                              .type = BtnType::border,
                              .onTap = [this] { runDetached(onClose(), u"[credit_first_auth] disallow failed: "_s); }},
                             footer);
  _disallow->setObjectName(u"credit-disallow-entry"_s);
  buttons->addWidget(_disallow);
  buttons->addStretch(1);
  _done = new PexaButton({.width = qMax(88, measureCenteredLabelWidth(this, doneText) + 30),
                          .height = 36,
                          .text = doneText,
                          .padding = labelPadding,
                          .type = BtnType::primary,
                          .onTap = [this] { runDetached(onDone(), u"[credit_first_auth] completion failed: "_s); }},
                         footer);
  _done->setObjectName(u"creditDoneButton"_s);
  buttons->addWidget(_done);
  outer->addWidget(footer);
  // Brings the new widgets in line with the state. It touches the switch, the capsule, the stack,
  // the picture and the actions, so it has to follow all of them.
  refreshCard();
}

// Derives the card from the state fields alone, so callers change the fields first and may call it
// as often as they like. It does not touch the QR picture; refreshQr does that.
void CreditSelectFirstAuth::refreshCard() {
  _disableSwitch->setVisible(_isAuthorized);
  _disabledCapsule->setVisible(!_isAuthorized);
  _cardBody->setCurrentWidget(_isAuthorized ? _authorizedBody : _qrBody);
  if (_isAuthorized) {
    // Loaded at each refresh, so the picture follows the theme and the pixel ratio in force at
    // that moment.
    _authorizedPicture->setPixmap(authorizedPicture(vn::kit::isDark(this), devicePixelRatioF()));
    _authorizedHint->setText(_authorizedDeviceName.isEmpty()
                                 ? l10n().creditSetupAuthorizedHint()
                                 : l10n().creditSetupAuthorizedDeviceHint(_authorizedDeviceName));
  }
  // Passed on in the authorised state as well, so the actions are already right when the QR body
  // comes back.
  _actions->setState({.hasAppAuthDevice = _hasAppAuthDevice, .counting = _logic.running(), .countdown = _countdown});
}

void CreditSelectFirstAuth::refreshQr() {
  // Starts from the options in use, so the image path, the cover widget and the refresh callback
  // are carried over.
  CreditQrWidget::Options options = _qr->options();
  options.imageId = _qrImageId;
  options.showOverlay = _overlayShown;
  _qr->setOptions(std::move(options));
}

// The path for configuration changes. After handleAuthorized has set the flag, the configuration's
// own signal brings the same value and is dropped here, so the overlay and the card are not
// handled twice.
void CreditSelectFirstAuth::setAuthorized(bool authorized) {
  if (_closed || authorized == _isAuthorized) return;
  _isAuthorized = authorized;
  if (authorized) hideQrOverlay();
  refreshCard();
}

void CreditSelectFirstAuth::onSendApplyPressed() {
  if (_closed || _completing) return;
  if (_inputs.tracking) _inputs.tracking->send(kFreeAction, u"发送APP免密授权"_s);
  // The overlay goes up before the application is sent: should onApply report a failure at once,
  // the handler finds the overlay and the countdown in place and can take them down.
  showQrOverlayAndStartCountdown();
  if (_inputs.onApply) _inputs.onApply(false, this);
}

void CreditSelectFirstAuth::showQrOverlayAndStartCountdown() {
  if (_isAuthorized) return;
  _overlayShown = true;
  _qrImageId = freshId();
  // Set by hand because the first tick is a second away; without it the link would open with the
  // count left from an earlier run.
  _countdown = CreditFirstAuthLogic::kLengthSeconds;
  QPointer<CreditSelectFirstAuth> self = this;
  // The last tick hides the overlay from the first handler, and the second then finds nothing left
  // to hide. hideQrOverlay refreshes the card itself, so only the other ticks do it here.
  _logic.start(
      [self](int remaining) {
        if (!self || self->_closed) return;
        self->_countdown = remaining;
        if (remaining <= 0) {
          self->hideQrOverlay();
        } else {
          self->refreshCard();
        }
      },
      [self] {
        if (self && !self->_closed) self->hideQrOverlay();
      });
  // Both refreshes follow the start, so that the actions are told the countdown is running.
  refreshQr();
  refreshCard();
}

void CreditSelectFirstAuth::hideQrOverlay() {
  // Read before the stop, which clears it.
  const bool wasRunning = _logic.running();
  _logic.stop();
  // A second call with the overlay down and no countdown leaves the image id alone, so the QR
  // picture is not given new options for nothing.
  if (_overlayShown || wasRunning) {
    _overlayShown = false;
    _qrImageId = freshId();
    _countdown = CreditFirstAuthLogic::kLengthSeconds;
    refreshQr();
  }
  refreshCard();
}

void CreditSelectFirstAuth::handleQrRefresh() {
  // The old overlay and countdown belong to the earlier code, so they go before a new one is asked
  // for.
  hideQrOverlay();
  if (_inputs.onRefreshQr) _inputs.onRefreshQr(true);
}

// Success with noChange means the authorisation went through and goes to handleAuthorized. Other
// results adjust the device flag, which noChange leaves as it is; a failure also takes the overlay
// down so that the user can apply again.
void CreditSelectFirstAuth::handleSetHasAppAuthDevice(DeviceCode code, bool ok, const QString& message) {
  if (_closed) return;
  if (ok && code == DeviceCode::noChange) {
    handleAuthorized(message);
    return;
  }
  bool value = _hasAppAuthDevice;
  if (code == DeviceCode::hasAppAuthDevice) value = true;
  if (code == DeviceCode::noAppAuthDevice) value = false;
  // Success with hasAppAuthDevice, the flag already true and no message falls through to the log
  // line. The same result with a message still shows that message.
  if (!ok || value != _hasAppAuthDevice || !message.isEmpty()) {
    _hasAppAuthDevice = value;
    if (!message.isEmpty()) toast(message);
    if (!ok) hideQrOverlay();
    refreshCard();
    return;
  }
  VnLogger::info(u"[credit_first_auth_widget] [_handleSetHasAppAuthDevice] no state change needed."_s);
}

void CreditSelectFirstAuth::handleSetAuthorizedDeviceName(const QString& name) {
  // A repeated name needs no refresh. An empty name is accepted and brings back the general hint.
  if (_closed || name == _authorizedDeviceName) return;
  _authorizedDeviceName = name;
  refreshCard();
}

void CreditSelectFirstAuth::handleShowQrOverlay() {
  // Unlike the apply button, this path just raises the overlay and never calls onApply.
  if (_closed || _isAuthorized) return;
  showQrOverlayAndStartCountdown();
  if (_inputs.tracking) _inputs.tracking->send(kFreeAction, u"扫码免密授权"_s);
}

void CreditSelectFirstAuth::handleAuthorized(QString message) {
  if (message.isEmpty()) message = l10n().bindCreditScanSuccess();
  hideQrOverlay();
  _isAuthorized = true;
  // Authorisation shows that a device exists. If it is switched off later, the card returns to the
  // scan and apply layout instead of the first-device steps.
  _hasAppAuthDevice = true;
  refreshCard();
  showCreditCompletionToast(this, message, true);
}

QCoro::Task<> CreditSelectFirstAuth::onDisableAuthPressed() {
  // _disabling covers the time of the await, when the switch can still be operated; a second press
  // would otherwise start a second request.
  if (_disabling || _completing || _closed) co_return;
  if (_inputs.tracking) _inputs.tracking->send(kFreeAction, u"关闭免密授权"_s);
  _disabling = true;
  QPointer<CreditSelectFirstAuth> self = this;
  bool turnedOff = false;
  try {
    if (_inputs.onDisableAuth) {
      // Without a handler turnedOff stays false and the card keeps its authorised state.
      QCoro::Task<bool> disabling = _inputs.onDisableAuth(this);
      turnedOff = co_await std::move(disabling);
    }
  } catch (...) {
    // The flag is released before the exception goes on to runDetached, or the switch would stay
    // dead after one failure.
    if (self) self->_disabling = false;
    throw;
  }
  // The dialog may have been destroyed during the await, so this test comes before any member is
  // touched.
  if (!self) co_return;
  _disabling = false;
  if (!_closed && turnedOff) {
    _isAuthorized = false;
    refreshCard();
  }
}

bool CreditSelectFirstAuth::canAct() const {
  if (_completing || _closed) return false;
  // Another dialog above this one (the no-method confirmation, a tip) has the say.
  if (_inputs.close) return true;
  return PexaRouter::isCurrentPage(this, QString::fromLatin1(kPageName));
}

void CreditSelectFirstAuth::setCompleting(bool completing) {
  _completing = completing;
  // While "Done" or "Deny access" runs the dialog takes no pointer input and no focus.
  _body->setAttribute(Qt::WA_TransparentForMouseEvents, completing);
  _body->setEnabled(!completing);
  _disallow->setEnabled(!completing);
  _done->setEnabled(!completing);
}

void CreditSelectFirstAuth::toast(const QString& message) {
  if (_closed) return;
  if (_inputs.toast) {
    _inputs.toast(this, message);
    return;
  }
  PexaToast::showToast(this, message);
}

// Denies access: asks the host to unbind and closes with true when that succeeded. A refusal, or a
// missing handler, leaves the dialog open and usable again; an exception does the same after an
// error toast.
QCoro::Task<> CreditSelectFirstAuth::onClose() {
  if (!canAct()) co_return;
  if (_inputs.tracking) _inputs.tracking->send(u"允许控制本设备_禁止控制本设备"_s, QString());
  setCompleting(true);
  QPointer<CreditSelectFirstAuth> self = this;
  try {
    bool unbound = false;
    if (_inputs.onCompleteUnbind) {
      QCoro::Task<bool> unbinding = _inputs.onCompleteUnbind(this, false);
      unbound = co_await std::move(unbinding);
    }
    if (self && unbound && !self->_closed) self->finish(true);
  } catch (const std::exception& error) {
    VnLogger::error(u"[credit_first_auth] disallow failed: "_s + QString::fromUtf8(error.what()), error);
    if (self) self->toast(l10n().unbindFailed());
  }
  // Runs on success, refusal and failure alike, since otherwise the body and the buttons would
  // stay disabled.
  if (self) self->setCompleting(false);
}

// Asks whether to go on without a verification method. True means go on, false means back to the
// settings, and none means the question ended without an answer. No member is used after the
// awaits, because the dialog may be gone by then.
QCoro::Task<std::optional<bool>> CreditSelectFirstAuth::confirmNoVerification() {
  const bool identifierOn = _draft->identifier();
  if (_inputs.confirmNoVerification) {
    QCoro::Task<std::optional<bool>> asking = _inputs.confirmNoVerification(this, identifierOn);
    const std::optional<bool> answer = co_await std::move(asking);
    co_return answer;
  }
  const AppLocalizations& texts = l10n();
  const QString action = identifierOn ? u"允许控制本设备_仅识别码二次弹窗"_s : u"允许控制本设备_禁止被控二次弹窗"_s;
  // The callbacks hold their own share of the tracking object, so they do not depend on this
  // dialog still being alive.
  std::shared_ptr<CreditAuthTracking> tracking = _inputs.tracking;
  const auto report = [tracking, action](const QString& value) {
    if (tracking) tracking->send(action, value);
  };
  RouterDialog::ModalDialogOptions options;
  options.title = texts.tips();
  options.content = identifierOn ? texts.creditSetupIdentifierOnlyUnbindHint() : texts.creditSetupDisableRemoteUnbindHint();
  options.width = 400;
  options.barrierDismissible = false;
  options.cancelText = texts.creditSetupReturnToSettings();
  options.sureText = texts.confirm();
  options.cancelCallback = [report](QWidget* context) {
    report(u"返回设置"_s);
    PexaRouter::pop(context, false, false);
  };
  options.sureCallback = [report](QWidget* context) {
    report(u"确定"_s);
    PexaRouter::pop(context, false, true);
  };
  // The close button is reported under its own name but answers false, the same as returning to
  // the settings.
  options.closeCallback = [report](QWidget* context) {
    report(u"关闭"_s);
    PexaRouter::pop(context, false, false);
  };
  QCoro::Task<QVariant> showing = RouterDialog::showModalDialog(this, std::move(options));
  const QVariant answer = co_await std::move(showing);
  co_return answer.isValid() ? std::optional<bool>(answer.toBool()) : std::nullopt;
}

// Answers none when any write failed, even if others were stored; otherwise it tells whether a
// verification setting was saved. The handlers may capture the local flag by reference because
// submit calls them before it returns.
std::optional<bool> CreditSelectFirstAuth::submitDraft(bool passwordClearedByUnbind) {
  bool failed = false;
  QPointer<CreditSelectFirstAuth> self = this;
  const bool saved = _draft->submit(
      [self, &failed](const QString&) {
        failed = true;
        if (self) self->toast(l10n().saveFailed());
      },
      passwordClearedByUnbind,
      [this](bool value) {
        if (_inputs.serviceWritable && !_inputs.serviceWritable()) {
          // The throw is how the draft learns of the failure: _save catches it, logs it and calls
          // the failure handler above, which shows the toast. A missing serviceWritable counts as
          // writable.
          throw std::runtime_error("Controlled configuration service is unavailable");
        }
        if (!_inputs.setIdentifier) throw std::runtime_error("HomeViewModel unavailable");
        _inputs.setIdentifier(value);
      });
  if (failed) return std::nullopt;
  return saved;
}

// Finishes along one of three paths: an unfinished password is explained and the dialog stays, no
// method at all needs a confirmation and an unbind, and anything else is submitted. Disabling the
// dialog at the start keeps a second press from running beside the first.
QCoro::Task<> CreditSelectFirstAuth::onDone() {
  if (!canAct()) co_return;
  setCompleting(true);
  QPointer<CreditSelectFirstAuth> self = this;
  try {
    bool submitNow = _draft->hasVerification(_isAuthorized);
    // A password being typed that cannot be kept yet is an unfinished setting, not a choice of no
    // password: the user is told what is wrong with it instead of asked to go on without it.
    if (!submitNow && _draft->access() && !_draft->password().isEmpty()) {
      const AppLocalizations& texts = l10n();
      const std::optional<VisitPasswordError> error = VisitPasswordRule::validate(_draft->password());
      // The first fault found is shown. A password that breaks the rule gets the rule's message, a
      // valid one with an empty confirmation gets the confirmation hint, and two different texts
      // get the mismatch message.
      toast(error ? VisitPasswordErrorMessage::message(*error, texts)
                  : _draft->confirmation().isEmpty() ? texts.creditSetupConfirmPasswordInputHint() : texts.pwdNotMatch());
      setCompleting(false);
      co_return;
    }
    if (!submitNow) {
      QCoro::Task<std::optional<bool>> asking = confirmNoVerification();
      const std::optional<bool> answer = co_await std::move(asking);
      if (!self || self->_closed) co_return;
      // Comparing the optional with true treats no answer like false, so only an explicit
      // confirmation goes on.
      if (answer != true) {
        setCompleting(false);
        co_return;
      }
      // Asked again because a phone authorisation or a configuration change may have arrived while
      // the question was open. With a method now present the unbind is skipped and the draft is
      // submitted as usual.
      submitNow = _draft->hasVerification(_isAuthorized);
      if (!submitNow) {
        bool unbound = false;
        if (_inputs.onCompleteUnbind) {
          QCoro::Task<bool> unbinding = _inputs.onCompleteUnbind(this, _draft->identifier());
          unbound = co_await std::move(unbinding);
        }
        if (!self) co_return;
        if (unbound && !_closed) {
          // True skips the password step, as the unbind has already cleared it; changed system and
          // identification switches are still written. A failed write shows its toast, but the
          // dialog closes all the same.
          submitDraft(true);
          finish(true);
        }
        setCompleting(false);
        co_return;
      }
    }
    const std::optional<bool> submitted = submitDraft(false);
    if (submitted.has_value()) {
      // Authorisation gained or lost during this dialog counts as a change too: opened
      // unauthorised and authorised now gives the success text even when submit saved nothing.
      const bool changed = *submitted || _isAuthorized != _initialAuthorized;
      // Shown before finish, while the dialog is still inside the window the toast attaches to.
      // After a failed write this is skipped and the failure toast stands alone.
      showCreditCompletionToast(this, changed ? l10n().creditSetupVerifySuccess() : l10n().creditSetupVerifyUnchanged(),
                                changed);
    }
    finish(std::nullopt);
  } catch (const std::exception& error) {
    VnLogger::error(u"[credit_first_auth] completion failed: "_s + QString::fromUtf8(error.what()), error);
    if (self) self->toast(l10n().saveFailed());
  }
  if (self) self->setCompleting(false);
}

void CreditSelectFirstAuth::finish(std::optional<bool> result) {
  if (_closed) return;
  closeDialog(this, result);
}

void CreditSelectFirstAuth::closeDialog(QWidget* context, std::optional<bool> result) {
  CreditSelectFirstAuth* dialog = owningDialog(context);
  // A second close, a hidden context or a widget outside the dialog ends here without effect.
  if (dialog == nullptr || dialog->_closed || !context->isVisible()) return;
  if (dialog->_inputs.close) {
    // Marked before the callback runs, so that a close requested from inside it is turned away.
    dialog->_closed = true;
    dialog->_logic.stop();
    dialog->detachController();
    dialog->_inputs.close(dialog, result);
    return;
  }
  // With another page on top, a pop would remove that page instead. _closed is still false here,
  // so a later attempt can succeed.
  if (!PexaRouter::isCurrentPage(dialog, QString::fromLatin1(kPageName))) return;
  dialog->_closed = true;
  dialog->_logic.stop();
  dialog->detachController();
  // No result travels as an invalid QVariant, which the receiver can tell from false.
  PexaRouter::pop(dialog, false, result.has_value() ? QVariant(*result) : QVariant());
}

void CreditSelectFirstAuth::keyPressEvent(QKeyEvent* event) {
  // The dialog ends only through its own buttons.
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
    // Accepting the event keeps it from travelling to a parent that might close the page.
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

// --- CreditFirstAuthDialog

CreditFirstAuthDialog::CreditFirstAuthDialog(CreditFirstAuthInputs inputs, QWidget* parent)
    : QWidget(parent), _config(CreditVerifyConfigLookup::resolveModel()) {
  setObjectName(u"creditFirstAuthDialog"_s);
  // Without a settings model the dialog starts unauthorised and gets no later updates from a
  // configuration.
  const bool authorized = _config ? _config->useAppAuth() : false;
  // Read before the inputs are moved into the dialog on the next line.
  const bool expanded = !inputs.showIdentifier;
  _dialog = new CreditSelectFirstAuth(std::move(inputs), authorized, expanded);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PexaAlertDialog::Options options;
  options.context = this;
  options.showHeader = false;
  options.showFooter = false;
  options.showCloseButton = false;
  options.bodyWidget = _dialog;
  options.bodyPadding = QMargins(0, 0, 0, 0);
  options.padding = QMargins(0, 0, 0, 0);
  options.width = CreditSelectFirstAuth::kWidth;
  const QWidget* window = parent != nullptr ? parent->window() : nullptr;
  const int windowHeight = window != nullptr ? window->height() : 800;
  // A window 800 high allows 767, and one 220 high gives 200 instead of 187. Without a parent 800
  // is assumed. The limit is taken once, at construction.
  options.maxHeight = qMax(200, windowHeight - 33);
  _frame = new PexaAlertDialog(std::move(options));
  // A back request never closes it: the pop scope around the frame answers no.
  layout->addWidget(new PexaPopScope(_frame, [] { return false; }, this));
  // The frame sizes its card from its parts once; the methods card opening asks again.
  _dialog->installEventFilter(this);
  // Keeps the card in step when the switch is changed elsewhere while the dialog is open.
  if (_config) connect(_config.data(), &VNRcConfigModel::changed, this, &CreditFirstAuthDialog::onConfigChanged);
}

CreditFirstAuthDialog::~CreditFirstAuthDialog() {
  if (_config) disconnect(_config.data(), nullptr, this, nullptr);
}

bool CreditFirstAuthDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _dialog && event->type() == QEvent::LayoutRequest && _frame->card() != nullptr) {
    // Posted, not sent, so the frame lays itself out after the inner request has been dealt with;
    // the event queue owns and deletes the event.
    QCoreApplication::postEvent(_frame->card(), new QEvent(QEvent::LayoutRequest));
  }
  return QWidget::eventFilter(watched, event);
}

void CreditFirstAuthDialog::onConfigChanged() {
  // Passes the current value on each signal, whichever setting changed; setAuthorized drops the
  // repeats.
  if (_config && _dialog != nullptr) _dialog->setAuthorized(_config->useAppAuth());
}
