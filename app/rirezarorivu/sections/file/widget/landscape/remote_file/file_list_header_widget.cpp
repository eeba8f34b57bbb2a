/*
 * Builds and runs the row of column headers above a file list. FileListHeaderWidget makes one
 * header per sort key, replaces all of them when the workspace reports a change, and merely moves
 * them when the column widths change. A click on a label goes through sortBy() to the workspace, a
 * divider drag goes to the shared FileListColumns, and a tap on the hidden-file tag goes to the
 * services passed in. The columns and the workspace are borrowed pointers and may be null: widths
 * then read as 0 and the clicks that need them do nothing.
 */
#include "file_list_header_widget.h"

#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

#include "browse_commands.h"
#include "file_list_columns.h"
#include "file_workspace.h"
#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "kit/kit_theme.h"
#include "app_localizations.h"
#include "l10n.h"
#include "tooltip/kit_hover_tooltip.h"
#include "transfer_commands.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kTextLeft = 8;
constexpr int kHeaderFontSize = 12;
constexpr int kArrowGlyphSize = 10;
constexpr int kTagGlyphSize = 16;
constexpr int kDividerLineHeight = 14;

// The 4 px strip at a resizable header's right end: hover and horizontal drag steps.
class ColumnDivider final : public QWidget {
 public:
  // Any of the three callbacks may be empty; each is tested before it is called.
  ColumnDivider(std::function<void(double)> onDrag, std::function<void()> onDragEnd, std::function<void(bool)> onHover,
                QWidget* parent)
      : QWidget(parent), _onDrag(std::move(onDrag)), _onDragEnd(std::move(onDragEnd)), _onHover(std::move(onHover)) {}

 protected:
  void enterEvent(QEnterEvent*) override {
    if (_onHover) _onHover(true);
  }
  void leaveEvent(QEvent*) override {
    if (_onHover) _onHover(false);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    _dragging = true;
    // Global coordinates, because the strip itself moves as its column grows or shrinks, which
    // would distort a position measured inside it.
    _lastX = event->globalPosition().x();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!_dragging) return;
    const double x = event->globalPosition().x();
    const double dx = x - _lastX;
    // The last position moves on with each step, so the callback gets increments rather than a
    // total: x going 100, 103, 101 reports +3 and then -2.
    _lastX = x;
    if (_onDrag) _onDrag(dx);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // A release counts only after a left press on this strip, so the end of a drag is reported
    // once per drag.
    if (event->button() != Qt::LeftButton || !_dragging) return;
    _dragging = false;
    if (_onDragEnd) _onDragEnd();
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // One pixel at the strip's right edge, centred vertically: in a 36 px high header the 14 px
    // line starts at 11.
    const QRectF line(width() - 1, (height() - kDividerLineHeight) / 2.0, 1, kDividerLineHeight);
    painter.fillRect(line, vn::kit::theme(this).border2);
  }

 private:
  std::function<void(double)> _onDrag;
  std::function<void()> _onDragEnd;
  std::function<void(bool)> _onHover;
  bool _dragging = false;
  double _lastX = 0;
};

QString headerText(FileSortKey key) {
  switch (key) {
    case FileSortKey::name: return l10n().fileName();
    case FileSortKey::size: return l10n().fileSize();
    case FileSortKey::time: return l10n().fileDate();
    case FileSortKey::kind: return l10n().fileType();
  }
  // Reached only by a value outside the enum. With no default case, a compiler can point out a key
  // that was added but not handled.
  return {};
}

}  // namespace

// The lambdas hold a reference to commands, so the commands must outlive the services and every
// header built with them.
FileListTitleServices FileListTitleServices::fromCommands(BrowseCommands& commands) {
  FileListTitleServices services;
  services.canModifyRemoteHidden = [&commands] { return commands.canModifyRemoteHidden(); };
  services.toggleShowHidden = [&commands](FileSide side) { commands.toggleShowHidden(side); };
  services.track = [](const QString& action, const QString& value) { trackRemoteFileEvent(action, value); };
  return services;
}

// --- sort arrow

FileSortArrow::FileSortArrow(bool ascending, QWidget* parent) : QWidget(parent), _ascending(ascending) {
  // Clicks pass through the arrow to the header below, so pressing on it sorts like the rest of
  // the label.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  resize(kBox, kBox);
}

