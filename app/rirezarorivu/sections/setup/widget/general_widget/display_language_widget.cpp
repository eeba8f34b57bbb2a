/*
 * Shows the display language either as a field with a drop-down menu or, in list form, as rows
 * with a check mark, and passes a choice on. Both forms take their entries from getLanguagesList()
 * and the current one from the state service. A tap only calls the changeLocale service; the shown
 * text or rows change when refresh() runs, which the listen service is given as its callback. The
 * menu comes from buildMenu() on request, while buildList() replaces the rows on each refresh.
 */
#include "display_language_widget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "app_localizations.h"
#include "follow_system_notifier.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "locale_notifier.h"
#include "locale_settings_controller.h"
#include "pexa_theme_extension.h"
#include "popup_menu/pexa_popup_menu.h"
#include "popup_menu/pexa_popup_menu_item.h"
#include "setup_section_widget.h"

using namespace Qt::Literals::StringLiterals;
using vn::sections::LanguageType;

namespace {

// The read-only field: a bordered box with the text and a small drop-down arrow at its end.
class LanguageField final : public QWidget {
 public:
  explicit LanguageField(QWidget* parent) : QWidget(parent) {
    setFixedSize(DisplayLanguageWidget::kFieldWidth, 36);
    setCursor(Qt::PointingHandCursor);
    label = new QLabel(this);
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    auto* layout = new QHBoxLayout(this);
    // The wide right margin leaves room for the arrow, which paintEvent() draws from 20 to 12 px
    // before the edge.
    layout->setContentsMargins(12, 0, 32, 0);
    layout->addWidget(label);
  }
  QLabel* label = nullptr;

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    const PexaThemeExtension& palette = vn::kit::theme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette.border2, 1));
    painter.setBrush(palette.bg2);
    // A 1 px pen is centred on its path, so the half-pixel inset puts the border on whole pixels
    // inside the widget; without it the outer half would be clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    // The arrow is 5 px high, so the tip sits 2.5 px below the middle to centre it: in the 36 px
    // field it runs from y 15.5 to 20.5.
    const QPointF tip(width() - 16, height() / 2.0 + 2.5);
    QPainterPath arrow;
    arrow.moveTo(tip + QPointF(-4, -5));
    arrow.lineTo(tip);
    arrow.lineTo(tip + QPointF(4, -5));
    painter.setPen(QPen(palette.text3, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // drawPath() also fills an open path, so the box's brush has to be cleared or the arrow would
    // become a filled triangle.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arrow);
  }
};

// A list-form row: the entry's text and, on the current entry, a check mark.
class LanguageRow final : public QWidget {
 public:
  LanguageRow(QString text, bool current, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), _current(current), _onTap(std::move(onTap)) {
    setObjectName(u"languageRow"_s);
    setFixedHeight(DisplayLanguageWidget::kRowHeight);
    setCursor(Qt::PointingHandCursor);
    auto* label = new QLabel(std::move(text), this);
    QFont font = label->font();
    font.setPixelSize(15);
    label->setFont(font);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 40, 0);
    layout->addWidget(label);
  }
  bool isCurrent() const { return _current; }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    if (!_current) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x37, 0x73, 0xF5), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The mark spans x to x + 11, that is from 28 to 17 px before the right edge, inside the 40 px
    // the layout keeps free of text.
    const qreal x = width() - 28;
    const qreal y = height() / 2.0;
    QPainterPath tick;
    tick.moveTo(x, y);
    tick.lineTo(x + 4, y + 4);
    tick.lineTo(x + 11, y - 4);
    painter.drawPath(tick);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
  }

 private:
  bool _current;
  std::function<void()> _onTap;
};

}  // namespace

DisplayLanguageWidget::Services DisplayLanguageWidget::Services::defaults() {
  Services services;
  services.state = [] {
    const LocaleSettingsController& controller = LocaleSettingsController::instance();
    return LanguageState{controller.isFollowSystem(), controller.currentLocaleIfSet()};
  };
  services.changeLocale = [](LanguageType type) {
    // Destroying the Task does not stop a QCoro coroutine, so the change goes on after this
    // returns; its outcome reaches the widgets through the notifiers that listen connects.
    QCoro::Task<> changing = LocaleSettingsController::instance().changeLocale(type);
    Q_UNUSED(changing);
  };
  services.listen = [](QWidget* owner, std::function<void()> refresh) {
    LocaleSettingsController& controller = LocaleSettingsController::instance();
    // With the owner as context object, Qt drops both connections when it is destroyed, so a
    // refresh callback that captures the owner is not called after its end. Both notifiers are
    // needed because the state is made of the locale and the follow-system flag.
    QObject::connect(&controller.localeNotifier(), &LocaleNotifier::changed, owner, refresh);
    QObject::connect(&controller.followSystemNotifier(), &FollowSystemNotifier::changed, owner, refresh);
  };
  return services;
}

