#include "ubw_badge_add_black.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QUuid>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <exception>
#include <optional>

#include "app_localizations.h"
#include "app_sub_window_manger.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "auto_resize_window_widget.h"
#include "button/pexa_button.h"
#include "checkbox/pexa_checkbox.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "multi_window.h"
#include "right_bottom_window_y_helper.h"
#include "ubw_badge_request_services.h"
#include "ubw_badge_start_values.h"
#include "ubw_title_bar_badge_widget.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QRgb kBoxBorder = 0xFFC9CDD4;


// The options panel: rounded corners on the theme's first fill.
class OptionsPanel final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(path, vn::kit::theme(this).fill1);
  }
};

}  // namespace

UbwBadgeAddBlackModel::UbwBadgeAddBlackModel() : AppWindowBaseModel(true, u"badgeAddBlack"_s, QString(), u"-1"_s, false) {}

UbwBadgeAddBlackModel UbwBadgeAddBlackModel::fromFullJson(const QCborMap& map) {
  UbwBadgeAddBlackModel model;
  model.rootType = ubw_start::text(map, u"rootType"_s);
  model.keyCode = ubw_start::text(map, u"keyCode"_s);
  model.windowId = ubw_start::text(map, u"windowId"_s);
  model.subWindowIsMore = true;
  model.clearBackgroundColor = false;
  model.peerName = ubw_start::text(map, u"peerName"_s);
  model.userId = ubw_start::text(map, u"userId"_s);
  model.clientId = ubw_start::text(map, u"clientId"_s);
  model.osName = ubw_start::text(map, u"osName"_s);
  model.entSubAccount = ubw_start::flag(map.value(u"entSubAccount"_s));
  return model;
}

QCborMap UbwBadgeAddBlackModel::toJsonFullMap() const {
  QCborMap map;
  map.insert(u"subWindowIsMore"_s, subWindowIsMore);
  map.insert(u"rootType"_s, rootType);
  map.insert(u"keyCode"_s, keyCode);
  map.insert(u"windowId"_s, windowId);
  map.insert(u"peerName"_s, peerName);
  map.insert(u"userId"_s, userId);
  map.insert(u"clientId"_s, clientId);
  map.insert(u"osName"_s, osName);
  map.insert(u"entSubAccount"_s, entSubAccount);
  return map;
}

UBWBadgeAddBlackVM::UBWBadgeAddBlackVM(UbwBadgeAddBlackModel model, qint64 windowId, QObject* parent)
    : UbwVmResetFrame(parent), _model(std::move(model)), _windowId(windowId) {}

void UBWBadgeAddBlackVM::setBlockAccountOn(bool on) {
  _blockAccountOn = on;
  Q_EMIT changed();
}

void UBWBadgeAddBlackVM::setBlockDeviceOn(bool on) {
  _blockDeviceOn = on;
  Q_EMIT changed();
}

QCoro::Task<> UBWBadgeAddBlackVM::updateWindowSize(double height) {
  const QPointer<UBWBadgeAddBlackVM> self(this);
  QString signedIn;
  try {
    signedIn = co_await UbwBadgeRequestServices::instance().userId();
  } catch (...) {
    windowDebugPrint(u"getUserId error: "_s + windowErrorText(std::current_exception()));
  }
  if (!self) co_return;
  _isSameAccount = !signedIn.isEmpty() && _model.userId == signedIn;
  if (_isSameAccount) {
    // A requester signed in with this very account can only have the device blacklisted.
    _blockAccountOn = false;
    _checkRows = 1;
    _rowGap = 0;
    // The rows change at once, not only once the window host has placed the window.
    Q_EMIT changed();
  }
  const double whole = std::trunc(height);
  try {
    if (vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance()) {
      vn::toolkit::WindowController window(*host, _windowId);
      co_await window.setResizable(false);
      if (!self) co_return;
      co_await window.setAlignmentPosition(kWidth, whole, vn::toolkit::WindowAlignment::bottomRight, 0, 0,
                                           vn::toolkit::MonitorPlacement::root);
      if (!self) co_return;
      co_await window.setCornerRadius(10);
      if (!self) co_return;
    }
  } catch (...) {
    windowDebugPrint(u"updateWindowSize error:"_s + windowErrorText(std::current_exception()));
  }
  if (!self) co_return;
  Q_EMIT changed();
  RBWindowYModel stack;
  stack.keyCode = _model.keyCode;
  stack.subWindowId = _model.windowId;
  stack.height = height;
  stack.width = kWidth;
  stack.x = 0;
  stack.y = 0;
  stack.isUpdatePosition = true;
  co_await RightBottomWindowYHelper::update(std::move(stack));
}

