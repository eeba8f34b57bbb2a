/*
 * Takes the ID and code of another device and starts a remote desktop or file connection to it.
 * Input ends up in the home view model, whose changed notice runs rebuild(); that enables the
 * button and decides which connection types are offered. The button and the input's submit both
 * lead to onConnect(), but the one-second limit and the tracking in onTapConnect() apply to the
 * button alone. The button's width follows the top-level window, which the widget watches through
 * an event filter from its first showing on.
 */
#include "home_fc_control.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "app_main_windows_listener_manager.h"
#include "button/pexa_button.h"
#include "fast_code_utils.h"
#include "fastcode_vicode_input.h"
#include "home_console.h"
#include "home_fc_control_view_model.h"
#include "home_tasks.h"
#include "home_view_model.h"
#include "home_fastcode_view_model.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;
namespace control = ExtensionHomeFcControllViewModel;

namespace {

// From 750 px of window width on, the button takes kWideButton, at 749 px kNarrowButton.
constexpr int kWideWindow = 750;
constexpr int kWideButton = 190;
constexpr int kNarrowButton = 80;

}  // namespace

// The mixin is given a function, not a value, so it gets the type selected at the time it asks.
// Bases are built before members, so the function must not be called before _vm is set.
HomeFcControllWidget::HomeFcControllWidget(HomeViewModel& vm, QWidget* parent)
    : QWidget(parent),
      HomeCommonStateMixin(vm, this, [this] { return getPluginType(); }),
      _vm(&vm) {
  const AppLocalizations& texts = getLocalizations(this);
  const PexaThemeExtension& palette = PexaThemeFunction::theme(this);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);

  _title = new QLabel(texts.homeRemoteControl(), this);
  _title->setObjectName(u"homeFcControlTitle"_s);
  QFont titleFont = _title->font();
  titleFont.setPixelSize(20);
  titleFont.setWeight(QFont::Medium);
  _title->setFont(titleFont);
  QPalette titleColours = _title->palette();
  titleColours.setColor(QPalette::WindowText, palette.text1);
  _title->setPalette(titleColours);
  column->addWidget(_title);

  auto* row = new QHBoxLayout();
  row->setContentsMargins(0, 0, 0, 0);
  // The layout spacing and kGlow add up to 11.
  row->setSpacing(11 - FastcodeVicodeInput::kGlow);
  _input = new FastcodeVicodeInput(vm, this);
  _input->onSubmit = [this](const QString&) {
    vn::home::runDetached(onConnect(), u"[home_fc_control] [onSubmit] "_s);
  };
  row->addWidget(_input);
  PexaButton::Options button;
  button.text = texts.homeConnect();
  button.type = BtnType::primary;
  button.size = BtnSize::middle;
  button.height = 44;
  // A starting value: the window is not known yet, and updateButtonWidth() corrects the width when
  // the widget is shown.
  button.width = kWideButton;
  button.disabled = true;
  button.onTap = [this] { onTapConnect(); };
  _connect = new PexaButton(std::move(button), this);
  _connect->setObjectName(u"homeFcConnect"_s);
  row->addWidget(_connect, 0, Qt::AlignVCenter);
  row->addStretch(1);
  column->addLayout(row);

  // Keeps the place in the column while rebuild() deletes the radio group and puts a new one in.
  _radioHolder = new QWidget(this);
  auto* radioRow = new QHBoxLayout(_radioHolder);
  radioRow->setContentsMargins(0, 0, 0, 0);
  column->addWidget(_radioHolder);
  column->addStretch(1);

  // The listener is not tied to this widget's lifetime, hence the guarded pointer. A message that
  // arrives after the widget is gone gets an empty reply.
  QPointer<HomeFcControllWidget> self(this);
  AppMainWindowsListenerManager& listeners = AppMainWindowsListenerManager::share();
  listeners.addMethodListener(u"clearFastcode"_s, [self](QCborMap message) -> QCoro::Task<QCborValue> {
    if (!self) co_return QCborValue();
    co_return co_await self->handleClearFastcode(std::move(message));
  });

  connect(&vm, &HomeViewModel::changed, this, &HomeFcControllWidget::rebuild);
  rebuild();
}

HomeFcControllWidget::~HomeFcControllWidget() {
  if (_watchedWindow) _watchedWindow->removeEventFilter(this);
}

PluginType HomeFcControllWidget::getPluginType() const {
  return HomeCommonStateMixin::pluginTypeOf(_vm ? _vm->pluginType : QString());
}

QList<RadioOption> HomeFcControllWidget::getRadioOptions(const QString& shownFastcode,
                                                         const QString& ownFastcode) const {
  const AppLocalizations& texts = getLocalizations(this);
  RadioOption desktop;
  desktop.label = texts.homeRemoteDesktop();
  desktop.value = u"desktop"_s;
  RadioOption file;
  file.label = texts.remoteFileComingSoon();
  file.value = u"file"_s;
  // The ID comes as displayed, with spaces: "123 456 789" becomes nine digits. Any length other
  // than 9 or 10 is treated as an unfinished entry and leaves both types on offer; for a complete
  // ID, file access has to be the device's own or confirmed by the service.
  const QString id = QString(shownFastcode).remove(u' ');
  if (id.size() != 9 && id.size() != 10) return {desktop, file};
  if (id == ownFastcode || HomeConnectServices::instance().needShowRemoteFile(id)) return {desktop, file};
  return {desktop};
}

