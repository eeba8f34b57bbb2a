/*
 * Paints the home page's ID and verification-code panel and keeps it in step with two view models.
 * The constructor builds the child widgets once; clicks, key input and focus changes go to the
 * editor or to the functions of the fc namespace, and a changed notice from either view model
 * brings control back to rebuild(), which works out visibility, texts and colours afresh. The open
 * state of the rule menu lives both in the widget and in the view model's showVicodePopup flag, so
 * openRuleMenu() and closeRuleMenu() have to change the two together. The small classes ahead of
 * the panel draw its dots, arrow and icons by hand.
 */
#include "home_fastcode_widget.h"

#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QClipboard>
#include <QtGui/QFocusEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <functional>

#include "api_manager.h"
#include "app_localizations.h"
#include "client_connect_view_model.h"
#include "home_tasks.h"
#include "home_view_model.h"
#include "input_method_utils.h"
#include "l10n.h"
#include "pexa_router.h"
#include "pexa_router_delegate.h"
#include "router_dialog.h"
#include "shell_events.h"
#include "vn_event_bus.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"

using namespace Qt::Literals::StringLiterals;
namespace fc = HomeFastCodeViewModel;

namespace {

// Sizes in pixels. kGroupGap replaces kDotGap between two groups and is not added to it.
constexpr int kDot = 6;
constexpr int kDotGap = 6;
constexpr int kGroupGap = 14;

// The panel's small line icons, drawn in the secondary text colour (primary on hover), so that
// no font has to carry the shapes.
// A press anywhere outside the open refresh-rule menu and its link closes the menu.
class PressOutsideFilter final : public QObject {
 public:
  // The parent owns the filter. onPress receives the object the press is being delivered to, which
  // need not be a widget.
  PressOutsideFilter(QObject* parent, std::function<void(QObject*)> onPress)
      : QObject(parent), _onPress(std::move(onPress)) {}

 protected:
  // The base class returns false, so the press still reaches its target after onPress has run.
  // When a widget ignores a press, Qt offers it to the parent widget, and onPress is called again
  // with that parent.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) _onPress(watched);
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(QObject*)> _onPress;
};

// paintEvent() replaces the whole drawing of QToolButton, so no style frame, icon or text appears.
// A shape name that paintEvent() does not list leaves the button blank.
class PanelIcon final : public QToolButton {
 public:
  PanelIcon(QString shape, QWidget* parent) : QToolButton(parent), _shape(std::move(shape)) {
    // Auto-raise makes the button repaint as the pointer enters and leaves, which the hover colour
    // in paintEvent() depends on.
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(24, 24);
  }
  void setShape(const QString& shape) {
    _shape = shape;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const PexaThemeExtension& palette = PexaThemeFunction::theme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(underMouse() ? palette.primary : palette.text2, 1.6));
    painter.setBrush(Qt::NoBrush);
    // The 24 px button less 5 px on each side leaves a 14 px square, and every shape is laid out
    // from its corners. The two sheets of "copy", for instance, are 10 px squares shifted against
    // each other by 4 px.
    const QRectF box = QRectF(rect()).adjusted(5, 5, -5, -5);
    if (_shape == u"copy"_s) {
      painter.drawRoundedRect(box.adjusted(4, 0, 0, -4), 2, 2);
      painter.drawRoundedRect(box.adjusted(0, 4, -4, 0), 2, 2);
    } else if (_shape == u"eye"_s || _shape == u"eyeOff"_s) {
      painter.drawEllipse(box.adjusted(0, 3, 0, -3));
      painter.drawEllipse(box.center(), 2.2, 2.2);
      // The struck-out eye is the open eye with one diagonal added, so the two shapes do not jump
      // when setShape() swaps them.
      if (_shape == u"eyeOff"_s) painter.drawLine(box.topRight(), box.bottomLeft());
    } else if (_shape == u"edit"_s) {
      // One slanted stroke for the pen, then two 4 px strokes that meet in the lower left corner
      // as its tip.
      painter.drawLine(box.bottomLeft() + QPointF(1, -1), box.topRight() + QPointF(-1, 1));
      painter.drawLine(box.bottomLeft() + QPointF(0, 0), box.bottomLeft() + QPointF(4, 0));
      painter.drawLine(box.bottomLeft() + QPointF(0, 0), box.bottomLeft() + QPointF(0, -4));
    } else if (_shape == u"close"_s) {
      painter.drawLine(box.topLeft(), box.bottomRight());
      painter.drawLine(box.topRight(), box.bottomLeft());
    }
  }

