/*
 * Shows a folder path as a row of clickable breadcrumbs that can turn into a text field for typing
 * a path. Options flow through rebuild(): buildItems() makes one item per path part, layoutItems()
 * picks those that fit and folds the rest into an ellipsis item, and a view is created for each
 * shown item. Taps and submitted text leave as records through onHandle; the bar itself never
 * opens a folder. _isEditing decides whether the row or the field is visible, and _state carries
 * what must survive from one rebuild to the next, such as the last depth and whether the drives
 * head was taken off.
 */
#include "file_path_widget.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

#include "file_name_localizer.h"
#include "icon/glyph_icon.h"
#include "icon/pexa_icon_fonts.h"
#include "kit/kit_paint.h"
#include "kit/kit_theme.h"
#include "app_localizations.h"
#include "l10n.h"
#include "model/file/r_file_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kBarFontSize = 12;
constexpr int kTextPadding = 10;
constexpr int kChevronSize = 14;
constexpr int kBarRadius = 6;
constexpr int kEditHeight = 30;

// One breadcrumb: its text, cut when the part has less room than it needs, and a chevron when a
// deeper part follows.
class PathItemView final : public QWidget {
 public:
  PathItemView(QString text, bool chevron, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), _text(std::move(text)), _chevron(chevron), _onTap(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
  }

  const QString& text() const { return _text; }
  bool hasChevron() const { return _chevron; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const PexaThemeExtension& palette = vn::kit::theme(this);
    const QFont font = vn::kit::font(this, kBarFontSize);
    painter.setFont(font);
    painter.setPen(palette.text1);
    // Room for the chevron is set aside even when none is drawn. A 100 px view leaves 100 - 20 -
    // 14 = 66 px for text, and a chevron after full-width text spans 86 to 100, ending at the
    // edge.
    const double textRoom = std::max(0, width() - kTextPadding * 2 - kChevronSize);
    const QString shown = QFontMetricsF(font).elidedText(_text, Qt::ElideRight, textRoom);
    painter.drawText(QRectF(kTextPadding, 0, textRoom, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     shown);
    if (_chevron) {
      const double textWidth = std::min<double>(textRoom, QFontMetricsF(font).horizontalAdvance(shown));
      const QRectF square(kTextPadding + textWidth + kTextPadding, (height() - kChevronSize) / 2.0, kChevronSize,
                          kChevronSize);
      PexaIconFonts::paint(painter, square, PexaIconData(FilePathWidget::kChevronGlyph), palette.text3);
    }
  }

  // Accepting the press keeps it from travelling on to the widgets behind the breadcrumb.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }

  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    // The owner may rebuild the bar from its handler: nothing of this view is touched after it.
    const std::function<void()> tap = _onTap;
    if (tap) tap();
  }

 private:
  QString _text;
  bool _chevron = false;
  std::function<void()> _onTap;
};

}  // namespace

FilePathWidget::FilePathWidget(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setWidgetResizable(false);
  _scroll->viewport()->setAutoFillBackground(false);
  // Three of the filters installed here serve the row display: the viewport for wheel scrolling,
  // the row for clicks beside the breadcrumbs, and further down the button for the dropdown. The
  // one on the field watches for lost focus.
  _scroll->viewport()->installEventFilter(this);
  _row = new QWidget();
  _row->setAutoFillBackground(false);
  _row->installEventFilter(this);
  _scroll->setWidget(_row);
  // The scroll area fills its widget's background; the bar paints its own.
  _row->setAutoFillBackground(false);

  _edit = new QLineEdit(this);
  _edit->setFrame(false);
  _edit->setMaxLength(kMaxPathLength);
  _edit->setAttribute(Qt::WA_MacShowFocusRect, false);
  _edit->installEventFilter(this);
  _edit->hide();
  connect(_edit, &QLineEdit::returnPressed, this, [this] { submit(); });

  auto* button = new GlyphIcon({.icon = PexaIconData(kDropdownGlyph),
                                .size = 16,
                                .themeColor = [](const PexaThemeExtension& palette) { return palette.text2; }},
                               nullptr);
  _button = new QWidget(this);
  button->setParent(_button);
  // The glyph lets the mouse through, so that presses and releases arrive at _button, the widget
  // eventFilter() watches.
  button->setAttribute(Qt::WA_TransparentForMouseEvents);
  _button->setCursor(Qt::PointingHandCursor);
  // Without focus of its own, the button does not pull it from the field when clicked, so the
  // onDropdownTap result can decide whether editing goes on.
  _button->setFocusPolicy(Qt::NoFocus);
  _button->installEventFilter(this);
  _button->setVisible(_options.showDropdownButton);

  // Called directly to give the field its font and colours before first use; the null event marks
  // that there is nothing to pass to the base class. It needs _edit, and rebuild() needs the row
  // and the button as well, so both calls come last.
  changeEvent(nullptr);
  rebuild();
}

