/*
 * Builds the bar that switches the keyboard mode and offers the actions that fit it. The tabs are
 * made once in the constructor, while the buttons at the end are thrown away and rebuilt by
 * buildActions() whenever the mode differs from the one they were built for. A tap writes the new
 * mode to the view model; the bar itself changes when refresh() reads it back. The view model is
 * held weakly, so each use locks it first and copes with its absence.
 */
#include "rd_keyboard_mode_tab_bar_widget.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>

#include "app_localizations.h"
#include "desktop_keyboard_track_constant.h"
#include "kit/kit_animation.h"
#include "l10n.h"
#include "long_press_repeat_controller.h"
#include "rd_backdrop_filter_wrapper_widget.h"
#include "rd_combinations_button_widget.h"
#include "rd_keyboard_bar_button_p.h"
#include "rd_keyboard_panel_look.h"
#include "remote_desktop_pre_set_config.h"
#include "remote_desktop_vm.h"

using namespace Qt::Literals::StringLiterals;
namespace look = rd_keyboard_panel_look;

namespace {

// One tab of the mode pill: its name in white, on white at 0.2 while current; the change eases in
// and out over 200 ms.
class ModeTab final : public QWidget {
 public:
  // The font is set before the minimum width is measured, since the width depends on it: a name 30
  // wide gives a tab of at least 54, 12 free on either side.
  ModeTab(QString text, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), _text(std::move(text)), _onTap(std::move(onTap)),
        _animation(200, vn::kit::KitAnimation::easeInOut(), [this] { update(); }) {
    setFixedHeight(24);
    QFont font = this->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    setFont(font);
    setMinimumWidth(fontMetrics().horizontalAdvance(_text) + 24);
    setCursor(Qt::PointingHandCursor);
  }
  // Without animation the highlight jumps to its end value, which a newly built bar needs to show
  // its current tab at once.
  void setCurrent(bool current, bool animate) {
    if (animate) {
      _animation.animateTo(current ? 1 : 0);
    } else {
      _animation.setValue(current ? 1 : 0);
    }
  }
  double highlight() const { return _animation.value(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The eased progress scales the opacity: halfway, at 0.5, the fill is white at 0.1.
    const double alpha = 0.2 * _animation.curved();
    if (alpha > 0) {
      QPainterPath path;
      path.addRoundedRect(QRectF(rect()), 12, 12);
      painter.fillPath(path, look::whiteAt(alpha));
    }
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, _text);
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    // The tap may lead to the whole bar being rebuilt, so a copy of the callback is called rather
    // than the member.
    const auto tap = _onTap;
    if (tap) tap();
  }

 private:
  QString _text;
  std::function<void()> _onTap;
  vn::kit::KitAnimation _animation;
};

// The pill behind the tabs: black at 0.2 with a white border at 0.2.
class ModePill final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Moved in by half a pixel so that the 1 wide border, centred on the path, lies wholly inside
    // the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter.fillPath(path, look::blackAt(0.2));
    painter.setPen(QPen(look::whiteAt(0.2), 1));
    painter.drawPath(path);
  }
};

}  // namespace

RdKeyboardModeTabBarWidget::RdKeyboardModeTabBarWidget(std::shared_ptr<RemoteDesktopVM> viewModel, bool isPortrait,
                                                       QWidget* parent)
    : QWidget(parent),
      _viewModel(viewModel),
      _isPortrait(isPortrait),
      _backspaceRepeatController(std::make_unique<LongPressRepeatController>(500, 50)) {
  setObjectName(u"rdKeyboardModeTabBar"_s);
  setFixedHeight(kHeight);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  auto* pill = new ModePill();
  pill->setFixedHeight(32);
  auto* tabs = new QHBoxLayout(pill);
  tabs->setContentsMargins(4, 4, 4, 4);
  tabs->setSpacing(0);
  const AppLocalizations& texts = getLocalizations(parent);
  for (KeyboardModeType type : getKeyboardModeTabTypes()) {
    auto* tab = new ModeTab(KeyboardModeTypeExtension::getDisplayText(type, texts), [this, type] { _onTabTapped(type); },
                            pill);
    // section() from 1 drops the text up to the first dot, so "A.b" would name the tab
    // "rdKeyboardTab_b".
    tab->setObjectName(u"rdKeyboardTab_"_s + keyboardModeTypeText(type).section(u'.', 1));
    _tabs.insert(int(type), tab);
    tabs->addWidget(tab);
    tab->setCurrent(viewModel && viewModel->keyboardType == type, false);
  }
  _modeSwitch = new RdBackdropFilterWrapperWidget(pill, {.margin = QMargins(12, 0, 12, 0), .borderRadius = 16,
                                                         .color = look::blackAt(0.2)});
  _modeSwitch->setObjectName(u"rdKeyboardModeSwitch"_s);
  _modeSwitch->setFixedHeight(32);
  row->addWidget(_modeSwitch, 0, Qt::AlignVCenter);
  row->addStretch(1);
  _actions = new QHBoxLayout();
  _actions->setContentsMargins(8, 0, 8, 0);
  _actions->setSpacing(8);
  row->addLayout(_actions);
  // Comes last, as it fills _actions and ends in refresh(), which walks the tabs.
  buildActions();
  // Each time the bar is made (the panel is shown), the first-use hint starts its dismissal.
  if (viewModel) viewModel->dismissFirstUseCustomKeyboardTip();
}

