/*
 * Offers the sign-in types as a wrapping row of chips, with a menu for those that do not fit the
 * short list. The constructor completes a shared list, drops duplicates, splits it into _shown and
 * _more, and builds the chips from that split. A tap on a chip or a menu row goes through
 * _onPressed(), where an optional gate may refuse it, and then through _onItemPress(), which
 * updates the selection and tells the owner. The menu opens by tap or hover, and one hide timer is
 * shared by the "more" chip and the menu.
 */
#include "login_type_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QtDebug>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include "app_localizations.h"
#include "icon/glyph_icon.h"
#include "kit/kit_theme.h"
#include "login_colors.h"
#include "l10n.h"
#include "login_type_item.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "overlay/tap_region.h"
#include "popup_menu/pexa_popup_menu_box.h"
#include "popup_menu/pexa_popup_menu_item.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char32_t kWechatGlyph = 0xE659;
constexpr char32_t kScanGlyph = 0xE71C;
constexpr char32_t kMoreGlyph = 0xE645;

// Used for chips and menu rows alike, so a type has the same icon colour in both places.
QColor iconColorOf(LoginType type) {
  return QColor::fromRgba(type == LoginType::wechat ? login_colors::kWechatGreen : login_colors::kAccent);
}

bool holds(const QList<LoginTypeItemModel>& list, LoginType type) {
  for (const LoginTypeItemModel& entry : list) {
    if (entry.type == type) return true;
  }
  return false;
}

}  // namespace

// Filled from loginTypeList() at the first call and then kept. The caller gets a reference, so
// entries added by completeLoginTypeList() are still there for the next widget.
QList<LoginTypeItemModel>& sharedLoginTypeList() {
  static QList<LoginTypeItemModel> list = loginTypeList();
  return list;
}

// Adds the two types only where they are missing, so running it again on the shared list changes
// nothing. A list with just the mobile type becomes mobile, wechat, vornic.
void completeLoginTypeList(QList<LoginTypeItemModel>& list) {
  if (!holds(list, LoginType::wechat)) {
    // Second place, or first when the list is empty, where index 1 would be out of range.
    list.insert(qMin(1, int(list.size())),
                {LoginType::wechat, kWechatGlyph, [](const AppLocalizations& texts) { return texts.wechatLogin(); }});
  }
  if (!holds(list, LoginType::vornic)) {
    list.append({LoginType::vornic, kScanGlyph, [](const AppLocalizations& texts) { return texts.vornicAppQrLogin(); }});
  }
}

LoginTypeWidget::LoginTypeWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _selected(_options.type) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // The order matters: the chips are built from the split lists, and placing needs the finished
  // chips.
  _getList();
  buildChips();
  placeChips(width());
}

LoginTypeWidget::~LoginTypeWidget() {
  // The menu's handlers point here; it goes first.
  _hideTimer.reset();
  _menu.reset();
}

// A change from the owner's side: it passes no gate and does not call onChanged.
void LoginTypeWidget::setType(LoginType type) {
  _selected = type;
  refreshSelection();
}

// Keeps the first entry of each type. Up to three types all become chips; with four, two are chips
// and two go into the menu, so a menu never has a single row. It appends to _moreTypes and relies
// on that list being empty, as it is when the constructor calls it.
void LoginTypeWidget::_getList() {
  QList<LoginTypeItemModel>& list = sharedLoginTypeList();
  completeLoginTypeList(list);
  QList<LoginTypeItemModel> unique;
  for (const LoginTypeItemModel& entry : list) {
    if (!holds(unique, entry.type)) unique.append(entry);
  }
  if (unique.size() <= 3) {
    _shown = unique;
    return;
  }
  _shown = unique.mid(0, 2);
  _more = unique.mid(2);
  for (const LoginTypeItemModel& entry : _more) _moreTypes.append(entry.type);
}