void FileSortArrow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The glyph sits in the box's padding (3 across, 4 down) and turns about its middle.
  painter.translate(width() / 2.0, height() / 2.0);
  painter.rotate(rotationDegrees());
  // Centred on the origin, which the translate moved to the middle of the widget, so the rotation
  // keeps the glyph in place; at size 10 it spans -5 to 5 on both axes.
  const QRectF square(-kArrowGlyphSize / 2.0, -kArrowGlyphSize / 2.0, kArrowGlyphSize, kArrowGlyphSize);
  PexaIconFonts::paint(painter, square, PexaIconData(kGlyph), vn::kit::theme(this).text3);
}

// --- hidden-file tag

HiddenFileTagWidget::HiddenFileTagWidget(bool enabled, bool showsHidden, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _enabled(enabled), _showsHidden(showsHidden), _onTap(std::move(onTap)) {
  setCursor(_enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
  // The message is fixed here from the constructor's arguments. The tag has no setters: a new
  // state means a new tag, which FileListHeaderWidget::rebuild() makes.
  _tooltip = new vn::kit::KitHoverTooltip(this, {.message = tooltipMessage(), .waitMs = kWaitMs});
}

// A disabled tag shows the not-shown glyph even when showsHidden is true.
int HiddenFileTagWidget::glyph() const { return _enabled && _showsHidden ? kShownGlyph : kNotShownGlyph; }

QColor HiddenFileTagWidget::glyphColor() const {
  const PexaThemeExtension& palette = vn::kit::theme(this);
  return _enabled ? palette.text2 : palette.text5;
}

QString HiddenFileTagWidget::tooltipMessage() const {
  if (!_enabled) return l10n().hiddenFilesNotShown();
  return _showsHidden ? l10n().showHiddenFiles() : l10n().hideHiddenFiles();
}

// QWidget's default handler ignores a press, which would hand it on to the header underneath.
void HiddenFileTagWidget::mousePressEvent(QMouseEvent* event) { event->accept(); }

void HiddenFileTagWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  if (!_enabled) return;
  // The tap can lead to rebuild(), which schedules this tag for deletion; the local copy keeps the
  // running function independent of the member.
  const std::function<void()> tap = _onTap;
  if (tap) tap();
}

void HiddenFileTagWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF square((width() - kTagGlyphSize) / 2.0, (height() - kTagGlyphSize) / 2.0, kTagGlyphSize, kTagGlyphSize);
  PexaIconFonts::paint(painter, square, PexaIconData(glyph()), glyphColor());
}

// --- column header

FileListTitleItemWidget::FileListTitleItemWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setCursor(Qt::PointingHandCursor);
  // The arrow exists only on the column the side is sorted by, and the rest of the class tests
  // _arrow for null to know which case it is in.
  if (_options.sortSpec.key() == _options.key) _arrow = new FileSortArrow(_options.sortSpec.ascending(), this);
  // Reparenting makes Qt delete the trail view together with this header, so the raw pointer in
  // _options stays good for the header's lifetime.
  if (_options.trailWidget) _options.trailWidget->setParent(this);
  if (_options.canResizeColumn) {
    _divider = new ColumnDivider(_options.onHorizontalDragUpdate, _options.onDragEnd, _options.onDividerHover, this);
    _divider->setCursor(Qt::SplitHCursor);
  }
  // Fractional widths are rounded and negative ones become 0. The children are made first because
  // resizeEvent() is what places them.
  resize(int(std::lround(std::max(0.0, _options.width))), kHeight);
}

// What is left for text and arrow once the divider and trail view are taken off: a 150 px header
// with the 4 px divider and the 24 px tag keeps 122. A column narrower than its extras gives 0,
// not a negative width.
QRect FileListTitleItemWidget::labelArea() const {
  int right = width();
  if (_divider) right -= kDividerWidth;
  if (_options.trailWidget) right -= _options.trailWidget->sizeHint().width();
  return {0, 0, std::max(0, right), kHeight};
}

