/*
 * Turns the timers of an outlet into a column of cards and hands what the user does with them to
 * the callbacks in the options; no timer is changed here. TimingList tears down and rebuilds the
 * whole column for each new set of timers, and binds a copy of the timer into the handlers of its
 * card. The wide layout uses TimingItem, with taps, a delete link on hover and a context menu; the
 * narrow one uses TimingSlideItem, where a swipe uncovers the delete action. Both wrap a
 * TimingItemContent, which draws the card and holds the switch. Handlers run from a card up to the
 * list, which looks up its own callback at that moment, so an unset callback simply does nothing.
 */
#include "timing_list.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "icon/glyph_icon.h"
#include "kit/kit_text.h"
#include "l10n.h"
#include "pop_menu/pexa_second_tap_menus.h"
#include "pexa_theme_function.h"
#include "switch/pexa_switch.h"
#include "text_join.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QRgb kCardAccent = 0xFF3773F5;
constexpr int kCardAddGlyph = 59081;
constexpr int kCardDeleteGlyph = 59125;

// One line of text that never wraps. Without a colour the choice is left to KitText.
vn::kit::KitText* cardText(const QString& value, double size, std::optional<QColor> color, QWidget* parent,
                       QFont::Weight weight = QFont::Normal) {
  vn::kit::KitText::Options options;
  options.text = value;
  options.style = vn::kit::KitTextLook{.size = size, .color = color, .weight = weight, .height = std::nullopt};
  options.wrap = false;
  options.maxLines = 1;
  return new vn::kit::KitText(options, parent);
}

// Action 1 reads as power on; every other value reads as power off.
QString actionLabel(const TimingModel& timing, const AppLocalizations& texts) {
  return timing.action == 1 ? texts.hwPowerOn() : texts.hwTriggerPowerOff();
}

// A widget that reports presses and hover to its owner and paints nothing itself.
class CardPressable final : public QWidget {
 public:
  using QWidget::QWidget;
  std::function<void()> onTap;
  std::function<void(bool)> onHover;

 protected:
  // A tap counts only if the left button comes up inside the widget, so sliding off before release
  // cancels it.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap) onTap();
  }
  // Accepting the press makes this widget receive the release as well, and keeps the press from
  // the card beneath: a click on the delete link must not also open the editor.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void enterEvent(QEnterEvent*) override {
    if (onHover) onHover(true);
  }
  void leaveEvent(QEvent*) override {
    if (onHover) onHover(false);
  }
};

// The full-width bordered add button above the cards.
class AddTimingButton final : public QWidget {
 public:
  explicit AddTimingButton(const QString& label, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), _onTap(std::move(onTap)) {
    setObjectName(u"timingAddButton"_s);
    setFixedHeight(38);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(4);
    // The stretches on both sides keep the glyph and the label together in the middle at any
    // width.
    row->addStretch(1);
    row->addWidget(new GlyphIcon({.icon = PexaIconData(kCardAddGlyph), .size = 16, .color = QColor::fromRgba(kCardAccent),
                                  .themeColor = {}},
                                 this));
    auto* title = cardText(label, 14, std::nullopt, this);
    title->setObjectName(u"timingAddButtonText"_s);
    row->addWidget(title);
    row->addStretch(1);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PexaThemeExtension& theme = PexaThemeFunction::currentTheme();
    painter.setPen(QPen(underMouse() ? QColor::fromRgba(kCardAccent) : theme.border2, 1));
    painter.setBrush(theme.bg1);
    // The half pixel inset centres the 1 px pen on whole pixels inside the widget; on the bare
    // rect half of the border would be cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  }
  // The border colour depends on underMouse(), so entering and leaving must both repaint.
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
  }

 private:
  std::function<void()> _onTap;
};

}  // namespace

// ---- TimingItemContent ----

