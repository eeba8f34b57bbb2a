/*
 * Builds the incoming request window in two stages: a root widget asks the main window for two
 * default rights, then creates the window proper, which owns the view model and the blocks that
 * show it. State flows outward, as the view model emits changed and rebuild() pushes the new
 * values into the requester block and the check boxes. Toggles and answers flow back through
 * callbacks into the view model. The window also listens for a risk update call and for frame
 * resets, both registered under a key made from its own address and removed in the destructor.
 */
#include "ubw_badge_close_widget.h"

#include <QtCore/QCborArray>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "app_localizations.h"
#include "app_sub_window_manger.h"
#include "app_sub_windows_listener_manager.h"
#include "app_window_manager.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "multi_window.h"
#include "ubw_badge_lines.h"
#include "ubw_badge_request_services.h"
#include "ubw_badge_will_connect_model.h"
#include "ubw_badge_will_connect_vm.h"
#include "ubw_reset_frame.h"
#include "ubw_title_bar_badge_widget.h"
#include "ubw_will_connect_badge_widgets.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

UbwBadgeCloseDataWidget::UbwBadgeCloseDataWidget(QCborMap startData, qint64 windowId, QWidget* parent)
    : QWidget(parent), _startData(std::move(startData)), _windowId(windowId) {
  _layout = new QVBoxLayout(this);
  _layout->setContentsMargins(0, 0, 0, 0);
  QPointer<UbwBadgeCloseDataWidget> self(this);
  // The lambda captures nothing and takes the pointer as a parameter: a parameter is kept in the
  // coroutine's frame, while a capture would go with the temporary lambda at the first suspension.
  ubwRunDetached(
      [](QPointer<UbwBadgeCloseDataWidget> root) -> QCoro::Task<> {
        // Both stay on when the call throws or the reply is not an array starting with two
        // booleans. A reply with a single false is ignored as a whole rather than applied in part.
        bool clipboard = true;
        bool file = true;
        try {
          QString method = u"GetRemotePrivacySettings"_s;
          const QCborValue answer = co_await AppWindowManager::share().sendMessageToMain(std::move(method));
          const QCborArray list = answer.toArray();
          if (list.size() >= 2 && list.at(0).isBool() && list.at(1).isBool()) {
            clipboard = list.at(0).toBool();
            file = list.at(1).toBool();
          }
        } catch (...) {
          windowDebugPrint(u"GetRemotePrivacySettings error: "_s + windowErrorText(std::current_exception()));
        }
        // The root may have been destroyed while the main window was answering.
        if (root) root->build(clipboard, file);
      }(self),
      u"[ubw_badge_close_widget] [start] "_s);
}

// Only the first call builds a window; a later one leaves the existing one in place.
void UbwBadgeCloseDataWidget::build(bool syncClipboard, bool fileTransfer) {
  if (_window != nullptr) return;
  _window = new UbwBadgeCloseWidget(_startData, _windowId, syncClipboard, fileTransfer, this);
  _layout->addWidget(_window);
}