QCoro::Task<QCborValue> HomeFcControllWidget::handleClearFastcode(QCborMap) {
  if (_vm) _vm->resetFcCtrl();
  co_return QCborValue();
}

void HomeFcControllWidget::onTapConnect() {
  if (!_vm) return;
  const bool desktop = _vm->pluginType == u"desktop"_s;
  // Tracked ahead of the time check, so taps that are then turned away are counted too.
  HomeConnectServices::instance().track(desktop ? u"首页_识别码连接_远程桌面_连接"_s : u"首页_识别码连接_远程文件_连接"_s,
                                        _vm->inputViCode.isEmpty() ? u"无验证码"_s : u"有验证码"_s);
  const qint64 now = vn::toolkit::monotonicMs();
  // A refused tap does not move the stored time. With taps at 0, 600 and 1100 ms, the second is
  // refused and the third goes through, being 1100 ms after the first. The clock is monotonic, so
  // a change of the system time has no effect.
  if (_lastConnectTap && now - *_lastConnectTap <= 1000) {
    vn::home::consolePrint(u"[createSubWindow] not clickable"_s);
    return;
  }
  _lastConnectTap = now;
  vn::home::runDetached(onConnect(), u"[home_fc_control] [onConnect] "_s);
}

void HomeFcControllWidget::rebuild() {
  if (!_vm) return;
  PexaButton::Options button = _connect->options();
  // Nine digits in groups of three with two spaces make 11 characters, the shortest entry that
  // enables the button.
  const bool disabled = _vm->inputFastcodeShow.size() < 11;
  if (button.disabled != disabled) {
    button.disabled = disabled;
    _connect->setOptions(std::move(button));
  }
  const QList<RadioOption> options = getRadioOptions(_vm->inputFastcodeShow, HomeConnectServices::instance().ownFastcode());
  QStringList values;
  for (const RadioOption& option : options) values << option.value;
  const QString chosen = _vm->pluginType.isEmpty() ? u"desktop"_s : _vm->pluginType;
  // While the same types are on offer, the existing group is kept and at most its selection moves.
  if (_radio && values == _radioValues) {
    if (_radio->groupValue() != chosen && values.contains(chosen)) {
      const QSignalBlocker quiet(_radio);
      _radio->setValue(chosen);
    }
    return;
  }
  // Reached at the first call or when the offered types change. Those depend on the ID and not on
  // pluginType, so a choice made in the group does not in itself lead to its deletion here.
  delete _radio;
  _radioValues = values;
  const PexaThemeExtension& palette = PexaThemeFunction::theme(this);
  RadioGroup::Options group;
  group.options = options;
  group.initialValue = chosen;
  group.itemMargin = QMargins(0, 0, 24, 0);
  // The colours are copied because the function stored in the group outlives this call.
  const QColor primary = palette.primary;
  const QColor border = palette.border2;
  group.fillColor = [primary, border](vn::kit::KitState state, bool isChosen) {
    return isChosen || state == vn::kit::KitState::hovered ? primary : border;
  };
  QPointer<HomeFcControllWidget> self(this);
  group.onChanged = [self](const QString& value) {
    if (!self || !self->_vm) return;
    const QString type = value.isEmpty() ? u"desktop"_s : value;
    // A value the view model already holds ends here, so it is neither written back nor tracked as
    // a user's choice.
    if (self->_vm->pluginType == type) return;
    control::updatePluginType(*self->_vm, type);
    HomeConnectServices::instance().track(type == u"desktop"_s ? u"首页_识别码连接_远程桌面"_s : u"首页_识别码连接_远程文件"_s,
                                          QString());
  };
  _radio = new RadioGroup(std::move(group), _radioHolder);
  _radio->setObjectName(u"homeFcRadio"_s);
  _radioHolder->layout()->addWidget(_radio);
}

void HomeFcControllWidget::updateButtonWidth() {
  const QWidget* top = window();
  const int width = top && top->width() >= kWideWindow ? kWideButton : kNarrowButton;
  PexaButton::Options button = _connect->options();
  // Resize events come in quick succession while a window is dragged; the options are set again
  // only when the threshold has been crossed.
  if (button.width && qRound(*button.width) == width) return;
  button.width = width;
  _connect->setOptions(std::move(button));
}

bool HomeFcControllWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _watchedWindow && event->type() == QEvent::Resize) updateButtonWidth();
  return QWidget::eventFilter(watched, event);
}

void HomeFcControllWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  QWidget* top = window();
  // The top-level window is reliable only once the widget is shown, and it can differ at a later
  // showing if the widget was moved. The filter then goes from the old window to the new one.
  if (top != _watchedWindow) {
    if (_watchedWindow) _watchedWindow->removeEventFilter(this);
    _watchedWindow = top;
    if (top && top != this) top->installEventFilter(this);
  }
  updateButtonWidth();
}
