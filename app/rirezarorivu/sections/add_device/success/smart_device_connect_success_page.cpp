/*
 * Shows the last page of adding a device and the card that follows it. Edits of the name travel
 * from the text controller to the Done action, which is live only while there is text. Done awaits
 * the caller's finish action, and a true answer opens the card through the router. The card's
 * buttons hide the dialog and then call back into the page, which reaches the hardware list and
 * the navigation through SmartAddServices. The page may go away while a task is pending, so the
 * waiting paths hold a QPointer and check it before touching the page.
 */
#include "smart_device_connect_success_page.h"

#include <QtCore/QPointer>
#include <QtGui/QLinearGradient>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "dialog/app_alert_dialog_footer.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icon_data.h"
#include "input/pexa_input.h"
#include "input/text_editing_controller.h"
#include "kit/kit_text.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "mobile_compatible_constraints.h"
#include "pexa_route.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "smart_add_services.h"
#include "smart_add_widgets.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kSuccessGlyph = 0xE720;
constexpr int kClearGlyph = 0xE652;
constexpr QRgb kSuccessGreen = 0xFF00B42A;
constexpr QRgb kActionBlue = 0xFF3773F5;

QWidget* successIcon(QWidget* parent) {
  return new GlyphIcon({.icon = PexaIconData(kSuccessGlyph), .size = 20, .color = QColor(kSuccessGreen)}, parent);
}

// "Done" at the bar's right: a word that runs its action while enabled.
class TextAction final : public QWidget {
 public:
  TextAction(const QString& words, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), _onTap(std::move(onTap)) {
    setObjectName(u"smartDeviceConnectSuccessDone"_s);
    setAccessibleName(words);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(12, 6, 12, 6);
    _text = vn::smart_add::text(words, 14, this, QFont::Normal, Qt::AlignCenter);
    line->addWidget(_text);
    setCursor(Qt::PointingHandCursor);
  }
  void setActive(bool active) {
    _active = active;
    // The inactive colour is read from the theme at the time of this call and handed over as a
    // plain colour.
    _text->setColor(active ? std::optional<QColor>(QColor(kActionBlue)) : std::optional<QColor>(vn::kit::theme(this).text4));
    setCursor(active ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }
  bool isActive() const { return _active; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The action runs on release and only inside the widget, so dragging off the word before
    // letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _active && _onTap) _onTap();
  }

 private:
  std::function<void()> _onTap;
  vn::kit::KitText* _text = nullptr;
  // Inactive until the owner calls setActive; the page does so at the end of its constructor.
  bool _active = false;
};

}  // namespace

ConfigureSuccessDialog::ConfigureSuccessDialog(const QString& image, std::function<void()> onLater,
                                               std::function<void()> onBind, QWidget* parent)
    : QWidget(parent), _image(image) {
  setObjectName(u"configureSuccessDialog"_s);
  setMaximumWidth(kMaxWidth);
  setMinimumWidth(300);
  const AppLocalizations& texts = getLocalizations(parent);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(0);
  auto* head = new QHBoxLayout();
  head->setSpacing(4);
  head->addWidget(successIcon(this));
  head->addWidget(vn::smart_add::text(texts.hardwareNameAlreadySet(), 18, this, QFont::Medium,
                                      Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, 1.4),
                  1);
  column->addLayout(head);
  column->addSpacing(4);
  column->addWidget(vn::smart_add::text(texts.bindDeviceToRemotePowerOn(), 14, this, QFont::Normal,
                                        Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, 1.57));
  column->addSpacing(20);
  // The picture and the two 24 px margins take 330 px, which fits below the card's 354 px maximum.
  auto* picture = new SmartAddPicture(image, QSize(282, 150), this);
  picture->setObjectName(u"configureSuccessPicture"_s);
  column->addWidget(picture, 0, Qt::AlignHCenter);
  column->addSpacing(14);
  _footer = new AppAlertDialogFooter({.cancelText = texts.later(),
                                      .sureText = texts.goBind(),
                                      .cancelCallback = std::move(onLater),
                                      .sureCallback = std::move(onBind),
                                      .bgColor = QColor(Qt::transparent),
                                      .padding = QMargins()},
                                     this);
  column->addWidget(_footer);
}

void ConfigureSuccessDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  card.addRoundedRect(QRectF(rect()), 16, 16);
  painter.fillPath(card, vn::kit::isDark(this) ? QColor(Qt::black) : QColor(Qt::white));
  // A blue tint lies over the solid base: alpha 0x19 is 25 of 255, about 10 % at the top, and it
  // fades to nothing at the bottom. The base must be filled first, as the tint alone would leave
  // the card see-through.
  QLinearGradient glow(QPointF(0, 0), QPointF(0, height()));
  glow.setColorAt(0, QColor::fromRgba(0x193773F5));
  glow.setColorAt(1, QColor::fromRgba(0x003773F5));
  painter.fillPath(card, glow);
}