void FileListTitleItemWidget::resizeEvent(QResizeEvent*) {
  const QRect label = labelArea();
  // QRect::right() is the last pixel inside the rectangle, hence the + 1: a 122 px label has
  // right() 121 and the trail view starts at 122.
  int x = label.right() + 1;
  if (_options.trailWidget) {
    const int w = _options.trailWidget->sizeHint().width();
    _options.trailWidget->setGeometry(x, 0, w, kHeight);
    x += w;
  }
  if (_divider) _divider->setGeometry(width() - kDividerWidth, 0, kDividerWidth, kHeight);
  if (_arrow) {
    const QFont font = vn::kit::font(this, kHeaderFontSize);
    // The text may take what remains after the left inset and the arrow's box, so the arrow
    // follows short text and stops at the label's end for long text. In a 122 px label the room is
    // 98: text of 40 puts the arrow at 48, text of 300 puts it at 106.
    const int room = std::max(0, label.width() - kTextLeft - FileSortArrow::kBox);
    const int text = std::min(room, vn::kit::textWidth(font, _options.text));
    _arrow->move(kTextLeft + text, (kHeight - FileSortArrow::kBox) / 2);
  }
}

void FileListTitleItemWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QFont font = vn::kit::font(this, kHeaderFontSize);
  painter.setFont(font);
  painter.setPen(vn::kit::theme(this).text2);
  const QRect label = labelArea();
  // Has to match the room computed in resizeEvent(), or the shortened text would run under the
  // arrow or stop short of it.
  const int room = std::max(0, label.width() - kTextLeft - (_arrow ? FileSortArrow::kBox : 0));
  painter.drawText(QRectF(kTextLeft, 0, room, kHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(font).elidedText(_options.text, Qt::ElideRight, room));
}

void FileListTitleItemWidget::mousePressEvent(QMouseEvent* event) {
  // Arms a click only inside the label, so the trail view and the divider do not sort.
  _pressed = event->button() == Qt::LeftButton && labelArea().contains(event->position().toPoint());
}

void FileListTitleItemWidget::mouseReleaseEvent(QMouseEvent* event) {
  // Press and release must both fall inside the label; dragging off it before letting go cancels
  // the sort.
  const bool tap = _pressed && event->button() == Qt::LeftButton && labelArea().contains(event->position().toPoint());
  _pressed = false;
  // Sorting changes the workspace, which can make the row replace this header, so the function is
  // copied out first and no member is touched after the call.
  const std::function<void()> onSort = _options.onSort;
  if (tap && onSort) onSort();
}

// --- header row

FileListHeaderWidget::FileListHeaderWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  // Width changes only move the headers. Rebuilding here would destroy the divider in the middle
  // of the drag that caused the change.
  if (_options.columns) connect(_options.columns, &FileListColumns::changed, this, [this] { relayout(); });
  if (_options.workspace) connect(_options.workspace, &FileWorkspace::changed, this, [this] { rebuild(); });
  rebuild();
}

FileListHeaderWidget::~FileListHeaderWidget() = default;

// The columns' widths plus the margin on both sides; without columns that is 16 by 36.
QSize FileListHeaderWidget::sizeHint() const {
  double sum = 0;
  if (_options.columns) {
    for (double w : _options.columns->widths()) sum += w;
  }
  return {int(std::lround(sum)) + 2 * kMargin, FileListTitleItemWidget::kHeight};
}

// The tag is replaced on every rebuild, so callers should fetch it anew rather than keep the
// pointer.
HiddenFileTagWidget* FileListHeaderWidget::hiddenTag() const {
  return qobject_cast<HiddenFileTagWidget*>(_headers[FileListColumns::name]->trailWidget());
}

// The local side can switch at any time; the remote side asks the service, and an unset service
// counts as allowed.
bool FileListHeaderWidget::tagEnabled() const {
  if (_options.side == FileSide::local) return true;
  return _options.services.canModifyRemoteHidden ? _options.services.canModifyRemoteHidden() : true;
}

// The event name is the side's prefix plus the column. These are fixed literals rather than l10n()
// texts, so the names do not follow the interface language.
QString FileListHeaderWidget::sortAction(FileSortKey key, FileSide side) {
  const QString head = side == FileSide::local ? u"本地主机_"_s : u"远程主机_"_s;
  switch (key) {
    case FileSortKey::name: return head + u"文件名"_s;
    case FileSortKey::time: return head + u"修改时间"_s;
    case FileSortKey::size: return head + u"大小"_s;
    case FileSortKey::kind: return head + u"类型"_s;
  }
  return head;
}