FilePathWidget::~FilePathWidget() {
  // The field's last focus change comes while this object is half gone.
  _edit->removeEventFilter(this);
}

// New options normally end an edit. The exception is the first call after switchEditMode(), which
// only uses up the flag: an owner that refreshes the bar in answer to the edit starting does not
// close the field it has just opened, but a second refresh does.
void FilePathWidget::setOptions(Options options) {
  _options = std::move(options);
  _button->setVisible(_options.showDropdownButton);
  if (_state.editStateChanged) {
    _state.editStateChanged = false;
  } else {
    setEditing(false);
  }
  rebuild();
}

// The flag changes before applyEditing() runs. Closing the field clears its focus and calls
// rebuild(), and both look at the flag: eventFilter() then ignores the focus loss, and rebuild()
// does not stop early. The check for an unchanged value ends any nested call.
void FilePathWidget::setEditing(bool editing) {
  if (_isEditing == editing) return;
  _isEditing = editing;
  applyEditing();
  Q_EMIT editingChanged(editing);
}

void FilePathWidget::applyEditing() {
  _scroll->setVisible(!_isEditing);
  _edit->setVisible(_isEditing);
  if (!_isEditing) {
    if (_edit->hasFocus()) _edit->clearFocus();
    // Layout was skipped while the field was open, so the breadcrumbs are made anew for the
    // current path and width.
    rebuild();
  }
  update();
}


// Width left for breadcrumbs or field once the right margin and, if shown, the dropdown button are
// taken off; a very narrow bar gives 0, not a negative number.
int FilePathWidget::rowWidth() const {
  const int button = _options.showDropdownButton ? kButtonWidth : 0;
  return std::max(0, width() - kRightMargin - button);
}

bool FilePathWidget::namesDrivesRoot() const {
  return _options.systemType == SystemType::windows || _options.systemType == SystemType::macos ||
         _options.systemType == SystemType::harmony;
}

// Only a part equal to kDrives is renamed, either to the localized name of the system's root or to
// the current item's file name, which is empty without a current item. The ellipsis keeps its
// title.
QString FilePathWidget::displayText(const PathItemModel& item) const {
  if (item.isEllipsis || item.title != RFileItem::kDrives) return item.title;
  if (namesDrivesRoot()) return FileNameLocalizer::getDrivesName(_options.systemType);
  return _options.currentItem ? _options.currentItem->fileName : QString();
}

double FilePathWidget::measure(const QString& text) const {
  return vn::kit::textWidth(vn::kit::font(this, kBarFontSize), text);
}

// With "/" as separator, "home" and "docs" become "/home/docs"; an empty path and one starting
// with "#" stay as they are. With another separator the parts are joined and nothing is added.
QString FilePathWidget::joinedPath(const QStringList& parts) const {
  QString path = parts.join(_options.separator);
  // A POSIX path only opens from its root.
  if (_options.separator == u"/"_s && !path.isEmpty() && !path.startsWith(u'/') && !path.startsWith(u'#')) {
    path.prepend(u'/');
  }
  return path;
}