UbwBadgeCloseWidget::UbwBadgeCloseWidget(const QCborMap& startData, qint64 windowId, bool syncClipboard,
                                         bool fileTransfer, QWidget* parent)
    : QWidget(parent), _listenerTarget(QString::number(reinterpret_cast<quintptr>(this))) {
  UbwBadgeWillConnectModel model = UbwBadgeWillConnectModel::fromFullJson(startData);
  // The id from the start data gives way to the id this window really has, which the view model
  // later enters in the bottom-right stack.
  model.windowId = QString::number(windowId);
  // Must come before the model is moved into the view model below.
  AppSubWindowManger::share().initData(model, model.windowId);
  _vm = std::make_unique<UBWBadgeWillConnectVM>(std::move(model), windowId, syncClipboard, fileTransfer);
  // Read from the view model, because the local model has been moved from.
  const UbwBadgeWillConnectModel& start = _vm->windowModel();
  // The callbacks below hold this raw pointer; it is valid as long as this widget, which owns the
  // view model.
  UBWBadgeWillConnectVM* vm = _vm.get();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 0, 20, 0);
  layout->setSpacing(0);
  _titleBar = new UbwTitleBarBadgeWidget(
      {.onClose = [vm] { ubwRunDetached(vm->postData(BtnClickEventType::refuse, true), u"postData error: "_s); },
       .onDragStart = ubwWindowDragStart(windowId)},
      this);
  layout->addWidget(_titleBar);

  auto* scroll = new QScrollArea(this);
  _scroll = scroll;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  auto* body = new QWidget;
  body->setObjectName(u"willConnectBody"_s);
  body->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (start.isChangeControl == 1) {
    _handOver = new UbwConnectGroupBadgeRiskWidget(l10n().acceptInviteWillCloseCurrentWindow(), body);
    _handOver->setMinimumHeight(30);
    column->addWidget(_handOver);
  }
  _holder = new UbwWillConnectBadgeHolderWidget(_vm->titleText(), _vm->textHeight(), start.isChangeControl == 1, body);
  column->addWidget(_holder);
  if (start.showsPermissions()) {
    auto* block = new QWidget(body);
    // The 72 here and the 30 of the hand-over notice are the amounts windowHeight() adds for these
    // blocks, so each pair has to change together.
    block->setMinimumHeight(72);
    auto* rights = new QVBoxLayout(block);
    rights->setContentsMargins(0, 8, 0, 8);
    rights->setSpacing(4);
    _rightsCaption = new QLabel(block);
    QFont caption = _rightsCaption->font();
    caption.setPixelSize(14);
    _rightsCaption->setFont(caption);
    rights->addWidget(_rightsCaption);
    _rights = new UbwCheckBoxBadgeWidget({}, block);
    rights->addWidget(_rights);
    column->addWidget(block);
  }
  // The lookup already began in the view model's constructor. A rating known by now is taken here;
  // a later one reaches the row through reloadWithRisk().
  const bool isRisk = _vm->riskModel() && _vm->riskModel()->isRisky();
  _buttons = new UbwWillConnectBadgeBtnWidget(
      isRisk, [vm](BtnClickEventType event) { ubwRunDetached(vm->onClick(event), u"onClick error: "_s); }, body);
  _vm->setButtonRow(_buttons);
  column->addWidget(_buttons);
  column->addStretch(1);
  scroll->setWidget(body);
  layout->addWidget(scroll, 1);

  // Connected only once the blocks exist, since rebuild() uses _holder unchecked. Signals emitted
  // earlier have no receiver, so retranslate() does the first fill.
  connect(_vm.get(), &UBWBadgeWillConnectVM::changed, this, &UbwBadgeCloseWidget::rebuild);
  retranslate();

  QPointer<UbwBadgeCloseWidget> self(this);
  // Sizes and places the window before showing it, so that it does not appear elsewhere first. The
  // first use of the pointer needs no check, as the coroutine runs up to its first suspension
  // inside this constructor; after the await it does.
  ubwRunDetached(
      [](QPointer<UbwBadgeCloseWidget> window, qint64 id) -> QCoro::Task<> {
        co_await window->_vm->updateWindowSize();
        vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance();
        if (!window || host == nullptr) co_return;
        vn::toolkit::WindowController controller(*host, id);
        co_await controller.show();
      }(self, windowId),
      u"[ubw_badge_close_widget] [updateWindowSize] "_s);
  AppSubWindowsListenerManager::share().addMethodListener(
      u"updateBadgeCppRiskInfo"_s, syncWindowMethod([self](const QCborMap&) -> QCborValue {
        if (self) self->_vm->updateRiskInfo();
        return QCborValue(QCborValue::Null);
      }),
      _listenerTarget);
  UbwResetFrame::addListener(
      [self] {
        if (self) self->_vm->resetFrame(self->_vm->windowId(), self->devicePixelRatioF());
      },
      _listenerTarget);
}

// Unregisters both listeners under the key used to add them. The button row is detached because
// the view model is destroyed before the child widgets.
UbwBadgeCloseWidget::~UbwBadgeCloseWidget() {
  AppSubWindowsListenerManager::share().removeMethodListener(u"updateBadgeCppRiskInfo"_s, _listenerTarget);
  UbwResetFrame::removeListener(_listenerTarget);
  _vm->setButtonRow(nullptr);
}

// Copies the view model's state into the blocks. A toggle calls a setter, which emits changed and
// so leads back here; that is how clipboard and file transfer turn off and become disabled along
// with keyboard and mouse.
void UbwBadgeCloseWidget::rebuild() {
  _holder->update(_vm->loadState(), _vm->riskModel(), UbwBadgeRequestServices::instance().textLocaleName());
  if (_rights != nullptr) {
    UBWBadgeWillConnectVM* vm = _vm.get();
    _rights->setOptions({.hasKeyMouse = vm->keyboardMouseOn(),
                         .hasClip = vm->syncClipboardOn(),
                         .hasTranFile = vm->fileTransferOn(),
                         .clipDisabled = !vm->keyboardMouseOn(),
                         .fileDisabled = !vm->keyboardMouseOn(),
                         .onKeyMouseChanged = [vm](bool on) { vm->setKeyboardMouseOn(on); },
                         .onClipChanged = [vm](bool on) { vm->setSyncClipboardOn(on); },
                         .onFileChanged = [vm](bool on) { vm->setFileTransferOn(on); }});
  }
}

// Reads theme colours and texts again, both for the first fill and after a language or palette
// change, and ends in rebuild().
void UbwBadgeCloseWidget::retranslate() {
  // The blocks sit on the window's own ground in both themes.
  QPalette ground = _scroll->viewport()->palette();
  ground.setColor(QPalette::Window, vn::kit::theme(this).bg4);
  _scroll->viewport()->setPalette(ground);
  _scroll->viewport()->setAutoFillBackground(true);
  if (_rightsCaption != nullptr) {
    _rightsCaption->setText(getLocalizations(this).acceptPartyGetPermissions());
    QPalette primary = _rightsCaption->palette();
    primary.setColor(QPalette::WindowText, vn::kit::theme(this).text1);
    _rightsCaption->setPalette(primary);
  }
  rebuild();
}

void UbwBadgeCloseWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The palettes set in retranslate() belong to the viewport and the caption, not to this widget,
  // so they do not trigger this handler again.
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) retranslate();
}

void UbwBadgeCloseWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Covers the 20 px side margins too, which the scroll area leaves free.
  painter.fillRect(rect(), vn::kit::theme(this).bg4);
}