SmartDeviceConnectSuccessPage::SmartDeviceConnectSuccessPage(const QString& name, const QString& sn, FinishAction onFinish,
                                                             std::optional<QString> image, QWidget* parent)
    : QWidget(parent), _sn(sn), _onFinish(std::move(onFinish)), _image(std::move(image)) {
  setObjectName(u"smartDeviceConnectSuccessPage"_s);
  setAutoFillBackground(true);
  const AppLocalizations& texts = getLocalizations(parent);
  _textController = new TextEditingController(name, this);
  // Set directly and not through setHasName, which uses `_finish`, still null at this point. The
  // button gets the same state at the end of the constructor.
  _hasName = !name.isEmpty();
  // Typing and clearing both arrive here. The text is not trimmed, so a name of one space counts
  // as a name.
  connect(_textController, &TextEditingController::changed, this,
          [this] { setHasName(!_textController->text().isEmpty()); });

  auto* done = new TextAction(
      texts.finish(),
      [this] {
        // The task starts at once and goes on when its handle is dropped, so the tap handler
        // returns without waiting for the finish action.
        QCoro::Task<> finishing = onFinishTap();
        Q_UNUSED(finishing);
      },
      this);
  _finish = done;
  auto* bar = new SmartAddAppBar(QString(), [this] { leave(); }, done, this);
  _back = bar->backButton();

  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 24, 0, 24);
  column->setSpacing(0);
  auto* head = new QHBoxLayout();
  head->setSpacing(4);
  head->addStretch(1);
  head->addWidget(successIcon(body));
  auto* added = vn::smart_add::text(texts.hardwareAddSuccess(), 18, body, QFont::Medium);
  // The text factory has no wrap setting, so the options are given again in full with wrapping
  // off; the title stays on one line beside its icon.
  added->setOptions({.text = texts.hardwareAddSuccess(), .style = {.size = 18, .weight = QFont::Medium}, .wrap = false});
  added->setObjectName(u"smartDeviceConnectSuccessTitle"_s);
  head->addWidget(added);
  head->addStretch(1);
  column->addLayout(head);
  column->addSpacing(12);
  auto* serial = vn::smart_add::text(u"SN:"_s + sn, 18, body, QFont::Medium, Qt::AlignCenter);
  serial->setObjectName(u"smartDeviceConnectSuccessSn"_s);
  column->addWidget(serial);
  column->addSpacing(20);
  auto* caption = vn::smart_add::text(texts.pleaseSetHardwareName(), 12, body, QFont::Normal,
                                      Qt::AlignLeft | Qt::AlignVCenter, &PexaThemeExtension::text2);
  auto* inset = new QVBoxLayout();
  inset->setContentsMargins(16, 0, 16, 0);
  inset->setSpacing(8);
  inset->addWidget(caption);
  auto* clear = new PexaIconButton(
      {.icon = new GlyphIcon({.icon = PexaIconData(kClearGlyph),
                              .size = 16,
                              .themeColor = [](const PexaThemeExtension& colors) { return colors.text4; }}),
       .size = 20,
       .onTap = [this] { onClear(); }});
  clear->setObjectName(u"smartDeviceConnectSuccessClear"_s);
  // The field shares the page's controller, so onClear and the finish action work on the same text
  // the user sees.
  _field = new PexaInput({.suffix = clear,
                          .maxLength = kMaxNameLength,
                          .controller = _textController,
                          .insets = QMarginsF(12, 12, 12, 12),
                          .textAlign = Qt::AlignLeft},
                         body);
  _field->setObjectName(u"smartDeviceConnectSuccessName"_s);
  inset->addWidget(_field);
  column->addLayout(inset);
  column->addStretch(1);

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  page->addWidget(bar);
  page->addWidget(new MobileCompatibleConstraints(body, this), 1);
  // Brings the button in line with the starting name; an empty one leaves Done grey and inert.
  done->setActive(_hasName);
  // Leaving by the system back action refreshes the hardware list too.
  auto* backScope = new PexaPopScope(new QWidget(), [this] {
    _refreshDeviceList();
    // True lets the page go; the dialog's scope further down answers false to stay open.
    return true;
  }, this);
  // The scope is here just for its callback, so it takes no room and stays out of the page layout.
  backScope->setFixedSize(0, 0);
}