void LoginTypeWidget::buildChips() {
  const AppLocalizations& texts = l10n();
  // Chips are appended in the order of _shown, and refreshSelection() pairs the two lists by
  // index.
  for (const LoginTypeItemModel& entry : _shown) {
    const LoginType type = entry.type;
    auto* chip = new LoginTypeItem({.selected = type == _selected,
                                    .icon = PexaIconData(int(entry.icon)),
                                    .iconColor = iconColorOf(type),
                                    .label = entry.label(texts),
                                    .onTap = [this, type] { _onPressed(type); }},
                                   this);
    _chips.append(chip);
  }
  // _moreChip stays null in this case, which is why its other users test it first.
  if (_more.isEmpty()) return;
  _moreChip = new LoginTypeItem(
      {.selected = _moreTypes.contains(_selected),
       .icon = PexaIconData(int(kMoreGlyph)),
       .iconColor = QColor::fromRgba(login_colors::kAccent),
       .label = texts.moreLogin(),
       .onTap = [this] { _showOverlay(); },
       .onHoverEnter =
           [this](QWidget*, QEvent*) {
             cancelHide();
             _showOverlay();
           },
       .onHoverExit = [this](QWidget*, QEvent*) { scheduleHide(); }},
      this);
  // The chip and the menu box are put in the same tap group with the same handler, which closes
  // the menu.
  new vn::kit::TapRegion(_moreChip, QString::fromLatin1(kTapGroup), [this](const QPoint&) { _hideOverlay(); });
}

void LoginTypeWidget::refreshSelection() {
  for (int i = 0; i < _chips.size(); ++i) _chips[i]->setSelected(_shown[i].type == _selected);
  if (_moreChip) _moreChip->setSelected(_moreTypes.contains(_selected));
}

bool LoginTypeWidget::isMenuOpen() const { return _menu && _menu->isInserted(); }

QWidget* LoginTypeWidget::menu() const { return isMenuOpen() ? _menu->widget() : nullptr; }

QList<QWidget*> LoginTypeWidget::menuRows() const {
  QList<QWidget*> rows;
  if (QWidget* box = menu()) {
    for (PexaPopupMenuItem* row : box->findChildren<PexaPopupMenuItem*>()) rows.append(row);
  }
  return rows;
}

// Runs for each opening, so the rows take the texts and the selection of that moment.
// refreshSelection() does not touch rows; a choice closes the menu instead.
QWidget* LoginTypeWidget::buildMenu(QWidget* parent) {
  const AppLocalizations& texts = l10n();
  QList<QWidget*> rows;
  for (const LoginTypeItemModel& entry : _more) {
    const LoginType type = entry.type;
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(new GlyphIcon({.icon = PexaIconData(int(entry.icon)), .size = 16, .color = iconColorOf(type)}));
    auto* label = new QLabel(entry.label(texts));
    label->setFont(vn::kit::font(parent, 14));
    line->addWidget(label);
    line->addStretch();
    rows.append(new PexaPopupMenuItem({.child = content,
                                       .onTap =
                                           [this, type] {
                                             // Closed first, so the menu does not stay open while
                                             // the gate is awaited.
                                             _hideOverlay();
                                             _onPressed(type);
                                           },
                                       .selected = type == _selected,
                                       .maxWidth = double(kMenuMaxWidth),
                                       .height = double(kMenuRowHeight)}));
  }
  auto* box = new PexaPopupMenuBox({.children = rows, .maxWidth = double(kMenuMaxWidth)}, parent);
  box->setObjectName(u"loginTypeMenu"_s);
  // Makes Qt send the hover events that eventFilter() listens for on the box.
  box->setAttribute(Qt::WA_Hover);
  box->installEventFilter(this);
  new vn::kit::TapRegion(box, QString::fromLatin1(kTapGroup), [this](const QPoint&) { _hideOverlay(); });
  return box;
}

void LoginTypeWidget::_showOverlay() {
  // Hovering has usually opened the menu before a tap arrives; the tap then leaves it as it is.
  if (isMenuOpen() || !_moreChip) return;
  vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::of(this);
  if (overlay == nullptr) {
    qWarning().noquote() << u"Error showing overlay: "_s + u"no overlay above the switcher"_s;
    return;
  }
  _menu = std::make_unique<vn::kit::OverlayEntry>([this](QWidget* parent) { return buildMenu(parent); });
  // The layout function is kept by the entry, so it checks that the chip still exists and
  // otherwise returns an empty rectangle.
  const QPointer<LoginTypeItem> anchor(_moreChip);
  _menu->setLayout([anchor, overlay](const QSize&, QWidget* widget) -> QRect {
    if (anchor.isNull() || overlay->host() == nullptr) return {};
    const QSize hint = widget->sizeHint();
    const QSize size(qMin(hint.width(), int(kMenuMaxWidth)), qMin(hint.height(), int(kMenuMaxHeight)));
    const QPoint topCentre = anchor->mapTo(overlay->host(), QPoint(anchor->width() / 2, 0));
    // Centred above the chip. With the chip's top centre at (250, 300) and a menu of 120 by 80,
    // the menu's left edge is at 190 and its top at 220 - kMenuGap.
    return {QPoint(topCentre.x() - size.width() / 2, topCentre.y() - kMenuGap - size.height()), size};
  });
  _menu->trackGeometryOf(_moreChip);
  // The overlay is given a reference; _menu goes on owning the entry.
  overlay->insert(*_menu);
}