 private:
  QString _shape;
};

// The returned object is a PanelIcon behind a QToolButton pointer; rebuild() relies on that when
// it casts the eye icon back to change its shape.
QToolButton* iconButton(const QString& shape, const QString& name, QWidget* parent) {
  auto* button = new PanelIcon(shape, parent);
  button->setObjectName(name);
  return button;
}

QFont largeFont(const QWidget* widget) {
  QFont font = widget->font();
  font.setPixelSize(24);
  font.setWeight(QFont::DemiBold);
  return font;
}

}  // namespace

FastcodeDotsWidget::FastcodeDotsWidget(int count, int spaceNum, QWidget* parent)
    : QWidget(parent), _count(count), _spaceNum(spaceNum) {
  // Number of wide gaps. Nine dots in threes give (9 - 1) / 3 = 2, so the last dot is not followed
  // by a gap; the test for zero keeps ungrouped rows away from a division by zero.
  const int groups = _spaceNum > 0 ? (_count - 1) / _spaceNum : 0;
  // Nine dots in threes take 9 * 6 + 6 * 6 + 2 * 14 = 118 px, six ungrouped dots 6 * 6 + 5 * 6 =
  // 66 px. paintEvent() has to step by the same gaps, or the last dots are cut off or leave a
  // space.
  setFixedSize(_count * kDot + (_count - 1 - groups) * kDotGap + groups * kGroupGap, 32);
}

void FastcodeDotsWidget::setWeak(bool weak) {
  _weak = weak;
  update();
}

void FastcodeDotsWidget::paintEvent(QPaintEvent*) {
  const PexaThemeExtension& palette = PexaThemeFunction::theme(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(_weak ? palette.fill4 : palette.text1);
  int x = 0;
  for (int i = 0; i < _count; ++i) {
    // The gap goes in front of a dot, and the first has none. With groups of three, the dots at
    // index 3 and 6 get the wide gap, so the row starts at 0, 12, 24, 44, 56, 68, 88, 100 and 112.
    if (i > 0) x += (_spaceNum > 0 && i % _spaceNum == 0) ? kGroupGap : kDotGap;
    painter.drawEllipse(QRectF(x, (height() - kDot) / 2.0, kDot, kDot));
    x += kDot;
  }
}

FastcodeRuleArrow::FastcodeRuleArrow(QWidget* parent) : QWidget(parent), _turn(new QVariantAnimation(this)) {
  setFixedSize(16, 16);
  setCursor(Qt::PointingHandCursor);
  _turn->setDuration(kTurnMs);
  _turn->setEasingCurve(QEasingCurve::InOutCubic);
  connect(_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    _angle = value.toReal();
    update();
  });
}

// rebuild() calls this at each notice, mostly with an unchanged state; without the early return, a
// notice during the turn would start the animation over.
void FastcodeRuleArrow::turnTo(bool open) {
  if (open == _open) return;
  _open = open;
  _turn->stop();
  // Starting from the current angle avoids a jump when the direction changes midway: closed again
  // at 90 degrees, the arrow runs from 90 back to 0, still over the full duration.
  _turn->setStartValue(_angle);
  _turn->setEndValue(open ? 180.0 : 0.0);
  _turn->start();
}