SmartDeviceConnectSuccessPage::~SmartDeviceConnectSuccessPage() = default;

void SmartDeviceConnectSuccessPage::setHasName(bool value) {
  _hasName = value;
  // The cast holds because `_finish` is set once, to the TextAction made in the constructor. The
  // header knows it as a QWidget, as the class is local to this file.
  static_cast<TextAction*>(_finish)->setActive(value);
}

// Clearing goes through the controller, whose change signal also turns Done off; nothing else has
// to be reset here.
void SmartDeviceConnectSuccessPage::onClear() { _textController->clear(); }

QCoro::Task<> SmartDeviceConnectSuccessPage::onFinishTap() {
  if (!_hasName || !_onFinish) co_return;
  // The page can be destroyed while the finish action is pending. The pointer is then null, and
  // the coroutine must end without using a member.
  const QPointer<SmartDeviceConnectSuccessPage> shown(this);
  const QString name = _textController->text();
  // Nothing here blocks a second tap during the wait, so two quick taps call the action twice;
  // _showSuccessDialog is what keeps the dialog to one.
  QCoro::Task<bool> finishing = _onFinish(name);
  const bool ok = co_await std::move(finishing);
  if (shown.isNull() || !ok) co_return;
  QCoro::Task<> showing = _showSuccessDialog();
  co_await std::move(showing);
}

QCoro::Task<> SmartDeviceConnectSuccessPage::_showSuccessDialog() {
  if (dialogShowingFlag) co_return;
  // Raised before the first suspension, so a second call that comes in while the dialog is open
  // returns at the check above.
  dialogShowingFlag = true;
  const QPointer<SmartDeviceConnectSuccessPage> shown(this);
  const QString image = _image.value_or(QString::fromLatin1(ConfigureSuccessDialog::kDefaultImage));
  // The builder and its button callbacks capture a guarded pointer and a copy of the image path,
  // never `this`, so they stay valid if the page goes first.
  PexaDialogBuilder builder = [shown, image](QWidget* context) -> QWidget* {
    const QPointer<QWidget> dialogContext(context);
    auto* dialog = new ConfigureSuccessDialog(
        image,
        [shown, dialogContext] {
          // The dialog is told to close before the page starts its own navigation. The two
          // pointers are checked apart, so losing one does not stop the other step.
          if (dialogContext) PexaRouter::hideDialog(dialogContext);
          if (shown) shown->onLate();
        },
        [shown, dialogContext] {
          if (dialogContext) PexaRouter::hideDialog(dialogContext);
          if (shown) shown->onBind();
        },
        context);
    // The system back action cannot close it; its buttons do.
    return new PexaPopScope(dialog, [] { return false; }, context);
  };
  // Taps on the barrier do not close the dialog either. The barrier is black at 138 of 255, about
  // 54 % opaque.
  QCoro::Task<QVariant> showing = RouterDialog::showDialog(
      std::move(builder), this,
      RouterDialog::DialogOptions{.barrierColor = QColor(0, 0, 0, 138), .barrierDismissible = false});
  co_await std::move(showing);
  // The task resolves once the dialog has left; from then on another Done may open it again.
  if (shown) dialogShowingFlag = false;
}

// Goes to the device and leaves the rest to the navigation: no refresh and no closing of pages
// from here.
void SmartDeviceConnectSuccessPage::onBind() {
  QCoro::Task<> going = SmartAddServices::instance().navigateToHardwareDetailBySn(this, _sn);
  Q_UNUSED(going);
}

void SmartDeviceConnectSuccessPage::onLate() {
  SmartAddServices& services = SmartAddServices::instance();
  // The state is read before the pages close. Only a definite false leads to a refresh; true and
  // no value both just return to the first page.
  const std::optional<bool> online = services.isListedDeviceOnline(_sn);
  _closeDevicePages();
  if (online && !*online) _refreshDeviceList();
}

void SmartDeviceConnectSuccessPage::_refreshDeviceList() {
  // The reload is started and not awaited, so callers can close pages straight after. It uses no
  // member of the page.
  QCoro::Task<> loading = SmartAddServices::instance().updateHardwareList();
  Q_UNUSED(loading);
}

void SmartDeviceConnectSuccessPage::_closeDevicePages() { SmartAddServices::instance().popUntilFirst(this); }

// The path of the bar's arrow: the reload is under way before the page is popped, and the pop does
// not wait for it.
void SmartDeviceConnectSuccessPage::leave() {
  _refreshDeviceList();
  SmartAddServices::instance().pop(this);
}