void LoginTypeWidget::_hideOverlay() {
  // Done even without a menu, so that an old delay cannot close a menu opened later.
  cancelHide();
  if (!_menu) return;
  _menu->remove();
  // Deleting the entry here is safe: its widget goes after the current event.
  _menu.reset();
}

// The delay lets the pointer cross the gap between chip and menu, as entering either one cancels
// it. Each call starts the delay anew, so at most one is pending.
void LoginTypeWidget::scheduleHide() {
  cancelHide();
  _hideTimer = vn::toolkit::singleShot(kHideDelayMs, [this] { _hideOverlay(); });
}

void LoginTypeWidget::cancelHide() {
  if (_hideTimer) _hideTimer->cancel();
  _hideTimer.reset();
}

// The tap handlers drop the returned task, which works because a QCoro task starts running at the
// call. The type is taken by value, since it is needed after the await.
QCoro::Task<> LoginTypeWidget::_onPressed(LoginType type) {
  if (!_options.gate) {
    _onItemPress(type);
    co_return;
  }
  const QPointer<LoginTypeWidget> self(this);
  const bool agreed = co_await _options.gate(type);
  // The widget may have been deleted while the gate was pending. A refusal leaves selection and
  // owner untouched.
  if (self.isNull() || !agreed) co_return;
  _onItemPress(type);
}

void LoginTypeWidget::_onItemPress(LoginType type) {
  // The selection is updated before the callback, so an owner that looks at the chips there sees
  // the new choice. Picking the current type again also calls onChanged.
  _selected = type;
  refreshSelection();
  if (_options.onChanged) _options.onChanged(type);
}

bool LoginTypeWidget::eventFilter(QObject* watched, QEvent* event) {
  // After _hideOverlay() the old box can still deliver events for a moment, with _menu already
  // null.
  if (_menu && watched == _menu->widget()) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::HoverEnter) cancelHide();
    if (event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave) scheduleHide();
  }
  return QWidget::eventFilter(watched, event);
}

// Fills lines from the left and breaks before a chip that would pass the width. Three chips of 120
// in a width of 300 give two on the first line, if kChipSpacing is at most 60, and one on the
// second.
void LoginTypeWidget::placeChips(int width) {
  QList<LoginTypeItem*> all = _chips;
  if (_moreChip) all.append(_moreChip);
  int x = 0;
  int y = 0;
  for (LoginTypeItem* chip : all) {
    const QSize size = chip->sizeHint();
    // The first chip of a line is never moved on, so one wider than the widget gets its own line
    // instead of leaving an empty one.
    if (x > 0 && x + size.width() > width) {
      x = 0;
      y += LoginTypeItem::kHeight + kLineSpacing;
    }
    chip->setGeometry(x, y, size.width(), size.height());
    x += size.width() + kChipSpacing;
  }
}

// Repeats the line breaking of placeChips() without moving anything; the two must change together,
// or the reserved height no longer fits the chips. Two lines give 72 + kLineSpacing.
int LoginTypeWidget::heightForWidth(int width) const {
  QList<LoginTypeItem*> all = _chips;
  if (_moreChip) all.append(_moreChip);
  int x = 0;
  int lines = all.isEmpty() ? 0 : 1;
  for (LoginTypeItem* chip : all) {
    const int w = chip->sizeHint().width();
    if (x > 0 && x + w > width) {
      x = 0;
      ++lines;
    }
    x += w + kChipSpacing;
  }
  // Without chips the sum would be negative by one line spacing; the lower bound keeps one chip
  // height.
  return qMax(LoginTypeItem::kHeight, lines * LoginTypeItem::kHeight + (lines - 1) * kLineSpacing);
}

QSize LoginTypeWidget::sizeHint() const {
  int width = 0;
  QList<LoginTypeItem*> all = _chips;
  if (_moreChip) all.append(_moreChip);
  // The width of all chips on one line, with spacing between them but none before the first.
  for (LoginTypeItem* chip : all) width += chip->sizeHint().width() + (width > 0 ? kChipSpacing : 0);
  return {width, LoginTypeItem::kHeight};
}

void LoginTypeWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeChips(width());
}

void LoginTypeWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The chips measure their labels with the fonts of the window they are shown in.
  placeChips(width());
}