void FileListHeaderWidget::rebuild() {
  for (FileListTitleItemWidget* header : _headers) {
    if (!header) continue;
    // Deletion waits for the event loop because rebuild() can run inside a click handler of one of
    // these headers; hiding now keeps old and new from showing together until then.
    header->hide();
    header->deleteLater();
  }
  const FileSortSpec order = _options.workspace ? _options.workspace->sortSpec() : FileSortSpec();
  const bool showsHidden = _options.workspace && _options.workspace->showHidden();
  // _headers has four slots, so kCount must not grow beyond that without enlarging the array.
  for (int i = 0; i < FileListColumns::kCount; ++i) {
    const FileSortKey key = FileListColumns::kSortKeys[i];
    FileListTitleItemWidget::Options item;
    item.key = key;
    item.sortSpec = order;
    item.width = _options.columns ? _options.columns->width(i) : 0;
    item.text = headerText(key);
    item.onSort = [this, key] { sortBy(key); };
    if (i == FileListColumns::name) {
      // The permission is read once per rebuild for the look of the tag; tapHiddenTag() asks again
      // at the click.
      item.trailWidget = new HiddenFileTagWidget(tagEnabled(), showsHidden, [this] { tapHiddenTag(); });
    }
    // Divider i lies between columns i and i + 1, so the last column has none.
    if (i < FileListColumns::kCount - 1 && _options.columns) {
      // The lambdas keep this pointer instead of going through the row, so the columns must
      // outlive the headers.
      FileListColumns* columns = _options.columns;
      item.canResizeColumn = true;
      item.onHorizontalDragUpdate = [columns, i](double dx) { columns->dragDivider(i, dx); };
      item.onDragEnd = [columns] { columns->dragEnded(); };
      item.onDividerHover = [columns](bool entered) {
        if (entered) {
          columns->dividerEntered();
        } else {
          columns->dividerLeft();
        }
      };
    }
    _headers[i] = new FileListTitleItemWidget(std::move(item), this);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    _headers[i]->show();
  }
  relayout();
}

void FileListHeaderWidget::relayout() {
  double x = kMargin;
  for (int i = 0; i < FileListColumns::kCount; ++i) {
    const double w = _options.columns ? _options.columns->width(i) : 0;
    // The running x stays fractional and is rounded per header, so rounding errors do not add up:
    // widths of 100.4 start at 8, 108 and 209.
    _headers[i]->setGeometry(int(std::lround(x)), 0, int(std::lround(std::max(0.0, w))), FileListTitleItemWidget::kHeight);
    x += w;
  }
  updateGeometry();
}

void FileListHeaderWidget::sortBy(FileSortKey key) {
  if (!_options.workspace) return;
  _options.workspace->toggleSort(key);
  // Read after the toggle, so the event reports the order the user just chose.
  _handleSortTypeTrackEvent(_options.workspace->sortSpec());
}

void FileListHeaderWidget::_handleSortTypeTrackEvent(const FileSortSpec& order) {
  track(sortAction(order.key(), _options.side), order.ascending() ? u"正序"_s : u"倒序"_s);
}

void FileListHeaderWidget::track(const QString& action, const QString& value) const {
  if (_options.services.track) {
    _options.services.track(action, value);
  } else {
    trackRemoteFileEvent(action, value);
  }
}

void FileListHeaderWidget::tapHiddenTag() {
  // Asked again here because the permission may have changed since the tag was built.
  if (!tagEnabled() || !_options.workspace) return;
  if (_options.services.toggleShowHidden) _options.services.toggleShowHidden(_options.side);
  const QString action = _options.side == FileSide::local ? u"本地主机_显示隐藏文件"_s : u"远程主机_显示隐藏文件"_s;
  // The state is read after the toggle call, so the event carries the new setting rather than the
  // one before the tap.
  track(action, _options.workspace->showHidden() ? u"开启"_s : u"不开启"_s);
}