TimingItemContent::TimingItemContent(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"timingItemContent"_s);
  setAttribute(Qt::WA_Hover);
  setMinimumHeight(68);
  // Without a parent there is no widget to take the language from, so the general texts are used.
  const AppLocalizations& texts = (parent ? getLocalizations(parent) : l10n());
  const PexaThemeExtension& theme = PexaThemeFunction::currentTheme();
  // The state at construction picks the text colours: dimmer ones for a timer that is off. They
  // are not worked out again later in the life of the card.
  const bool on = _options.timing.isEnabled;

  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(12, 8, 12, 8);
  outer->setSpacing(8);
  auto* column = new QVBoxLayout;
  column->setSpacing(0);
  auto* first = new QHBoxLayout;
  first->setSpacing(0);
  _time = cardText(_options.timing.timeString(), 32, on ? theme.text1 : theme.text2, this);
  _time->setObjectName(u"timingTime"_s);
  first->addWidget(_time);
  first->addStretch(1);

  // The switch is made here for both layouts but placed further down: at the end of the first row
  // in the wide one, beside both rows in the narrow one.
  if (_options.showToggle) {
    _toggle = new PexaSwitch({.enabled = on,
                              .onChanged =
                                  [this](bool value) {
                                    if (_options.onEnabledChange) _options.onEnabledChange(value);
                                  }},
                             this);
    _toggle->setObjectName(u"timingSwitch"_s);
  }
  // The narrow layout has no delete link and no divider, so both pointers stay null there and
  // later code checks them.
  if (!_options.isPortrait) {
    auto* link = new CardPressable(this);
    link->setObjectName(u"timingDeleteLink"_s);
    link->setCursor(Qt::PointingHandCursor);
    auto* linkRow = new QHBoxLayout(link);
    linkRow->setContentsMargins(0, 0, 0, 0);
    linkRow->setSpacing(2);
    auto* glyph = new GlyphIcon({.icon = PexaIconData(kCardDeleteGlyph), .size = 15, .color = theme.text2, .themeColor = {}},
                                link);
    auto* label = cardText(texts.delete_(), 12, theme.text2, link);
    linkRow->addWidget(glyph);
    linkRow->addWidget(label);
    link->onTap = [this] {
      if (_options.onDelete) _options.onDelete();
    };
    // The glyph and the label are children of the link, so they live as long as this handler can
    // be called. The theme is captured as a copy.
    link->onHover = [glyph, label, theme](bool hover) {
      const QColor color = hover ? QColor::fromRgba(kCardAccent) : theme.text2;
      glyph->setColor(color);
      label->setColor(color);
    };
    _deleteLink = link;
    // Hidden widgets take no room in the layout. As the stretch stands before the link, showing it
    // on hover uses up stretch and leaves the switch where it is.
    _deleteLink->hide();
    first->addWidget(_deleteLink);
    // An empty slot that only reserves room between link and switch; paintEvent of the card draws
    // the line into it.
    _divider = new QWidget(this);
    _divider->setFixedSize(17, 12);
    _divider->hide();
    _divider->installEventFilter(this);
    first->addWidget(_divider);
    if (_toggle) first->addWidget(_toggle);
  }
  column->addLayout(first);
  // The repeat days and the action share one line, joined by a full-width comma.
  _repeat = cardText(_options.timing.getRepeatDescription(texts) + u"，"_s + actionLabel(_options.timing, texts), 12,
                 on ? theme.text2 : theme.text3, this);
  _repeat->setObjectName(u"timingRepeat"_s);
  column->addWidget(_repeat);
  outer->addLayout(column, 1);
  if (_options.isPortrait && _toggle) outer->addWidget(_toggle, 0, Qt::AlignVCenter);
}

// Copies the present options and changes one field, so the change handler of the switch is kept.
// Does nothing on a card without a switch, and leaves the text colours alone.
void TimingItemContent::setShownEnabled(bool enabled) {
  if (!_toggle) return;
  PexaSwitch::Options options = _toggle->options();
  options.enabled = enabled;
  _toggle->setOptions(options);
}

void TimingItemContent::setHover(bool hover) {
  if (_hover == hover) return;
  _hover = hover;
  if (_deleteLink) _deleteLink->setVisible(hover);
  if (_divider) _divider->setVisible(hover);
  // The background depends on the hover state too, so the card itself has to be repainted along
  // with the link and divider.
  update();
}

void TimingItemContent::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  setHover(true);
}

void TimingItemContent::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  setHover(false);
}

void TimingItemContent::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& theme = PexaThemeFunction::currentTheme();
  painter.setPen(Qt::NoPen);
  painter.setBrush(_hover ? theme.fill1 : theme.bg1);
  painter.drawRoundedRect(rect(), 8, 8);
  // The divider is a direct child of this widget, so its geometry is already in the coordinates of
  // this painter.
  if (_divider && _divider->isVisible()) {
    // The 1 x 12 divider in the middle of its 17-wide slot (8 either side).
    const QRect slot = _divider->geometry();
    painter.fillRect(QRect(slot.left() + 8, slot.top(), 1, slot.height()), theme.border2);
  }
}

// ---- TimingItem ----