QCoro::Task<> UBWBadgeAddBlackVM::blockAccountRemote() {
  const QPointer<UBWBadgeAddBlackVM> self(this);
  UbwBadgeRequestServices& services = UbwBadgeRequestServices::instance();
  QString tab = u"user"_s;
  QString value;
  bool ok = false;
  try {
    QString user = _model.userId;
    QString client = _model.clientId;
    if (_blockAccountOn && _blockDeviceOn) {
      value = u"拉黑账号和设备"_s;
      ok = co_await services.blockUserClient(std::move(user), std::move(client));
    } else if (_blockAccountOn) {
      value = u"拉黑账号"_s;
      ok = co_await services.blockUser(std::move(user));
    } else {
      tab = u"client"_s;
      value = u"拉黑设备"_s;
      ok = co_await services.blockClient(std::move(client));
    }
  } catch (...) {
    windowDebugPrint(u"blockAccountRemote error: "_s + windowErrorText(std::current_exception()));
  }
  if (!self) co_return;
  services.sendDataAnalysisEvent(u"系统桌面"_s, u"拉黑弹层_拉黑"_s, value);
  if (ok) {
    try {
      QString show = u"mainWindowShow"_s;
      co_await AppWindowManager::share().sendMessageToMain(std::move(show));
      if (!self) co_return;
      QString jump = u"jumptoBlacklist"_s;
      QCborMap where{{u"tab"_s, tab}};
      co_await AppWindowManager::share().sendMessageToMain(std::move(jump), std::move(where));
      if (!self) co_return;
    } catch (...) {
      windowDebugPrint(u"jumptoBlacklist error: "_s + windowErrorText(std::current_exception()));
      if (!self) co_return;
    }
  }
  co_await closeMyselfWindow();
}

QCoro::Task<> UBWBadgeAddBlackVM::closeMyselfWindow() {
  if (_closing) co_return;
  _closing = true;
  VnLogger::info(u"[ubw_badge_add_black_view_model][closeMyselfWindow] keyCode: "_s + _model.keyCode +
                 u", subWindowId: "_s + _model.windowId);
  QString keyCode = _model.keyCode;
  co_await RightBottomWindowYHelper::deleteWindow(std::move(keyCode));
  co_await AppWindowCreateManager::share().closeWindow();
}

UbwBadgeAddBlackWidget::UbwBadgeAddBlackWidget(const QCborMap& startData, qint64 windowId, QWidget* parent)
    : QWidget(parent), _listenerTarget(u"badgeAddBlack-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
  UbwBadgeAddBlackModel model = UbwBadgeAddBlackModel::fromFullJson(startData);
  model.windowId = QString::number(windowId);
  AppSubWindowManger::share().initData(model, model.windowId);
  _vm = std::make_unique<UBWBadgeAddBlackVM>(std::move(model), windowId);
  _resize = std::make_unique<AutoResizeWindowController>();
  UBWBadgeAddBlackVM* vm = _vm.get();

  auto* content = new QWidget;
  content->setObjectName(u"addBlackContent"_s);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(20, 0, 20, 0);
  column->setSpacing(0);
  _titleBar = new UbwTitleBarBadgeWidget(
      {.onClose = [vm] { ubwRunDetached(vm->closeMyselfWindow(), u"close error: "_s); },
       .onDragStart = ubwWindowDragStart(windowId)},
      content);
  // Fixed, so that the frame's height-for-width measure counts the bar's full 48.
  _titleBar->setFixedHeight(48);
  column->addWidget(_titleBar);
  _hint = new QLabel(content);
  _hint->setObjectName(u"addBlackHint"_s);
  _hint->setWordWrap(true);
  _hint->setMinimumHeight(60);
  _hint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  _hint->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  QFont hintFont = _hint->font();
  hintFont.setPixelSize(16);
  _hint->setFont(hintFont);
  column->addSpacing(8);
  column->addWidget(_hint);
  column->addSpacing(8);

  _panel = new OptionsPanel(content);
  auto* options = new QVBoxLayout(_panel);
  options->setContentsMargins(16, 12, 16, 12);
  options->setSpacing(0);
  options->addStretch(1);
  _account = new PexaCheckbox({}, _panel);
  _account->setObjectName(u"addBlackAccount"_s);
  options->addWidget(_account);
  _gap = new QWidget(_panel);
  options->addWidget(_gap);
  _device = new PexaCheckbox({}, _panel);
  _device->setObjectName(u"addBlackDevice"_s);
  options->addWidget(_device);
  options->addStretch(1);
  column->addWidget(_panel);

  auto* buttons = new QWidget(content);
  buttons->setMinimumHeight(64);
  auto* row = new QHBoxLayout(buttons);
  row->setContentsMargins(0, 16, 0, 16);
  row->setSpacing(8);
  row->addStretch(1);
  _block = new PexaButton({}, buttons);
  _block->setObjectName(u"addBlackBlock"_s);
  row->addWidget(_block);
  _unblock = new PexaButton({}, buttons);
  _unblock->setObjectName(u"addBlackUnblock"_s);
  row->addWidget(_unblock);
  column->addWidget(buttons);
  // Room the frame's box gives beyond the measured height goes below the buttons, never into the
  // hint, so that the window of the measured height shows every block.
  column->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _frame = new AutoResizeWindowWidget(content, _resize.get(), windowId, false, this);
  layout->addWidget(_frame);

  connect(vm, &UBWBadgeAddBlackVM::changed, this, &UbwBadgeAddBlackWidget::rebuild);
  // The reported size itself: asking the frame again from here would report the change again.
  connect(_resize.get(), &AutoResizeWindowController::sizeChanged, this,
          [this](QSizeF size) { ubwRunDetached(sizeUpdate(size.height()), u"updateWindowSize error: "_s); });
  QPointer<UbwBadgeAddBlackWidget> self(this);
  UbwResetFrame::addListener(
      [self] {
        if (self) self->_vm->resetFrame(self->_vm->windowId(), self->devicePixelRatioF());
      },
      _listenerTarget);
  rebuild();
  // The first size update shows the window once it is placed; before the first layout the frame
  // reports its size when it has one.
  if (const std::optional<QSizeF> size = _resize->currentSize()) {
    ubwRunDetached(sizeUpdate(size->height()), u"updateWindowSize error: "_s);
  }
}