void FilePathWidget::buildItems() {
  _state.pathItems.clear();
  // startEditing() may have taken the drives part off the list. It goes back on before the items
  // are counted, since one part fewer would shift each depth and the last index.
  if (_state.drivesHeadRemoved && !_options.pathList.isEmpty() && _options.pathList.first() != RFileItem::kDrives) {
    _options.pathList.prepend(RFileItem::kDrives);
    _state.drivesHeadRemoved = false;
  }
  for (int i = 0; i < _options.pathList.size(); ++i) {
    PathItemModel item;
    item.title = _options.pathList[i];
    // Each item carries the whole path down to itself: in "C:", "docs", "old", the item at depth 1
    // holds "C:" and "docs".
    item.paths = _options.pathList.mid(0, i + 1);
    item.depth = i;
    _state.pathItems << item;
  }
  const int newLastIndex = std::max(0, int(_state.pathItems.size()) - 1);
  const bool deeper = newLastIndex > _state.lastIndex;
  // Stored before the field is closed, because closing it leads through rebuild() back into this
  // method, and that inner pass then sees an unchanged depth. An empty list counts as index 0.
  _state.lastIndex = newLastIndex;
  // Opening a subfolder while the field is open closes it.
  if (deeper) setEditing(false);
}

// Sets the width of each item and fills _shown. If the total is within the row, or autoEllipsis is
// off, the full path is shown; otherwise the deepest parts are kept and the leading ones go behind
// an ellipsis.
void FilePathWidget::layoutItems() {
  const double available = rowWidth();
  double sum = 0;
  for (PathItemModel& item : _state.pathItems) {
    // The drives root is measured by the wider of its segment and its name, so "This PC" is
    // never cut for want of room the row has.
    const double text = std::max(measure(item.title), measure(displayText(item)));
    item.setWidth(std::min(text + kItemExtra, available * kMaxItemShare));
    sum += item.width();
  }
  _shown.clear();
  if (!_options.autoEllipsis || sum <= available || _state.pathItems.isEmpty()) {
    _shown = _state.pathItems;
    return;
  }
  // The first item's width stands in for the ellipsis while counting from the deep end. With 300
  // px and widths 80, 90, 100, 70: 80 + 70 = 150 and 250 fit, 340 does not, so the loop stops at
  // index 1 and shows the ellipsis, 100 and 70. As the total is known to exceed the room, the loop
  // stops at index 0 at the latest.
  double reserved = _state.pathItems.first().width();
  int stop = 0;
  for (int i = int(_state.pathItems.size()) - 1; i >= 0; --i) {
    const PathItemModel& item = _state.pathItems[i];
    if (reserved + item.width() < available) {
      _shown.prepend(item);
      reserved += item.width();
    } else {
      stop = i;
      break;
    }
  }
  PathItemModel ellipsis;
  ellipsis.title = PathItemModel::kEllipsisTitle;
  // The part that did not fit is the deepest hidden one, so its paths list covers everything
  // behind the ellipsis.
  ellipsis.paths = _state.pathItems[stop].paths;
  // Depth 0 lies above the last index in any path of two or more parts, so the ellipsis gets a
  // chevron and a tap on it reports a record instead of opening the field.
  ellipsis.depth = 0;
  ellipsis.isEllipsis = true;
  ellipsis.setWidth(std::min(measure(ellipsis.title) + kItemExtra, available * kMaxItemShare));
  _shown.prepend(ellipsis);
}

void FilePathWidget::rebuild() {
  buildItems();
  // The items are refreshed even during an edit, as that is where a deeper folder is noticed and
  // the field closed; only the views are left alone.
  if (_isEditing) return;
  layoutItems();
  // A view may be the one whose tap led here: the old ones go once their event is over.
  for (QWidget* view : _itemViews) {
    view->hide();
    view->deleteLater();
  }
  _itemViews.clear();
  int x = 0;
  for (const PathItemModel& item : _shown) {
    const bool chevron = item.depth < _state.lastIndex;
    // The item is captured by value because the next layout clears _shown.
    auto* view = new PathItemView(displayText(item), chevron, [this, item] { tapItem(item); }, _row);
    const int w = int(std::lround(item.width()));
    view->setGeometry(x, 0, w, kHeight);
    view->show();
    _itemViews << view;
    // Positions add up the rounded widths, so neighbours touch without gaps or overlaps.
    x += w;
  }
  _row->resize(std::max(x, 1), kHeight);
  placeChildren();
}