TimingItem::TimingItem(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"timingItem"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The content gets the switch and delete handlers; the tap and the secondary press stay with
  // this widget, which receives the presses the content does not take.
  _content = new TimingItemContent({.timing = _options.timing,
                                    .showToggle = _options.showToggle,
                                    .onEnabledChange = _options.onEnabledChange,
                                    .isPortrait = _options.isPortrait,
                                    .onDelete = _options.onDelete},
                                   this);
  layout->addWidget(_content);
  setCursor(Qt::PointingHandCursor);
}

void TimingItem::mousePressEvent(QMouseEvent* event) {
  // The menu is asked for on the press, not the release. The left-button state is not touched on
  // this path.
  if (event->button() == Qt::RightButton) {
    if (_options.onSecondaryTapDown) _options.onSecondaryTapDown(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  _pressed = event->button() == Qt::LeftButton;
  event->accept();
}

void TimingItem::mouseReleaseEvent(QMouseEvent* event) {
  // Both halves of the click must belong to this card: pressed here with the left button and
  // released inside it.
  const bool tap = _pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  _pressed = false;
  if (tap && _options.onTap) _options.onTap();
}

// ---- TimingSlideItem ----

TimingSlideItem::TimingSlideItem(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"timingSlideItem"_s);
  const AppLocalizations& texts = (parent ? getLocalizations(parent) : l10n());
  // The action is created before the content, which therefore lies above it and hides it until it
  // is shifted aside. Swapping the two would put the delete action on top of the card.
  auto* action = new CardPressable(this);
  action->setObjectName(u"timingSlideDelete"_s);
  action->setCursor(Qt::PointingHandCursor);
  action->setAutoFillBackground(false);
  auto* actionLayout = new QHBoxLayout(action);
  actionLayout->setContentsMargins(0, 0, 0, 0);
  auto* label = cardText(texts.delete_(), 14, QColor(Qt::white), action);
  vn::kit::KitText::Options centred = label->options();
  centred.alignment = Qt::AlignCenter;
  label->setOptions(centred);
  actionLayout->addWidget(label, 1);
  // The row closes before deletion is asked for, so it is not left open if the timer stays.
  action->onTap = [this] {
    setOpenness(0);
    if (_options.onDelete) _options.onDelete();
  };
  // CardPressable paints nothing, so the filter draws the red background for it.
  action->installEventFilter(this);
  _action = action;
  // Always the narrow form of the content. It has no delete link, hence the empty delete handler.
  _content = new TimingItemContent({.timing = _options.timing,
                                    .showToggle = _options.showToggle,
                                    .onEnabledChange = _options.onEnabledChange,
                                    .isPortrait = true,
                                    .onDelete = {}},
                                   this);
  _content->installEventFilter(this);
  // Presses anywhere but on the switch reach the row.
  for (QWidget* child : _content->findChildren<QWidget*>()) {
    bool inSwitch = false;
    // Walks from the child up to the content, so that widgets nested inside the switch are
    // recognised as part of it and keep their mouse input.
    for (QWidget* up = child; up && up != _content; up = up->parentWidget()) {
      if (qobject_cast<PexaSwitch*>(up)) inSwitch = true;
    }
    // A transparent child lets the press fall through to the content, where the event filter picks
    // it up.
    if (!inSwitch) child->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  place();
}

// The children are placed by hand without a layout, so the size wishes of the content have to be
// passed on here.
QSize TimingSlideItem::sizeHint() const { return _content->sizeHint(); }
// A minimum width of 0 lets the column become narrower than the text of the card.
QSize TimingSlideItem::minimumSizeHint() const { return {0, _content->minimumSizeHint().height()}; }

// Clamping stops a drag at either end, however far the pointer goes.
void TimingSlideItem::setOpenness(double value) {
  _open = std::clamp(value, 0.0, 1.0);
  place();
}

void TimingSlideItem::place() {
  // At width 300 the action is 90 wide. Half open, the content starts at -45; fully open at -90,
  // so its right edge is at 210, just where the action begins.
  const int shift = int(actionWidth() * _open);
  _content->setGeometry(-shift, 0, width(), height());
  _action->setGeometry(width() - actionWidth(), 0, actionWidth(), height());
  // Hidden while closed, otherwise its colour would show at the rounded corners of the content
  // above it.
  _action->setVisible(_open > 0);
}

void TimingSlideItem::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Openness is kept as a fraction, so an open row stays open in proportion at the new width.
  place();
}

bool TimingSlideItem::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _action && event->type() == QEvent::Paint) {
    QPainter painter(_action);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PexaThemeFunction::currentTheme().danger);
    painter.drawRoundedRect(_action->rect(), 6, 6);
    // Returning false lets normal painting go on; the label is a child and is drawn over this
    // background.
    return false;
  }
  if (watched == _content) {
    // The content's own presses drive the swipe (its switch keeps its own).
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        mousePressEvent(static_cast<QMouseEvent*>(event));
        // Consumed here, so the event goes no further up. The content has taken the press and thus
        // also gets the moves and the release, even outside its bounds.
        return true;
      case QEvent::MouseMove:
        mouseMoveEvent(static_cast<QMouseEvent*>(event));
        return true;
      case QEvent::MouseButtonRelease:
        mouseReleaseEvent(static_cast<QMouseEvent*>(event));
        return true;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TimingSlideItem::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Global coordinates are needed because the content moves under the pointer while dragging;
  // local ones would shift with it and make the row jitter.
  _pressAt = event->globalPosition().toPoint();
  // The drag starts from the present openness, so an open row can be pushed shut without a jump.
  _pressOpen = _open;
  _dragging = false;
}