void FastcodeRuleArrow::paintEvent(QPaintEvent*) {
  const PexaThemeExtension& palette = PexaThemeFunction::theme(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(palette.text2, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The origin moves to the centre before the rotation, so the arrow turns in place. At 180
  // degrees its tip, 2 px below the centre, lies 2 px above it.
  painter.translate(width() / 2.0, height() / 2.0);
  painter.rotate(_angle);
  painter.drawPolyline(QPolygonF({QPointF(-4, -2), QPointF(0, 2), QPointF(4, -2)}));
}

void FastcodeRuleArrow::mousePressEvent(QMouseEvent* event) {
  // Taken here: passed on to the panel, the press would count as one outside the opened menu.
  event->accept();
  Q_EMIT clicked();
}

// The editor is built on the same home view model that the panel reads. Both view models are held
// through QPointer, since the panel does not own them and later checks whether they still exist.
HomeFastcodeWidget::HomeFastcodeWidget(HomeViewModel& home, ClientConnectViewModel& connectVm, QWidget* parent)
    : QWidget(parent), _home(&home), _connect(&connectVm), _editor(std::make_unique<HomeFastcodeEditor>(home)) {
  const AppLocalizations& texts = getLocalizations(this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 16, 16, 16);
  row->setSpacing(48);

  // The ID column.
  auto* idColumn = new QVBoxLayout;
  idColumn->setSpacing(8);
  _idCaption = new QLabel(texts.homeFastcode(), this);
  idColumn->addWidget(_idCaption);
  auto* idLine = new QHBoxLayout;
  _idText = new QLabel(this);
  _idText->setFont(largeFont(this));
  // Nine dots in groups of three stand in for the ID; rebuild() shows either these or the text,
  // not both.
  _idDots = new FastcodeDotsWidget(9, 3, this);
  _idCopy = iconButton(u"copy"_s, u"idCopy"_s, this);
  _idCopy->setToolTip(texts.copy());
  idLine->addWidget(_idText);
  idLine->addWidget(_idDots);
  idLine->addWidget(_idCopy);
  idLine->addStretch(1);
  idColumn->addLayout(idLine);
  idColumn->addStretch(1);
  row->addLayout(idColumn);

  // The code column.
  auto* codeColumn = new QVBoxLayout;
  codeColumn->setSpacing(8);
  _ruleLink = new QPushButton(this);
  _ruleLink->setObjectName(u"ruleLink"_s);
  _ruleLink->setFlat(true);
  _ruleLink->setCursor(Qt::PointingHandCursor);
  _ruleArrow = new FastcodeRuleArrow(this);
  _ruleArrow->setObjectName(u"ruleArrow"_s);
  auto* ruleLine = new QHBoxLayout;
  ruleLine->setSpacing(2);
  ruleLine->addWidget(_ruleLink);
  ruleLine->addWidget(_ruleArrow);
  ruleLine->addStretch(1);
  codeColumn->addLayout(ruleLine);
  auto* codeLine = new QHBoxLayout;
  _codeText = new QLabel(this);
  _codeText->setFont(largeFont(this));
  _codeDots = new FastcodeDotsWidget(6, 0, this);
  _eye = iconButton(u"eye"_s, u"eye"_s, this);
  _codeCopy = iconButton(u"copy"_s, u"codeCopy"_s, this);
  _codeCopy->setToolTip(texts.copy());
  _edit = iconButton(u"edit"_s, u"edit"_s, this);
  _edit->setToolTip(texts.homeEditVicode());
  for (QWidget* w : std::initializer_list<QWidget*>{_codeText, _codeDots, _eye, _codeCopy, _edit}) codeLine->addWidget(w);
  codeLine->addStretch(1);
  codeColumn->addLayout(codeLine);

  _editRow = new QWidget(this);
  auto* editLine = new QHBoxLayout(_editRow);
  editLine->setContentsMargins(0, 0, 0, 0);
  _input = new QLineEdit(_editRow);
  _input->setObjectName(u"codeInput"_s);
  _input->setFixedWidth(180);
  _input->setMaxLength(8);
  // Limits which characters can be typed; a space is not among them. The pattern also matches an
  // empty text, so the field can be cleared, and Return in an empty field still emits
  // returnPressed. Whether a code is long or strong enough is not decided here but shown through
  // the error line.
  _input->setValidator(new QRegularExpressionValidator(
      QRegularExpression(u"[A-Za-z0-9_!#$%^&*(),.?:{}|<>=+/;~\\[\\]\\-@\\\\\"`]*"_s), _input));
  _input->installEventFilter(this);
  _close = iconButton(u"close"_s, u"close"_s, _editRow);
  editLine->addWidget(_input);
  editLine->addWidget(_close);
  editLine->addStretch(1);
  codeColumn->addWidget(_editRow);

  _errorRow = new QWidget(this);
  auto* errorLine = new QHBoxLayout(_errorRow);
  errorLine->setContentsMargins(0, 0, 0, 0);
  _errorText = new QLabel(_errorRow);
  _errorText->setObjectName(u"errorText"_s);
  _errorText->setWordWrap(true);
  _generate = new QPushButton(texts.homeVicodeGenerate(), _errorRow);
  _generate->setObjectName(u"generate"_s);
  _generate->setFlat(true);
  _generate->setCursor(Qt::PointingHandCursor);
  errorLine->addWidget(_errorText, 1);
  errorLine->addWidget(_generate);
  codeColumn->addWidget(_errorRow);
  codeColumn->addStretch(1);
  row->addLayout(codeColumn, 1);

  // Starts as a child of the panel and moves to the window when openRuleMenu() first runs.
  _ruleMenu = new QFrame(this);
  _ruleMenu->setObjectName(u"ruleMenu"_s);
  // A plain frame paints no background of its own, and the page would show through the menu.
  // openRuleMenu() sets the colour that is filled in here.
  _ruleMenu->setAutoFillBackground(true);
  auto* ruleList = new QVBoxLayout(_ruleMenu);
  ruleList->setContentsMargins(4, 4, 4, 4);
  ruleList->setSpacing(0);
  for (const ViCodeTypeModel& item : ViCodeTypeModel::items()) {
    auto* entry = new QPushButton(item.title(texts), _ruleMenu);
    entry->setFlat(true);
    entry->setCursor(Qt::PointingHandCursor);
    ruleList->addWidget(entry);
    _ruleItems << entry;
    // The rule is copied into the handler because item is a reference that ends with the loop
    // step. When chooseRule() returns false, this handler leaves the menu open.
    connect(entry, &QPushButton::clicked, this, [this, rule = item.rule] {
      if (_editor->chooseRule(rule)) _ruleMenu->hide();
    });
  }
  _ruleMenu->hide();
  // Its own object: an application-wide filter also sees the input's events, so the panel's own
  // filter on the input would take each focus change of the input twice.
  qApp->installEventFilter(new PressOutsideFilter(this, [this](QObject* watched) {
    // Qt hands a press to the native window object before the widget under it. That object is not
    // a QWidget, so the cast gives null and the press is counted once the widget itself gets it.
    auto* target = qobject_cast<QWidget*>(watched);
    // Presses in other windows do not count, and the entries inside the menu must stay up to
    // receive their click. The link is left out because its own click follows on release: closing
    // the menu on the press would make that click open it again.
    if (target && _ruleMenu->isVisible() && target->window() == window() && target != _ruleMenu &&
        !_ruleMenu->isAncestorOf(target) && target != _ruleLink) {
      closeRuleMenu();
    }
  }));
  _editMenu = new QMenu(this);
  _editMenu->setObjectName(u"editMenu"_s);
  _editMenu->setFixedWidth(120);
  for (const ViCodeUpdateTypeModel& item : ViCodeUpdateTypeModel::items()) {
    QAction* action = _editMenu->addAction(item.title(texts));
    connect(action, &QAction::triggered, this, [this, type = item.type] { _editor->chooseEditItem(type); });
  }

  // Ends the hold that openEditMenu() puts on the reveal. Tied to the menu's hiding, it runs
  // however the menu closes: by an item, by Escape, by a press elsewhere or through closeEditMenu.
  connect(_editMenu, &QMenu::aboutToHide, this, [this] { _editor->releaseShowCode(); });
  // The editor reaches the panel's widgets through these three callbacks. They capture this
  // without a guard, which holds because the panel owns the editor.
  _editor->focusInput = [this] { _input->setFocus(Qt::OtherFocusReason); };
  _editor->closeEditMenu = [this] { _editMenu->hide(); };
  _editor->showLoginGuide = [this] { showLoginGuide(); };

  const auto toggleRuleMenu = [this] {
    if (_home->showVicodePopup) {
      closeRuleMenu();
    } else {
      openRuleMenu();
    }
  };
  connect(_ruleLink, &QPushButton::clicked, this, toggleRuleMenu);
  connect(_ruleArrow, &FastcodeRuleArrow::clicked, this, [this, toggleRuleMenu] {
    // The arrow is a widget of its own and is not disabled along with the link, so the link's
    // state is asked for here.
    if (_ruleLink->isEnabled()) toggleRuleMenu();
  });
  connect(_idCopy, &QToolButton::clicked, this, &HomeFastcodeWidget::copyFastcode);
  connect(_eye, &QToolButton::clicked, this, [this] { _editor->toggleShowCode(); });
  connect(_codeCopy, &QToolButton::clicked, this, [this] {
    QGuiApplication::clipboard()->setText(_home->viCode);
    HomeFastcodeServices::instance().track(fc::kTrackPrefix + u"复制验证码"_s, QString());
    HomeFastcodeServices::instance().toastTop(getLocalizations(this).copied());
  });
  connect(_edit, &QToolButton::clicked, this, &HomeFastcodeWidget::openEditMenu);
  connect(_close, &QToolButton::clicked, this, [this] { _editor->onClose(); });
  connect(_generate, &QPushButton::clicked, this, [this] {
    // onGenerateLink() is a coroutine and a click handler cannot await it, so it is run detached,
    // with a prefix naming the place.
    vn::home::runDetached(_editor->onGenerateLink(), u"[home_fastcode] [generate] "_s);
  });
  // textEdited reports the user's typing but not setText(), so the text that rebuild() writes into
  // the field does not come back as an edit.
  connect(_input, &QLineEdit::textEdited, this, [this](const QString& text) { _editor->onChanged(text); });
  connect(_input, &QLineEdit::returnPressed, this, [this] {
    vn::home::runDetached(_editor->onSubmitted(_input->text()), u"[home_fastcode] [submit] "_s);
  });

  // After the first frame, the code and this device's sign-in information, when the link is up.
  QTimer::singleShot(0, this, [this] {
    // By the time the event loop gets here, the view model may have been destroyed or the
    // connection may not be up; in both cases nothing is requested.
    if (!_home || !HomeFastcodeServices::instance().rpcConnected()) return;
    // The view model is passed as a parameter, not captured: a coroutine copies its parameters
    // into its own frame, while the captures of this temporary lambda would be gone after the
    // first suspension. The pointer is tested again after the wait, as the model can be destroyed
    // meanwhile.
    vn::home::runDetached(
        [](QPointer<HomeViewModel> vm) -> QCoro::Task<> {
          if (!vm) co_return;
          co_await fc::getVerificationCode(*vm);
          if (!vm) co_return;
          co_await fc::getLoginInfo(*vm);
        }(_home),
        u"[home_fastcode] [initState] "_s);
  });

  // Leaving the home page takes the focus from the code input, which then settles as on a blur.
  PexaRouterDelegate::registerPopRouteCallback(
      u"/home"_s, this, [self = QPointer<HomeFastcodeWidget>(this)](const PexaNavigatorKeyPtr&, const QVariant&) {
        if (self && self->_input->hasFocus()) self->_input->clearFocus();
      });
  NavigationViewModel::addListener(this);
  // Both notices lead to the same full rebuild, so no handler has to know which value has changed.
  connect(&home, &HomeViewModel::changed, this, &HomeFastcodeWidget::rebuild);
  connect(&connectVm, &ClientConnectViewModel::changed, this, &HomeFastcodeWidget::rebuild);
  // The labels are still empty and every row is still visible; this first call puts the panel into
  // its real state.
  rebuild();
}

HomeFastcodeWidget::~HomeFastcodeWidget() {
  // The route and the this pointer must be the same pair the constructor registered.
  PexaRouterDelegate::removePopRouteCallback(u"/home"_s, this);
  // A panel removed while its input has the focus gives the previous input method back.
  if (_englishInput) InputMethodUtils::changeFocus(false);
  // A menu that has been opened belongs to the window and would outlive the panel, along with
  // handlers that point to it. One that was never opened is still a child and is deleted with the
  // panel.
  if (_ruleMenu && _ruleMenu->parentWidget() != this) delete _ruleMenu;
}

// A connect view model that no longer exists does not count as a failed link.
bool HomeFastcodeWidget::linkFailed() const { return _connect && _connect->rpcStatus == RpcConnectStatus::failed; }

bool HomeFastcodeWidget::eventFilter(QObject* watched, QEvent* event) {
  // A focus that comes back with the window's activation does not switch again.
  if (watched == _input && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
      _englishInput != (event->type() == QEvent::FocusIn)) {
    // The flag remembers which way the input method was last switched. A FocusIn while it is
    // already true is skipped, so changeFocus() is called once for each real change.
    _englishInput = event->type() == QEvent::FocusIn;
    InputMethodUtils::changeFocus(_englishInput);
  }
  // Leaving the field settles the edit, and so does the window losing activation, since Qt sends
  // FocusOut for both. Outside editing, a lost focus has nothing to settle.
  if (watched == _input && event->type() == QEvent::FocusOut && _home && _home->isEditVIcode) {
    // onBlur() takes no text, so the editor is given the field's current content first.
    _editor->inputText = _input->text();
    _editor->onBlur();
  }
  return QWidget::eventFilter(watched, event);
}

void HomeFastcodeWidget::openRuleMenu() {
  // rebuild() turns the arrow by this flag, not by the visibility of the menu.
  fc::setShowVicodePopup(*_home, true);
  const PexaThemeExtension& palette = PexaThemeFunction::theme(this);
  QPalette menuPalette = _ruleMenu->palette();
  menuPalette.setColor(QPalette::Window, palette.bg4);
  menuPalette.setColor(QPalette::ButtonText, palette.text1);
  _ruleMenu->setPalette(menuPalette);
  const QString entryStyle = u"QPushButton { text-align: left; padding: 6px 12px; border: none; color: %1; }"_s.arg(
      palette.text1.name(QColor::HexArgb));
  for (QPushButton* entry : _ruleItems) entry->setStyleSheet(entryStyle);
  // Above the page, not clipped by the panel.
  if (_ruleMenu->parentWidget() != window()) _ruleMenu->setParent(window());
  // Changing the parent hides a widget, so show() has to come after it. The size is worked out
  // before the menu is placed, as the styles just set change the entries' padding.
  _ruleMenu->adjustSize();
  // The menu is now a child of the window, so the link's position has to be in window coordinates.
  // It opens 4 px below the link's lower edge.
  _ruleMenu->move(_ruleLink->mapTo(window(), QPoint(0, _ruleLink->height() + 4)));
  _ruleMenu->raise();
  _ruleMenu->show();
}

void HomeFastcodeWidget::callbackMainNavigatioChange(DestinationHandlerType) { closeRuleMenu(); }

void HomeFastcodeWidget::closeRuleMenu() {
  // Can be called with the menu already closed, as navigation and the sign-in guide do. The flag
  // is written only if it is set, which spares the view model a needless change.
  _ruleMenu->hide();
  if (_home && _home->showVicodePopup) fc::setShowVicodePopup(*_home, false);
}

void HomeFastcodeWidget::openEditMenu() {
  // The page's own colours, taken at each opening so the menu follows the look of the moment.
  const PexaThemeExtension& palette = PexaThemeFunction::theme(this);
  // HexArgb writes the alpha value as well; the plain colour name would drop it and turn
  // translucent theme colours opaque.
  _editMenu->setStyleSheet(
      u"QMenu { background: %1; border: 1px solid %2; border-radius: 6px; padding: 4px; }"
      "QMenu::item { color: %3; padding: 6px 12px; border-radius: 4px; }"
      "QMenu::item:selected { background: %4; color: %3; }"_s.arg(palette.bg4.name(QColor::HexArgb),
                                                                   palette.border2.name(QColor::HexArgb),
                                                                   palette.text1.name(QColor::HexArgb),
                                                                   palette.fill2.name(QColor::HexArgb)));
  // The reveal does not end under the pointer: it runs again once the menu has closed.
  _editor->holdShowCode();
  // popup() returns at once, so whatever follows a choice happens in the handlers connected in the
  // constructor.
  _editMenu->popup(_edit->mapToGlobal(QPoint(0, _edit->height())));
}

void HomeFastcodeWidget::copyFastcode() {
  const AppLocalizations& texts = getLocalizations(this);
  const QString id = fc::fastcode();
  // The last of the three copied lines depends on the region; the first carries the ID as
  // fc::fastcode() returns it, not the form prepared for display.
  const QString download = ApiManager::isOverseas() ? texts.homeMyFastcodeCopy3Overseas() : texts.homeMyFastcodeCopy3();
  QGuiApplication::clipboard()->setText(texts.homeMyFastcodeCopy(id) + u'\n' + texts.homeMyFastcodeCopy2() + u'\n' + download);
  HomeFastcodeServices::instance().toastTop(texts.copied());
  HomeFastcodeServices::instance().track(fc::kTrackPrefix + u"复制识别码"_s, QString());
}

void HomeFastcodeWidget::loginGuideChoice(bool login) {
  VNEventBus::publish(LoginRequestEvent(this, login ? LoginMode::login : LoginMode::register_));
  HomeFastcodeServices::instance().track(fc::kTrackPrefix + u"未登录时显示长期验证码"_s,
                                         login ? u"账号登录"_s : u"免费注册"_s);
}

void HomeFastcodeWidget::showLoginGuide() {
  if (loginGuideOverride) {
    loginGuideOverride();
    return;
  }
  // The rule menu lies on the window above the router's pages, so left open it would be drawn
  // over the guide and take clicks meant for it: it closes as the guide opens.
  closeRuleMenu();
  // The router's standard alert over the root page, as the app's other sign-in guides: a dialog of
  // our own shown outside the router's stack is never painted.
  const AppLocalizations& texts = getLocalizations(this);
  // The dialog can still be open when the panel is gone, so its buttons go through a guarded
  // pointer: the dialog closes all the same, and the choice is dropped.
  QPointer<HomeFastcodeWidget> self(this);
  RouterDialog::ModalDialogOptions options;
  options.title = texts.homeViewVicode();
  options.content = texts.homeLoginForVicodeNoChange();
  options.cancelText = texts.homeFreeRegister();
  options.sureText = texts.homeAccountLogin();
  // Makes the handler for one button. The dialog is popped before the choice is published, so it
  // has left the router's stack when the sign-in request goes out.
  const auto choose = [self](bool login) {
    return [self, login](QWidget* dialogContext) {
      PexaRouter::pop(dialogContext);
      if (self) self->loginGuideChoice(login);
    };
  };
  options.sureCallback = choose(true);
  options.cancelCallback = choose(false);
  // Closing the dialog without a choice publishes no request and tracks nothing.
  options.closeCallback = [](QWidget* dialogContext) { PexaRouter::pop(dialogContext); };
  vn::home::runDetached(
      [](QPointer<QWidget> where, RouterDialog::ModalDialogOptions dialog) -> QCoro::Task<> {
        if (where) co_await RouterDialog::showModalDialog(where.data(), std::move(dialog));
      }(QPointer<QWidget>(this), std::move(options)),
      u"[home_fastcode] [showLoginGuide] "_s);
}

// Safe to repeat at any notice: it reads the current state and sets every widget from it, without
// relying on what an earlier call left behind.
void HomeFastcodeWidget::rebuild() {
  if (!_home) return;
  const AppLocalizations& texts = getLocalizations(this);
  const PexaThemeExtension& palette = PexaThemeFunction::theme(this);
  const bool assist = _home->enableAssistance();
  const bool failed = linkFailed();
  const QString id = fc::fastcode();
  const bool idKnown = id != fc::kNoFastcode;
  const bool live = assist && !failed;

  const bool showId = live && idKnown;
  _idText->setVisible(showId);
  _idText->setText(fc::showFastcode(id));
  _idDots->setVisible(!showId);
  _idDots->setWeak(!showId);
  _idCopy->setVisible(live && idKnown && !id.isEmpty());

  // A failed link does not disable the rule link, unlike the ID and the code, which need live.
  _ruleLink->setEnabled(assist && idKnown);
  _ruleLink->setText(fc::showVicodeType());
  _ruleArrow->setVisible(_ruleLink->isEnabled());
  _ruleArrow->turnTo(_home->showVicodePopup);

  // Editing does not depend on the link, so an open input stays when the connection fails, while
  // viewing ends. With assistance off both are false and the dots are shown.
  const bool editing = assist && _home->isEditVIcode;
  const bool viewing = live && !_home->isEditVIcode;
  const bool success = _connect && _connect->rpcStatus == RpcConnectStatus::success;
  _codeText->setVisible(viewing && _home->isShowVICode);
  _codeText->setText(_home->viCode);
  // The dots fill in whenever neither the input nor the readable code is there. In view mode with
  // isShowVICode false, for example, the text is hidden and the dots stand in its place.
  _codeDots->setVisible(!editing && !(viewing && _home->isShowVICode));
  _codeDots->setWeak(!(!idKnown && assist && failed));
  // Viewing requires that the link has not failed, the icons that it has succeeded. While a
  // connection is still being made, the code or its dots are therefore shown without icons.
  _eye->setVisible(viewing && success);
  static_cast<PanelIcon*>(_eye)->setShape(_home->isShowVICode ? u"eyeOff"_s : u"eye"_s);
  _eye->setToolTip(_home->isShowVICode ? texts.homeHideVicode() : texts.homeViewVicode());
  _codeCopy->setVisible(viewing && success && _home->isShowVICode);
  _edit->setVisible(viewing && success && _home->isShowVICode);

  _editRow->setVisible(editing);
  // An equal text is left alone because setText() moves the cursor to the end and drops the
  // selection, which would disturb someone typing in the middle.
  if (_input->text() != _editor->inputText) _input->setText(_editor->inputText);
  _errorRow->setVisible(editing && _home->showErrorText);
  // The reason is read from the fc namespace and not from the view model. With none, the rule text
  // is set just as a default.
  switch (fc::_errorPriority) {
    case ErrorPriority::none:
    case ErrorPriority::lengthAndCharType: _errorText->setText(texts.homeVicodeRule()); break;
    case ErrorPriority::weakPassword: _errorText->setText(texts.homeVicodeWeakPassword()); break;
    case ErrorPriority::smartGuide: _errorText->setText(texts.homeVicodeSmartGuide()); break;
  }
  // Tooltips of the panel's icons in the page's colours, not the system's light ones.
  const QString tipStyle = u"QToolTip { background: %1; color: %2; border: 1px solid %3; padding: 4px 6px; }"_s.arg(
      palette.bg5.name(QColor::HexArgb), palette.text1.name(QColor::HexArgb), palette.border2.name(QColor::HexArgb));
  for (QToolButton* icon : {_idCopy, _eye, _codeCopy, _edit, _close}) {
    // Setting a style sheet makes Qt restyle the widget even if the text is the same, so the
    // frequent rebuilds compare first.
    if (icon->styleSheet() != tipStyle) icon->setStyleSheet(tipStyle);
    // The icons carry no text: assistive tools read what their tooltips say.
    icon->setAccessibleName(icon->toolTip());
  }
  QPalette errorPalette = _errorText->palette();
  errorPalette.setColor(QPalette::WindowText, palette.danger);
  _errorText->setPalette(errorPalette);
  // Text that breaks the length or character rule gets the rule alone; the weak-password and
  // smart-guide messages come with the link that generates a code.
  _generate->setVisible(fc::_errorPriority != ErrorPriority::lengthAndCharType);
  QPalette linkPalette = _generate->palette();
  linkPalette.setColor(QPalette::ButtonText, palette.primary);
  _generate->setPalette(linkPalette);
}