RdKeyboardModeTabBarWidget::~RdKeyboardModeTabBarWidget() { _backspaceRepeatController->cancel(); }

RdKeyboardBarButton* RdKeyboardModeTabBarWidget::deleteButton() const { return _delete; }
RdKeyboardBarButton* RdKeyboardModeTabBarWidget::collapseButton() const { return _collapse; }
RdCombinationsButtonWidget* RdKeyboardModeTabBarWidget::combinationsButton() const { return _combinations; }

QSize RdKeyboardModeTabBarWidget::sizeHint() const { return QSize(QWidget::sizeHint().width(), kHeight); }

void RdKeyboardModeTabBarWidget::buildActions() {
  const auto vm = _viewModel.lock();
  // Without a view model the buttons of the mobile mode are built.
  const KeyboardModeType mode = vm ? vm->keyboardType : KeyboardModeType::mobile;
  // Recorded before the refresh() at the end, which would otherwise find a mismatch and call back
  // into this method without end.
  _actionsBuiltFor = mode;
  while (QLayoutItem* item = _actions->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      // A button's own handler may have led here, so its widget is hidden now and deleted once
      // control is back in the event loop. The QPointer members turn null by themselves at that
      // moment.
      widget->deleteLater();
    }
    // takeAt() hands the layout item over to the caller, and deleting it does not delete its
    // widget.
    delete item;
  }
  // The button whose release would stop the repeat is going away, so a held Backspace is stopped
  // here.
  _backspaceRepeatController->cancel();
  const auto framed = [](QWidget* button, double radius) {
    return new RdBackdropFilterWrapperWidget(button, {.borderRadius = radius, .color = look::blackAt(0.2)});
  };
  if (mode == KeyboardModeType::mobile) {
    _delete = new RdKeyboardBarButton({.size = QSize(44, 32), .radius = 16, .glyph = look::deleteTextGlyph(), .glyphSize = 18});
    _delete->setObjectName(u"rdKeyboardDelete"_s);
    // The repeat callback is kept by the controller, so it checks at each run that the bar still
    // exists and that the session is there and not disposed.
    QPointer<RdKeyboardModeTabBarWidget> self(this);
    _delete->onPointerDown = [this, self] {
      _backspaceRepeatController->start([self] {
        if (!self) return;
        if (const auto viewModel = self->_viewModel.lock(); viewModel && !viewModel->isDisposed) viewModel->sendBackspace();
      });
    };
    _delete->onPointerUp = [this] { _backspaceRepeatController->cancel(); };
    _actions->addWidget(framed(_delete, 16), 0, Qt::AlignVCenter);
  }
  // _isPortrait is fixed for the life of the bar; after a change of orientation the panel makes a
  // new one.
  if (mode == KeyboardModeType::desktop && !_isPortrait) {
    _combinations = new RdCombinationsButtonWidget(vm, [](bool on) {
      sendCustomKeyboardTrackEvent(u"电脑键盘_组合键模式"_s, on ? u"开启"_s : u"关闭"_s);
    });
    _actions->addWidget(_combinations, 0, Qt::AlignVCenter);
  }
  _collapse = new RdKeyboardBarButton({.size = QSize(32, 32), .radius = 16, .glyph = look::collapseGlyph(), .glyphSize = 14});
  _collapse->setObjectName(u"rdKeyboardCollapse"_s);
  _collapse->onTap = [this] {
    if (const auto viewModel = _viewModel.lock()) viewModel->_dismissKeyboard();
  };
  _actions->addWidget(framed(_collapse, 16), 0, Qt::AlignVCenter);
  // Gives the new buttons their current look, such as the first-use fill of the delete button.
  refresh();
}

void RdKeyboardModeTabBarWidget::refresh() {
  const auto vm = _viewModel.lock();
  if (!vm) return;
  if (_actionsBuiltFor != vm->keyboardType) {
    buildActions();
    // buildActions() has already ended in a refresh() for the new mode, so nothing is left to do.
    return;
  }
  for (auto it = _tabs.constBegin(); it != _tabs.constEnd(); ++it) {
    // The cast holds because the constructor puts nothing but ModeTab objects into _tabs; the
    // header knows them as plain widgets since the class is local to this file.
    static_cast<ModeTab*>(it.value())->setCurrent(int(vm->keyboardType) == it.key(), true);
  }
  if (_delete) {
    RdKeyboardBarButton::Look style = _delete->look();
    // An empty fill takes the highlight away again once the first use is over; the rest of the
    // look is kept.
    style.fill = vm->isFirstUseCustomKeyboard ? std::optional<QColor>(QColor::fromRgba(look::kFirstUseDeleteColor))
                                              : std::nullopt;
    _delete->setLook(style);
  }
  if (_combinations) _combinations->refresh();
}

// The locked pointer keeps the view model alive through both setters. They may cause the panel to
// replace this bar, and nothing after them touches a member.
void RdKeyboardModeTabBarWidget::_onTabTapped(KeyboardModeType type) {
  const auto vm = _viewModel.lock();
  if (!vm) return;
  if (!vm->isShowKeyboard) vm->setIsShowKeyboard(true);
  vm->setKeyboardType(type);
  // The event takes the name from l10nZh(), not from the localizations used for the tab labels.
  sendCustomKeyboardTrackEvent(u"键盘"_s, KeyboardModeTypeExtension::getDisplayText(type, l10nZh()));
}