void TimingSlideItem::mouseMoveEvent(QMouseEvent* event) {
  // Ignores moves that do not follow a left press, and avoids dividing by zero in a row too narrow
  // for an action.
  if (!_pressAt || actionWidth() <= 0) return;
  const int dx = event->globalPosition().toPoint().x() - _pressAt->x();
  // Below 6 px of sideways travel the press may still be a tap. Once past it, the drag goes on
  // even if the pointer returns to its start.
  if (!_dragging && std::abs(dx) < 6) return;
  _dragging = true;
  // Moving left gives a negative dx and opens the row. With a 90 px action, 45 px to the left from
  // closed gives 0 + 45 / 90 = 0.5.
  setOpenness(_pressOpen - double(dx) / actionWidth());
}

void TimingSlideItem::mouseReleaseEvent(QMouseEvent* event) {
  if (!_pressAt || event->button() != Qt::LeftButton) return;
  _pressAt.reset();
  if (_dragging) {
    _dragging = false;
    // A released row snaps to the nearer end: 0.5 and above opens it, less closes it.
    setOpenness(_open >= 0.5 ? 1 : 0);
    return;
  }
  // The first tap on an open row only closes it; the editor needs another tap.
  if (_open > 0) {
    setOpenness(0);
    return;
  }
  if (_options.onTap) _options.onTap();
}

// ---- TimingList ----