void FilePathWidget::placeChildren() {
  const int area = rowWidth();
  _scroll->setGeometry(0, 0, area, kHeight);
  _edit->setGeometry(kTextPadding, (kHeight - kEditHeight) / 2, std::max(0, area - kTextPadding), kEditHeight);
  _button->setGeometry(area, 0, kButtonWidth, kHeight);
  if (auto* glyph = _button->findChild<QWidget*>()) glyph->setGeometry((kButtonWidth - 16) / 2, (kHeight - 16) / 2, 16, 16);
}

// A part above the last one is reported as a navigation record; the last part opens the field
// instead, unless it is the root at depth 0.
void FilePathWidget::tapItem(const PathItemModel& item) {
  if (item.depth < _state.lastIndex) {
    QStringList parts = item.paths;
    // With stripDrivesHead, a path of the drives part, "C:" and "docs" is reported from "C:" on.
    // The size check keeps a lone drives part, which would otherwise become an empty path.
    if (_options.stripDrivesHead && parts.size() >= 2 && parts.first() == RFileItem::kDrives) parts.removeFirst();
    FileListHandleModel record;
    record.path = joinedPath(parts);
    if (item.isEllipsis) {
      record.type = FileListHandleType::onEllipsisPathItem;
      record.pathItem = QVariant::fromValue(item);
    } else {
      record.type = FileListHandleType::onPathItem;
    }
    if (_options.onHandle) _options.onHandle(record);
    return;
  }
  if (item.depth != 0 && _options.canEdit) startEditing();
}

void FilePathWidget::startEditing() {
  // On a Windows path the field shows "C:\docs" without the drives part before it. The flag lets
  // buildItems() put that part back.
  if (_options.pathList.size() >= 2 && _options.pathList.first().contains(RFileItem::kDrives) && _options.isWindowsPath) {
    _options.pathList.removeFirst();
    _state.drivesHeadRemoved = true;
  }
  const QString joined = _options.pathList.join(_options.separator);
  QString text = joined;
  // At the drives root the field shows a readable name in place of the internal one; submit()
  // turns the device description back into kDrives.
  if (joined == RFileItem::kDrives) {
    if (namesDrivesRoot()) {
      text = l10n().deviceDescription();
    } else {
      text = _options.currentItem ? _options.currentItem->fileName : QString();
    }
  }
  _edit->setText(text.left(kMaxPathLength));
  // The field has to be visible before it is given focus. Switching first also sets
  // editStateChanged before the record goes out, so an owner that answers the record with
  // setOptions() leaves the field open.
  switchEditMode(true);
  _edit->setFocus(Qt::MouseFocusReason);
  FileListHandleModel record;
  record.type = FileListHandleType::onStartEditPath;
  if (_options.onHandle) _options.onHandle(record);
}

void FilePathWidget::switchEditMode(bool editing) {
  if (_options.onEditStateChanged) _options.onEditStateChanged(editing);
  setEditing(editing);
  // Set last, so that a setOptions() call made from inside onEditStateChanged cannot use the flag
  // up too early.
  _state.editStateChanged = true;
}