DisplayLanguageWidget::DisplayLanguageWidget(bool isList, Services services, QWidget* parent)
    : QWidget(parent), _isList(isList), _services(std::move(services)) {
  setObjectName(u"displayLanguageWidget"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (_isList) {
    _listHost = new QWidget(this);
    auto* rows = new QVBoxLayout(_listHost);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    layout->addWidget(_listHost);
  } else {
    auto* field = new LanguageField(nullptr);
    _field = field;
    _fieldText = field->label;
    PexaPopupMenu::Options menu;
    menu.child = field;
    menu.menuBuilder = [this] { return buildMenu(); };
    menu.offset = QPointF(0, 4);
    // Below the field, unless the window ends before the menu does and there is room above it:
    // an entry past the window's edge could be neither seen nor chosen.
    menu.offsetBuilder = [field](QPointF offset) {
      const QWidget* window = field->window();
      const int height = menuHeight();
      const QPoint top = field->mapTo(window, QPoint(0, 0));
      const bool roomBelow = top.y() + field->height() + offset.y() + height <= window->height();
      const bool roomAbove = top.y() - offset.y() - height >= 0;
      if (roomBelow || !roomAbove) return offset;
      // The offset counts from the field's lower edge, so going above means passing the field, the
      // gap and the menu. For a field at y 500 in an 800 px window and a 300 px menu, 500 + 36 + 4
      // + 300 = 840 does not fit below, 500 - 4 - 300 = 196 fits above, and the result is -(36 + 4
      // + 300) = -340, leaving the same 4 px gap.
      return QPointF(offset.x(), -(field->height() + offset.y() + height));
    };
    menu.width = kFieldWidth;
    menu.height = kMenuMaxHeight;
    _menu = new PexaPopupMenu(std::move(menu));
    // The menu opens below the target: the target is the field's size, not the section's room.
    _menu->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    SetupSectionWidget::Options section;
    section.title = getLocalizations(parent).display_language();
    section.child = _menu;
    layout->addWidget(new SetupSectionWidget(std::move(section), this));
  }
  if (_services.listen) _services.listen(this, [this] { refresh(); });
  // The first fill comes last because refresh() needs the field's label or the list's host,
  // whichever the form has created above.
  refresh();
}

// The list form has no field, so this gives an empty string there.
QString DisplayLanguageWidget::fieldText() const { return _fieldText != nullptr ? _fieldText->text() : QString(); }

void DisplayLanguageWidget::refresh() {
  const LanguageModel current = getCurrentLanguage(_services.state ? _services.state() : LanguageState{});
  if (_fieldText != nullptr) _fieldText->setText(current.shownText(getLocalizations(this)));
  if (_isList) buildList();
}

QWidget* DisplayLanguageWidget::buildMenu() {
  const AppLocalizations& texts = getLocalizations(this);
  // The state is read anew here rather than kept from the last refresh(), so the selected item
  // matches the language at the moment the menu is built.
  const LanguageType current = getCurrentLanguage(_services.state ? _services.state() : LanguageState{}).languageType;
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Entries past the 300 px are reached with the wheel or the bar, which a mouse without a
  // wheel needs.
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  auto* column = new QWidget;
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 4, 0, 4);
  layout->setSpacing(0);
  const QList<LanguageModel> entries = getLanguagesList();
  for (const LanguageModel& entry : entries) {
    const LanguageType type = entry.languageType;
    auto* text = new QLabel(entry.shownText(texts));
    PexaPopupMenuItem::Options item;
    item.child = text;
    item.selected = type == current;
    item.width = kFieldWidth;
    item.height = kItemHeight;
    // The type is captured by value because the entries are gone by the time an item is tapped.
    item.onTap = [this, type] { choose(type); };
    layout->addWidget(new PexaPopupMenuItem(std::move(item), column));
  }
  // The scroll area takes ownership of the column, whose layout must already be set at this point.
  // The scroll area itself has no parent, so the caller has to take it over.
  scroll->setWidget(column);
  // This must stay the same height that the offset builder reckons with, or a menu opened above
  // the field would overlap it or stand away from it.
  scroll->setFixedSize(kFieldWidth, menuHeight());
  return scroll;
}

int DisplayLanguageWidget::menuHeight() {
  // The 8 px are the column's top and bottom margins of 4 px each; a change to those margins in
  // buildMenu() has to be made here too.
  const int wanted = static_cast<int>(getLanguagesList().size()) * kItemHeight + 8;
  return std::min(wanted, kMenuMaxHeight);
}

// Closes the menu before asking for the change. Only this widget and the by-value type are used
// after that, so nothing here depends on the tapped item still existing.
void DisplayLanguageWidget::choose(LanguageType type) {
  if (_menu != nullptr) _menu->hideOverlay();
  if (_services.changeLocale) _services.changeLocale(type);
}

void DisplayLanguageWidget::buildList() {
  for (QWidget* row : std::as_const(_rows)) {
    row->hide();
    // A tap on a row can lead back here through changeLocale while that row is still handling its
    // mouse event, so the row may not be deleted on the spot. Hiding it first takes it out of the
    // layout at once, so old and new rows are not shown together.
    row->deleteLater();
  }
  _rows.clear();
  const AppLocalizations& texts = getLocalizations(this);
  const LanguageType current = getCurrentLanguage(_services.state ? _services.state() : LanguageState{}).languageType;
  for (const LanguageModel& entry : getLanguagesList()) {
    const LanguageType type = entry.languageType;
    auto* row = new LanguageRow(entry.shownText(texts), type == current, [this, type] {
      if (_services.changeLocale) _services.changeLocale(type);
    }, _listHost);
    _listHost->layout()->addWidget(row);
    // Kept so that the next call can find and remove exactly these rows.
    _rows << row;
  }
}

DisplayLanguageSetupWidget::DisplayLanguageSetupWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"displayLanguageSetupWidget"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // False selects the field form with its drop-down menu, working on the app's own locale
  // controller through the default services.
  _block = new DisplayLanguageWidget(false, DisplayLanguageWidget::Services::defaults(), this);
  layout->addWidget(_block);
}