QCoro::Task<> UbwBadgeAddBlackWidget::sizeUpdate(double height) {
  const QPointer<UbwBadgeAddBlackWidget> self(this);
  const qint64 windowId = _vm->windowId();
  co_await _vm->updateWindowSize(height);
  if (!self || _shown) co_return;
  _shown = true;
  if (vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance()) {
    vn::toolkit::WindowController controller(*host, windowId);
    co_await controller.show();
  }
}

UbwBadgeAddBlackWidget::~UbwBadgeAddBlackWidget() {
  UbwResetFrame::removeListener(_listenerTarget);
  _resize->dispose();
}

QString UbwBadgeAddBlackWidget::hintText() const { return _hint->text(); }

std::optional<double> UbwBadgeAddBlackWidget::measuredHeight() const {
  const std::optional<QSizeF> size = _frame->measure();
  return size ? std::optional<double>(size->height()) : std::nullopt;
}

void UbwBadgeAddBlackWidget::refreshSize() {
  const std::optional<QSizeF> size = _resize->currentSize();
  if (size) ubwRunDetached(sizeUpdate(size->height()), u"updateWindowSize error: "_s);
}

void UbwBadgeAddBlackWidget::tap(std::function<void()> action) {
  [](QPointer<UbwBadgeAddBlackWidget> self, std::function<void()> run) -> QCoro::Task<> {
    QString prefix = u"[ubw_badge_add_black_widget] [_checkLocalMouseExecute] "_s;
    const bool local = co_await ubwTapIsLocal(std::move(prefix), false);
    if (!self || !local) co_return;
    run();
  }(QPointer<UbwBadgeAddBlackWidget>(this), std::move(action));
}

void UbwBadgeAddBlackWidget::rebuild() {
  const AppLocalizations& texts = getLocalizations(this);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  UBWBadgeAddBlackVM* vm = _vm.get();
  _hint->setText(texts.addBlackHint());
  QPalette primary = _hint->palette();
  primary.setColor(QPalette::WindowText, colors.text1);
  _hint->setPalette(primary);

  // Fixed rather than minimum: the frame measures by height-for-width, which a minimum does not
  // bound, and the rows always fit in it.
  _panel->setFixedHeight(int(22 * vm->checkRows() + vm->rowGap() + 24 + 16));
  _account->setVisible(!vm->isSameAccount());
  _gap->setVisible(!vm->isSameAccount());
  _gap->setFixedHeight(int(vm->rowGap()));
  const auto box = [&](bool value, const QString& text, std::function<void()> onChanged) {
    PexaCheckbox::Options o;
    o.value = value;
    o.text = text;
    o.fontSize = 14;
    o.textColor = colors.text1;
    o.borderColor = QColor::fromRgba(kBoxBorder);
    o.onChanged = std::move(onChanged);
    return o;
  };
  _account->setOptions(box(vm->blockAccountOn(), texts.addBlackAccount(), [this, vm] {
    tap([vm] { vm->setBlockAccountOn(!vm->blockAccountOn()); });
  }));
  _device->setOptions(box(vm->blockDeviceOn(), texts.addBlackRemote(), [this, vm] {
    tap([vm] { vm->setBlockDeviceOn(!vm->blockDeviceOn()); });
  }));

  PexaButton::Options block;
  // The outlined neutral look: a light border, the label in the primary text colour.
  block.type = BtnType::general;
  block.size = BtnSize::middle;
  block.height = 32;
  block.text = texts.block();
  block.color = colors.text1;
  block.disabled = !vm->canBlock();
  block.onTap = [this, vm] { tap([vm] { ubwRunDetached(vm->blockAccountRemote(), u"blockAccountRemote error: "_s); }); };
  _block->setOptions(std::move(block));
  PexaButton::Options unblock;
  unblock.type = BtnType::primary;
  unblock.size = BtnSize::middle;
  unblock.height = 32;
  unblock.text = texts.unblock();
  unblock.textColor = Qt::white;
  unblock.onTap = [this, vm] { tap([vm] { ubwRunDetached(vm->closeMyselfWindow(), u"close error: "_s); }); };
  _unblock->setOptions(std::move(unblock));
}

void UbwBadgeAddBlackWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) rebuild();
}

void UbwBadgeAddBlackWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg4);
}