void FilePathWidget::submit() {
  const QString typed = _edit->text();
  // Marks the focus loss as deliberate, so eventFilter() does not close the field by itself and
  // switchEditMode() can tell the owner about the end of the edit.
  _submitting = true;
  _edit->clearFocus();
  _submitting = false;
  switchEditMode(false);

  // Leaving edit mode has rebuilt the items and may have put the drives part back, so it is taken
  // off this copy again to compare with the text as the field showed it.
  QStringList shown = _options.pathList;
  if (shown.size() >= 2 && shown.first().contains(RFileItem::kDrives) && _options.isWindowsPath) shown.removeFirst();

  QString result;
  if (typed == RFileItem::kDrives || typed == l10n().deviceDescription()) {
    result = RFileItem::kDrives;
  } else if (!typed.contains(RFileItem::kDrives)) {
    result = typed;
  } else {
    // The first occurrence of the drives name is cut out along with one following backslash: the
    // name plus "\C:\docs" gives "C:\docs", while the name plus a bare "\" means the root itself.
    QString rest = typed;
    rest.remove(rest.indexOf(RFileItem::kDrives), RFileItem::kDrives.size());
    if (rest == u"\\"_s) {
      result = RFileItem::kDrives;
    } else if (rest.startsWith(u'\\')) {
      result = rest.mid(1);
    } else {
      result = rest;
    }
  }
  // Empty input and an unchanged path end the edit without a record.
  if (result.isEmpty() || result == shown.join(_options.separator)) return;
  FileListHandleModel record;
  record.type = FileListHandleType::onEditPath;
  record.path = result;
  if (_options.onHandle) _options.onHandle(record);
}

QSize FilePathWidget::sizeHint() const { return {400, kHeight}; }

// Reserves just the margin and the button; the breadcrumbs may shrink to nothing.
QSize FilePathWidget::minimumSizeHint() const { return {kRightMargin + kButtonWidth, kHeight}; }

// rebuild() returns before placing the children during an edit, so the field is positioned
// directly here. The breadcrumbs catch up with the new width when the edit ends.
void FilePathWidget::resizeEvent(QResizeEvent*) {
  if (_isEditing) {
    placeChildren();
  } else {
    rebuild();
  }
}

// The breadcrumbs and the bar read the theme each time they paint, but the field keeps its own
// font and palette and has to be given new ones when the style or palette changes.
void FilePathWidget::changeEvent(QEvent* event) {
  if (!event || event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
    _edit->setFont(vn::kit::font(this, kBarFontSize));
    QPalette colors = _edit->palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Text, vn::kit::theme(this).text1);
    _edit->setPalette(colors);
  }
  if (event) QWidget::changeEvent(event);
}

void FilePathWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF bar(0, 0, std::max(0, width() - kRightMargin), kHeight);
  vn::kit::fillRoundedRect(painter, bar, kBarRadius, vn::kit::theme(this).fill1);
}

void FilePathWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && _options.canEdit && !_isEditing) startEditing();
}

bool FilePathWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _row && event->type() == QEvent::MouseButtonRelease) {
    // The empty part of the row belongs to the bar.
    if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && _options.canEdit && !_isEditing) startEditing();
    // Consumed for any button, so the bar's mouseReleaseEvent() does not handle the same release
    // again.
    return true;
  }
  if (watched == _scroll->viewport() && event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint delta = wheel->angleDelta();
    // Horizontal movement wins over vertical, so a plain wheel scrolls the row sideways too. A
    // step of +120 moves it 60 px to the left, and the scroll bar clamps the value to its range.
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    QScrollBar* bar = _scroll->horizontalScrollBar();
    bar->setValue(bar->value() - step / 2);
    return true;
  }
  if (watched == _edit && event->type() == QEvent::FocusOut && !_submitting && _isEditing) {
    // Leaving the field gives up the edit without telling the owner; the window losing the
    // keyboard (another window, a menu) keeps the field's focus where it was.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) setEditing(false);
    return false;
  }
  if (watched == _button && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && _button->rect().contains(mouse->position().toPoint())) {
      // The handler returns true to keep an open field open; with no handler, the click closes it.
      const bool keep = _options.onDropdownTap ? _options.onDropdownTap() : false;
      if (!keep) setEditing(false);
    }
    return true;
  }
  if (watched == _button && event->type() == QEvent::MouseButtonPress) return true;
  return QWidget::eventFilter(watched, event);
}