TimingList::TimingList(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _menus(std::make_unique<PexaSecondTapMenus>()) {
  setObjectName(u"timingList"_s);
  _column = new QVBoxLayout(this);
  _column->setContentsMargins(0, 0, 0, 0);
  _column->setSpacing(0);
  // Needs the column and the menus, so it comes last.
  rebuild();
}

// Defaulted here because the unique_ptr needs the full type of PexaSecondTapMenus, which the
// header only declares.
TimingList::~TimingList() = default;

// Every card is made anew, even for an unchanged timer, so pointers to cards, swiped rows and an
// open menu do not survive the call.
void TimingList::setTimings(QList<TimingModel> timings) {
  _options.timings = std::move(timings);
  rebuild();
}

// In the order of the timers, whichever of the two card types is in use. Empty while the empty
// view is shown.
QList<TimingItemContent*> TimingList::contents() const {
  QList<TimingItemContent*> list;
  for (QWidget* card : _cards) {
    if (auto* item = qobject_cast<TimingItem*>(card)) list << item->content();
    if (auto* slide = qobject_cast<TimingSlideItem*>(card)) list << slide->content();
  }
  return list;
}

QWidget* TimingList::buildAddButton() {
  const AppLocalizations& texts = getLocalizations(this);
  return new AddTimingButton(vn::l10n::joinWords(texts.localeName(), texts.add(), texts.timing()), _options.onAddTap, this);
}

QWidget* TimingList::buildEmpty() {
  const AppLocalizations& texts = getLocalizations(this);
  const PexaThemeExtension& theme = PexaThemeFunction::currentTheme();
  auto* box = new QWidget(this);
  box->setObjectName(u"timingEmpty"_s);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Without the add button above it, the picture stands lower to fill the space.
  column->addSpacing(_options.onAddTap ? 24 : 150);
  column->addWidget(new GlyphIcon({.icon = PexaIconData(59090, PexaIconData::pexaColorIconFamily()),
                                   .size = 100,
                                   .color = std::nullopt,
                                   .themeColor = {}},
                                  box),
                    0, Qt::AlignHCenter);
  column->addSpacing(20);
  auto* notOpen = cardText(texts.timingNotOpen(), 12, theme.text2, box);
  notOpen->setObjectName(u"timingEmptyText"_s);
  column->addWidget(notOpen, 0, Qt::AlignHCenter);
  // The guide explains how to add a timer, so it is shown only when there is no add button here.
  if (!_options.onAddTap) {
    column->addSpacing(4);
    vn::kit::KitText::Options guide;
    guide.text = texts.timingAddGuide();
    guide.style = vn::kit::KitTextLook{.size = 12, .color = theme.text2, .weight = QFont::Normal, .height = std::nullopt};
    guide.alignment = Qt::AlignHCenter | Qt::AlignTop;
    auto* guideText = new vn::kit::KitText(guide, box);
    guideText->setObjectName(u"timingEmptyGuide"_s);
    column->addWidget(guideText);
  }
  return box;
}

void TimingList::rebuild() {
  // An open menu has a card as its context, so it goes before the cards do.
  _menus->dismiss();
  while (QLayoutItem* item = _column->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      widget->hide();
      // A rebuild may be set off by a handler of one of these cards, still running. Deleting at
      // once would destroy the widget under it; hiding takes it off the screen meanwhile.
      widget->deleteLater();
    }
    // takeAt hands over ownership of the item. Deleting it frees spacings and stretches but not
    // the widget it held.
    delete item;
  }
  // These still point to widgets about to be deleted and must be reset before the early return
  // below.
  _cards.clear();
  _addButton = nullptr;
  _empty = nullptr;
  if (_options.onAddTap) {
    _addButton = buildAddButton();
    _column->addWidget(_addButton);
  }
  if (_options.timings.isEmpty()) {
    _empty = buildEmpty();
    _column->addWidget(_empty);
    _column->addStretch(1);
    return;
  }
  if (_addButton) _column->addSpacing(12);
  // The handlers are copied into cards and menus that may call back late, so they check this
  // guarded pointer instead of using a bare this.
  const QPointer<TimingList> self(this);
  for (qsizetype i = 0; i < _options.timings.size(); ++i) {
    // Copied, since the handlers keep it and the list in the options can be replaced while they
    // exist.
    const TimingModel timing = _options.timings.at(i);
    // The gap goes before every card but the first: three cards get two gaps.
    if (i > 0) _column->addSpacing(12);
    auto enabledChange = [self, timing](bool value) {
      if (self && self->_options.onEnabledChange) self->_options.onEnabledChange(timing, value);
    };
    auto remove = [self, timing] {
      if (self && self->_options.onDelete) self->_options.onDelete(timing);
    };
    auto edit = [self, timing] {
      if (self && self->_options.onEdit) self->_options.onEdit(timing);
    };
    QWidget* card = nullptr;
    if (_options.isPortrait) {
      card = new TimingSlideItem({.timing = timing,
                                  .showToggle = _options.showToggle,
                                  .onEnabledChange = enabledChange,
                                  .onDelete = remove,
                                  .onTap = edit},
                                 this);
    } else {
      // The menu of a card: one "Del Timer" entry; a second press replaces an open menu.
      auto holder = std::make_shared<QPointer<TimingItem>>();
      // The handler is needed to construct the card it refers to, so it reads the card from a
      // shared holder filled right afterwards. The holder keeps a QPointer, which does not own the
      // card, so card and handler do not keep each other alive.
      auto menu = [self, holder, remove](QPoint global) {
        if (!self || !*holder) return;
        TimingItem* item = *holder;
        const AppLocalizations& texts = getLocalizations(self);
        SecTapMenuOptions options;
        options.context = item;
        options.items = {{vn::l10n::joinWords(texts.localeName(), texts.delete_(), texts.timing()),
                          [remove](int, const PexaSecTapMenuItemModel&) { remove(); }}};
        // The press arrives in global coordinates, while the menu is given its place relative to
        // the window of the card.
        options.position = item->window()->mapFromGlobal(global);
        options.width = 140;
        options.height = 150;
        self->_menus->showMenus(options);
      };
      auto* item = new TimingItem({.timing = timing,
                                   .showToggle = _options.showToggle,
                                   .onEnabledChange = enabledChange,
                                   .onDelete = remove,
                                   .onTap = edit,
                                   .onSecondaryTapDown = menu,
                                   .isPortrait = false},
                                  this);
      *holder = item;
      card = item;
    }
    _cards << card;
    _column->addWidget(card);
  }
  // Takes the spare height, so that a few cards stay at the top instead of spreading out.
  _column->addStretch(1);
}
