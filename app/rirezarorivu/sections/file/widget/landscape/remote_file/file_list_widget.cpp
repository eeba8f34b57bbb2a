/*
 * Runs one pane of the two-pane file browser: a strip of buttons with the path bar, the column
 * headers, the scrolling rows and two popups. Changes in either workspace arrive through
 * workspaceChanged(), which sorts the entries into _rows, and FileListView binds a small pool of
 * row widgets to the part in view. User input goes the other way: rows call the pane, which
 * updates flags on the entries and reports through the callbacks in _options. The lists in _rows
 * run parallel and are rebuilt together, so a row index is good only until the next rebuild, and
 * Batch holds rebuilds back during a run of selection calls.
 */
#include "file_list_widget.h"

#include <QtCore/QMimeData>
#include <QtCore/QPropertyAnimation>
#include <QtGui/QDrag>
#include <QtGui/QEnterEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "app_localizations.h"
#include "browse_commands.h"
#include "browse_controller.h"
#include "drag_file_feedback_widget.h"
#include "file_host_context.h"
#include "file_icon_widget.h"
#include "file_item_attrs.h"
#include "file_list_columns.h"
#include "file_list_header_widget.h"
#include "file_list_sorter.h"
#include "file_name_localizer.h"
#include "file_path_ellipsis_list_widget.h"
#include "file_path_widget.h"
#include "file_workspace.h"
#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "k_color.h"
#include "kit/kit_paint.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "model/file/r_file_item.h"
#include "path_list_select.h"
#include "pexa_router.h"
#include "rename_text_field.h"
#include "time_source.h"
#include "transfer_commands.h"
#include "truncate_tooltip_text.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kStripLeft = 8;
constexpr int kButtonGlyphSize = 16;
// The path bar begins where the third strip button ends; both popups use the same left edge.
constexpr int kPathBarLeft = kStripLeft + 3 * FileStripButton::kBox;  // 92
constexpr int kPopupTop = 44;
constexpr int kLongPressMs = 500;
constexpr int kDropdownRight = 15;
constexpr int kOverflowMargin = 122;
constexpr double kPaneRadius = 12;
constexpr double kListRowRadius = 6;
constexpr int kRowInset = 10;
constexpr int kContentInset = 8;
constexpr int kNameGap = 8;
constexpr int kTextSize = 12;
constexpr double kHiddenOpacity = 0.5;

// The in-window drag's payload: the entries themselves, never their text.
class FileDragMime final : public QMimeData {
 public:
  explicit FileDragMime(DragData data) : _data(std::move(data)) {
    // The format is announced with empty bytes. The entries travel inside this C++ object, so they
    // can be read only within this process, through dragDataOf().
    setData(QString::fromLatin1(FileListWidget::kDragMimeType), QByteArray());
  }
  const DragData& dragData() const { return _data; }

 private:
  DragData _data;
};

}  // namespace

const char* const FileListWidget::kDragMimeType = "application/x-vornic-file-list-drag";

std::optional<DragData> FileListWidget::dragDataOf(const QMimeData* mime) {
  // A drag from another program arrives as a different QMimeData class, and a null pointer also
  // casts to null; both give no data.
  const auto* payload = dynamic_cast<const FileDragMime*>(mime);
  if (payload == nullptr) return std::nullopt;
  return payload->dragData();
}

// ---------------------------------------------------------------------------------------------
// Strip buttons

FileStripButton::FileStripButton(int glyph, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _glyph(glyph), _onTap(std::move(onTap)) {
  setFixedSize(kBox, kBox);
  // Makes Qt send the HoverEnter and HoverLeave events that event() below relies on.
  setAttribute(Qt::WA_Hover);
}

void FileStripButton::setActive(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  // A press begun while the button was enabled must not complete as a click after it was switched
  // off.
  _pressed = false;
  setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
}

QColor FileStripButton::glyphColor() const {
  const PexaThemeExtension& palette = vn::kit::theme(this);
  return _enabled ? palette.text2 : palette.text5;
}

bool FileStripButton::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::HoverEnter: _hovered = true; update(); break;
    case QEvent::HoverLeave: _hovered = false; _pressed = false; update(); break;
    case QEvent::MouseButtonPress:
      if (_enabled && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        _pressed = true;
        update();
      }
      // The press is consumed even when the button is disabled, so it does not fall through to the
      // pane behind it.
      return true;
    case QEvent::MouseButtonRelease: {
      // The press is remembered, then the state is cleared and the repaint requested before the
      // callback runs, since the callback may disable this button or rebuild parts of the pane.
      const bool was = _pressed;
      _pressed = false;
      update();
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (was && _enabled && rect().contains(mouse->position().toPoint())) {
        const std::function<void()> tap = _onTap;
        if (tap) tap();
      }
      return true;
    }
    default: break;
  }
  return QWidget::event(event);
}

void FileStripButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& palette = vn::kit::theme(this);
  // Pressed wins over hovered, and a disabled button gets no background at all.
  if (_enabled && (_hovered || _pressed)) {
    vn::kit::fillRoundedRect(painter, QRectF(rect()), kListRowRadius, _pressed ? palette.fill3 : palette.fill2);
  }
  const QRectF glyph((kBox - kButtonGlyphSize) / 2.0, (kBox - kButtonGlyphSize) / 2.0, kButtonGlyphSize,
                     kButtonGlyphSize);
  PexaIconFonts::paint(painter, glyph, PexaIconData(_glyph), glyphColor());
}

// ---------------------------------------------------------------------------------------------
// Rows

class FileListRowWidget final : public QWidget {
 public:
  // Rows are pooled: the same widget shows different entries as the list scrolls, so whatever
  // belongs to one entry has to be set again in bind(). The height is fixed because the list
  // computes row positions from it.
  FileListRowWidget(FileListWidget* pane, QWidget* parent) : QWidget(parent), _pane(pane) {
    setObjectName(u"fileListRow"_s);
    setFixedHeight(FileListWidget::kRowHeight);
  }

  // Takes index -1 and a null entry to empty an unused row. Entries are compared by pointer: for
  // the same object the icon and name views are left alone, while index, edit state and placement
  // are refreshed every time.
  void bind(int index, const RFileItem::Ptr& entry) {
    const bool sameEntry = entry == _entry;
    _index = index;
    _entry = entry;
    if (!sameEntry) {
      // Scrolling can bring another entry under a pointer that has not moved, so the hover state
      // is read again instead of waiting for an Enter event.
      _hovered = underMouse();
      if (entry) {
        FileIconWidget::Options icon{.isLocal = _pane->options().isLocal,
                                     .useDropScope = _pane->isAtDrivesRoot(),
                                     .fileItem = entry,
                                     .iconCache = _pane->options().iconCache};
        if (_icon == nullptr) {
          _icon = new FileIconWidget(std::move(icon), this);
        } else {
          _icon->setOptions(std::move(icon));
        }
        _icon->show();
        // The name view is kept from row to row: only its text changes as the list scrolls.
        if (_name == nullptr) {
          _name = new TruncateTooltipText({.text = displayName(), .style = {.size = kTextSize}}, this);
        } else {
          _name->setOptions({.text = displayName(), .style = {.size = kTextSize}});
        }
        _name->show();
      } else {
        if (_name != nullptr) _name->hide();
        if (_icon != nullptr) _icon->hide();
      }
    }
    // The rename field has to be made or removed before placeChildren(), which also gives it its
    // box.
    applyEditing();
    placeChildren();
    update();
  }
  int index() const { return _index; }
  const RFileItem::Ptr& entry() const { return _entry; }
  RenameTextField* renameField() const { return _rename; }
  TruncateTooltipText* nameText() const { return _name; }
  bool isHovered() const { return _hovered; }

  // Brings the rename field in line with this row's flag in _rows.valueEdits: it makes the field
  // when the flag is set, removes it when the flag is cleared, and leaves an existing field with
  // its typed text alone. The range check covers the unused index -1 and a list that has become
  // shorter.
  void applyEditing() {
    const bool editing = _index >= 0 && _index < _pane->_rows.valueEdits.size() && _pane->_rows.valueEdits.at(_index);
    if (editing && _rename == nullptr && _entry) {
      // The callbacks hold the entry and a guarded pane pointer rather than this row, because the
      // row may be bound to another entry, or the pane destroyed, by the time they run.
      const RFileItem::Ptr entry = _entry;
      QPointer<FileListWidget> pane = _pane;
      const int index = _index;
      const auto onCancelEdit = [pane, index] {
        if (pane.isNull()) return;
        // The index dates from when the field was made, so it is checked against the present
        // length of the list.
        if (index < pane->_rows.valueEdits.size()) pane->_rows.valueEdits[index] = false;
        pane->_dialogs.browseCommands().cancelEdit();
        pane->rebuildList();
      };
      _rename = new RenameTextField(
          {.text = entry->fileName,
           .onSubmitted = [pane, entry, onCancelEdit](const QString& text) {
             if (!pane.isNull()) pane->_onSubmitForRename(entry, text, onCancelEdit);
           },
           .onChanged = [pane, entry](const QString& text) {
             if (!pane.isNull()) pane->_onChangedForRename(entry, text);
           },
           .onCancel = [pane, entry, onCancelEdit](const QString&) {
             if (!pane.isNull()) pane->_onCancelForRename(entry, onCancelEdit);
           },
           .maxLength = std::nullopt},
          this);
      _rename->setObjectName(u"fileListRenameField"_s);
      _rename->show();
      // The keyboard goes to the field at once, so the user can type without clicking into it.
      _rename->editor()->setFocus();
    } else if (!editing && _rename != nullptr) {
      _rename->hide();
      // Deletion is deferred because this can run inside the field's own callback: onCancel leads
      // to rebuildList(), which comes back here through the rows.
      _rename->deleteLater();
      _rename = nullptr;
    }
    // Name and field share one place in the row, so only one of them is visible.
    if (_name) _name->setVisible(_rename == nullptr);
  }

 protected:
  bool event(QEvent* event) override {
    switch (event->type()) {
      case QEvent::Enter: _hovered = true; update(); break;
      case QEvent::Leave: _hovered = false; update(); break;
      default: break;
    }
    return QWidget::event(event);
  }
  void mousePressEvent(QMouseEvent* event) override {
    _pressAt = event->position();
    _pressButton = event->button();
    // Both flags describe the current press and stay set until the next one, which is how the
    // release handler knows that a drag or a menu has already used it up.
    _dragStarted = false;
    _longPressed = false;
    if (event->button() == Qt::RightButton) _secondaryAt = event->globalPosition();
    if (event->button() == Qt::LeftButton) {
      // A press held still: the touch way to the menu.
      const QPointF at = event->globalPosition();
      // Fires while the button is still down. Starting a drag or releasing the button drops the
      // timer, and the conditions inside are tested again when it runs.
      _longPressTimer = vn::toolkit::singleShot(kLongPressMs, [this, at] {
        if (_pressButton != Qt::LeftButton || _dragStarted || _index < 0) return;
        _longPressed = true;
        _pane->longPressRow(_index, at);
      });
    }
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (_pressButton != Qt::LeftButton || !(event->buttons() & Qt::LeftButton) || _dragStarted) return;
    // Small movements below the platform's drag distance still count as a click.
    if ((event->position() - _pressAt).manhattanLength() < QApplication::startDragDistance()) return;
    _dragStarted = true;
    // Dropped before runDrag(), whose exec() keeps handling events; otherwise the long-press menu
    // could open in the middle of the drag.
    _longPressTimer.reset();
    runDrag(event->globalPosition());
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    const Qt::MouseButton button = _pressButton;
    _pressButton = Qt::NoButton;
    _longPressTimer.reset();
    // A press that became a drag or opened the long-press menu must not also select the row.
    if (_dragStarted || _longPressed || _index < 0) return;
    // The released button has to be the one that was pressed, so letting go of the right button
    // during a left press is no click.
    if (button == Qt::LeftButton && event->button() == Qt::LeftButton) {
      _pane->clickRow(_index, event->modifiers());
    } else if (button == Qt::RightButton && event->button() == Qt::RightButton) {
      _pane->secondaryClickRow(_index, _secondaryAt, event->modifiers());
    }
  }
  void resizeEvent(QResizeEvent*) override { placeChildren(); }
  void paintEvent(QPaintEvent*) override {
    if (!_entry) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PexaThemeExtension& palette = vn::kit::theme(this);
    // The row may be painted while _rows is shorter than when it was bound, hence the range check.
    const bool selected = _index < _pane->_rows.values.size() && _pane->_rows.values.at(_index);
    // The fill is inset by 10 px at the sides and 1 px above and below, which leaves a 2 px gap
    // between neighbouring selected rows.
    const QRectF box(kRowInset, 1, std::max(0, width() - 2 * kRowInset), height() - 2);
    if (selected) {
      // Selection wins over hover, and its colour shows whether this pane is the active one.
      vn::kit::fillRoundedRect(painter, box, kListRowRadius,
                               _pane->options().isActive ? KColor::hardSelectedOpacityBgColor()
                                                         : KColor::softSelectedBgColor());
    } else if (_hovered) {
      vn::kit::fillRoundedRect(painter, box, kListRowRadius, palette.fill2);
    }
    // Set after the background is filled, so a hidden entry's texts are dimmed but its selection
    // colour is not.
    painter.setOpacity(isHiddenEntry() ? kHiddenOpacity : 1.0);
    const QFont font = vn::kit::font(this, kTextSize);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(palette.text1);
    const FileListColumns& columns = _pane->columns();
    // Painting starts after the name column, since icon and name are child widgets.
    double left = kContentInset + columns.width(0);
    // Entries that can be opened get an empty size cell; for the others an unknown size is shown
    // as a dash.
    const QString size = ExtensionViewModelOnRFileItem::canOpen(*_entry)
                             ? QString()
                             : orDash(ExtensionViewModelOnRFileItem::getFileSize(*_entry));
    // Must stay in the order of columns 1 to 3, because the loop below reads it by column - 1.
    const QString texts[] = {size, orDash(ExtensionViewModelOnRFileItem::getLastWriteTime(*_entry)),
                             ExtensionViewModelOnRFileItem::getFileType(*_entry)};
    for (int column = 1; column < FileListColumns::kCount; ++column) {
      const double cell = columns.width(column);
      // The inset moves the text in and is taken off the width as well: a 100 px cell has a 92 px
      // text box, and a cell narrower than the inset has none.
      const QRectF textBox(left + kContentInset, 0, std::max(0.0, cell - kContentInset), height());
      painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       metrics.elidedText(texts[column - 1], Qt::ElideRight, textBox.width()));
      left += cell;
    }
  }

 private:
  static QString orDash(const QString& text) { return text.isEmpty() ? u"-"_s : text; }
  QString displayName() const {
    if (!_entry) return {};
    if (_pane->options().isLocal) return FileNameLocalizer::getLocalizedFolderName(_entry.get());
    // As long as the remote system is unknown, names are localized as on Windows.
    return FileNameLocalizer::getLocalizedFolderName(_entry.get(), _pane->rowSystemType().value_or(SystemType::windows));
  }
  bool isHiddenEntry() const {
    if (!_entry) return false;
    return FileItemAttrs::isHiddenFile(*_entry, _pane->rowSystemType());
  }
  void placeChildren() {
    const double nameCell = _pane->columns().width(0);
    // Icon and name are laid out from left to right inside the name column. With a 16 px icon and
    // a 200 px column the icon is at 16, the name at 40, and the name gets 160 px, ending one gap
    // before the next column.
    int left = kContentInset + kNameGap;
    if (_icon) {
      const QSize icon = _icon->sizeHint();
      _icon->setGeometry(left, (height() - icon.height()) / 2, icon.width(), icon.height());
      left += icon.width() + kNameGap;
      // Hidden entries: icon and name at half strength, like the painted cells.
      applyOpacity(_icon);
    }
    const int nameWidth = std::max(0, int(kContentInset + nameCell) - kNameGap - left);
    if (_name) {
      _name->setGeometry(left, 0, nameWidth, height());
      applyOpacity(_name);
    }
    if (_rename) {
      // The field stays at least 2 px away from the row's upper and lower edges, however tall it
      // would like to be.
      const int fieldHeight = std::min(height() - 4, _rename->sizeHint().height());
      _rename->setGeometry(left, (height() - fieldHeight) / 2, nameWidth, fieldHeight);
    }
  }
  void applyOpacity(QWidget* child) {
    if (!isHiddenEntry()) {
      // Pooled rows pass from hidden to ordinary entries, so the effect has to be taken off again;
      // setting null also deletes it.
      child->setGraphicsEffect(nullptr);
      return;
    }
    // An effect already in place is kept, so rebinding a row from one hidden entry to another does
    // not make a new one.
    if (child->graphicsEffect() == nullptr) {
      auto* effect = new QGraphicsOpacityEffect(child);
      effect->setOpacity(kHiddenOpacity);
      child->setGraphicsEffect(effect);
    }
  }
  void runDrag(QPointF globalPosition) {
    // Success marks the pane as dragging, so every path after this one has to end in
    // resetDragFileState(), or no further drag could start.
    const std::optional<DragData> data = _pane->startRowDrag(_index);
    if (!data) return;
    // Comes before the feedback widget, which is given the list origin and pointer position
    // recorded here.
    _pane->updateRowDrag(globalPosition);
    auto* drag = new QDrag(this);
    // The drag object takes ownership of the payload.
    drag->setMimeData(new FileDragMime(*data));
    const FileDialogParts& parts = _pane->_dialogs.parts();
    // Lives on the stack and is never shown; it only draws the picture that follows the pointer.
    DragFileFeedbackWidget feedback({.controller = parts.browseController,
                                     .hostContext = parts.hostContext,
                                     .iconCache = _pane->options().iconCache,
                                     .listOrigin = _pane->listOrigin(),
                                     .fileItem = _entry,
                                     .pointerPosition = _pane->dragPointerPosition(),
                                     .isLocal = _pane->options().isLocal,
                                     .nameColumnWidth = _pane->columns().width(0),
                                     .windowWidth = window()->width()});
    feedback.resize(feedback.sizeHint());
    const QPixmap picture = feedback.grab();
    if (!picture.isNull()) {
      drag->setPixmap(picture);
      drag->setHotSpot(feedback.mapFromGlobal(globalPosition.toPoint()));
    }
    // exec() returns only when the drag is over and handles events meanwhile, so the pane and this
    // row may be gone afterwards. Only the guarded pointer is used from then on.
    QPointer<FileListWidget> pane = _pane;
    drag->exec(Qt::CopyAction);
    if (!pane.isNull()) pane->resetDragFileState();
  }

  FileListWidget* _pane = nullptr;
  int _index = -1;
  RFileItem::Ptr _entry;
  FileIconWidget* _icon = nullptr;
  TruncateTooltipText* _name = nullptr;
  RenameTextField* _rename = nullptr;
  bool _hovered = false;
  QPointF _pressAt;
  QPointF _secondaryAt;
  Qt::MouseButton _pressButton = Qt::NoButton;
  bool _dragStarted = false;
  bool _longPressed = false;
  std::unique_ptr<vn::toolkit::Timer> _longPressTimer;
};

// The rows in view, made from a pool as the list scrolls: a fixed row height places every row
// without measuring, so a folder of any size costs only the rows on screen.
class FileListView final : public QAbstractScrollArea {
 public:
  explicit FileListView(FileListWidget* pane) : QAbstractScrollArea(pane), _pane(pane) {
    setObjectName(u"fileListView"_s);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The thumb always shows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Drops arrive at the viewport, which covers the scroll area, and reach the handlers below
    // through viewportEvent().
    viewport()->setAcceptDrops(true);
    // Neither viewport nor list paints a background, so the pane's own rounded background shows
    // through.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAcceptDrops(true);
    verticalScrollBar()->setSingleStep(FileListWidget::kRowHeight);
    // Qt does not move the rows: each new scroll value places and binds them afresh.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutRows(); });
  }

  void reset() {
    const int total = int(_pane->_rows.fileValues.size()) * FileListWidget::kRowHeight;
    // The range is in pixels and ends where the last row touches the lower edge. A list shorter
    // than the view gets 0 and cannot scroll.
    verticalScrollBar()->setRange(0, std::max(0, total - viewHeight()));
    verticalScrollBar()->setPageStep(viewHeight());
    // Called explicitly, because changing the range signals a new value only if the old one no
    // longer fits.
    layoutRows();
  }
  // Before the first show the viewport has not been laid out yet: the list's own box stands in.
  int viewHeight() const { return isVisible() ? viewport()->height() : height(); }
  int viewWidth() const {
    return isVisible() ? viewport()->width() : std::max(0, width() - verticalScrollBar()->sizeHint().width());
  }
  void layoutRows() {
    const int scroll = verticalScrollBar()->value();
    const int first = scroll / FileListWidget::kRowHeight;
    // Two extra rows cover the partly visible ones at top and bottom: a view 10.5 rows high,
    // scrolled by 0.75 of a row, touches 12 rows, which is 10 + 2.
    const int visible = viewHeight() / FileListWidget::kRowHeight + 2;
    const int count = int(_pane->_rows.fileValues.size());
    // The pool grows with the tallest view so far and does not shrink; surplus rows are hidden in
    // the loop below.
    while (_pool.size() < visible) {
      auto* row = new FileListRowWidget(_pane, viewport());
      _pool << row;
    }
    for (int slot = 0; slot < _pool.size(); ++slot) {
      FileListRowWidget* row = _pool.at(slot);
      const int index = first + slot;
      if (slot >= visible || index >= count) {
        row->hide();
        // Unbinding lets go of the entry and, through applyEditing(), of a rename field left in
        // the row.
        row->bind(-1, nullptr);
        continue;
      }
      row->bind(index, _pane->_rows.fileValues.at(index));
      // The first row starts at or above the top edge, by however much of it has been scrolled
      // away.
      row->setGeometry(0, index * FileListWidget::kRowHeight - scroll, viewWidth(), FileListWidget::kRowHeight);
      row->show();
    }
  }
  // Gives null for a row scrolled out of view, since such a row has no widget.
  FileListRowWidget* rowFor(int index) const {
    for (FileListRowWidget* row : _pool) {
      if (!row->isHidden() && row->index() == index) return row;
    }
    return nullptr;
  }
  RenameTextField* renameField() const {
    for (FileListRowWidget* row : _pool) {
      if (!row->isHidden() && row->renameField() != nullptr) return row->renameField();
    }
    return nullptr;
  }
  // Takes over changed edit and selection flags from _rows without binding the rows to entries
  // again.
  void repaintRows() {
    for (FileListRowWidget* row : _pool) {
      row->applyEditing();
      row->update();
    }
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QAbstractScrollArea::resizeEvent(event);
    // A new height changes both the scroll range and the number of rows needed.
    reset();
  }
  void mousePressEvent(QMouseEvent* event) override {
    // The menu opens where the button went down, even if the pointer moves before the release.
    if (event->button() == Qt::RightButton) _secondaryAt = event->globalPosition();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Only where no row is: rows take their own presses.
    if (event->button() == Qt::RightButton) _pane->secondaryClickEmpty(_secondaryAt);
  }
  void dragEnterEvent(QDragEnterEvent* event) override { answerDrag(event); }
  void dragMoveEvent(QDragMoveEvent* event) override { answerDrag(event); }
  void dropEvent(QDropEvent* event) override {
    const std::optional<DragData> data = FileListWidget::dragDataOf(event->mimeData());
    if (!data) {
      event->ignore();
      return;
    }
    event->acceptProposedAction();
    _pane->_onAcceptWithDetails(*data);
  }
  // A scroll area receives its viewport's events here. The three drag events are passed to the
  // handlers above and the rest goes to the base class.
  bool viewportEvent(QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter: dragEnterEvent(static_cast<QDragEnterEvent*>(event)); return true;
      case QEvent::DragMove: dragMoveEvent(static_cast<QDragMoveEvent*>(event)); return true;
      case QEvent::Drop: dropEvent(static_cast<QDropEvent*>(event)); return true;
      default: return QAbstractScrollArea::viewportEvent(event);
    }
  }

 private:
  // QDragEnterEvent derives from QDragMoveEvent, so one function answers both. It runs for every
  // move, so the pane's onDragEnter callback has to tolerate repeated calls.
  void answerDrag(QDragMoveEvent* event) {
    const std::optional<DragData> data = FileListWidget::dragDataOf(event->mimeData());
    if (data && _pane->_onWillAcceptWithDetails(*data)) {
      event->acceptProposedAction();
    } else {
      event->ignore();
    }
  }

  FileListWidget* _pane = nullptr;
  QList<FileListRowWidget*> _pool;
  QPointF _secondaryAt;
};

// ---------------------------------------------------------------------------------------------
// The pane

FileListWidget::FileListWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _dialogs(this, _options.parts) {
  setObjectName(_options.isLocal ? u"localFileListWidget"_s : u"remoteFileListWidget"_s);
  // Made before the header and the list, since both read the column widths from it.
  _columns = std::make_unique<FileListColumns>();
  connect(_columns.get(), &FileListColumns::changed, this, [this] {
    if (_list) _list->repaintRows();
  });
  buildStrip();
  FileListTitleServices services = FileListTitleServices::fromCommands(_dialogs.browseCommands());
  // A tracking function supplied in the options replaces the default for the header too, as
  // track() does for the pane's own events.
  if (_options.parts.track) services.track = _options.parts.track;
  _header = new FileListHeaderWidget({.columns = _columns.get(), .side = side(), .workspace = &workspace(),
                                      .services = services},
                                     this);
  _list = new FileListView(this);
  // Animates the scroll bar's value property, so each step passes through valueChanged and lays
  // out the rows as a manual scroll would.
  _scrollAnimation = new QPropertyAnimation(_list->verticalScrollBar(), "value", this);
  _scrollAnimation->setDuration(kScrollMs);
  _scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
  // Either side's change may change whether entries can move between them.
  for (FileWorkspace* ws : {static_cast<FileWorkspace*>(&_dialogs.browseController().local()),
                            static_cast<FileWorkspace*>(&_dialogs.browseController().remote())}) {
    // The connections are kept so that the destructor can cut them by hand.
    _workspaceConnections << connect(ws, &FileWorkspace::changed, this, [this] { workspaceChanged(); });
  }
  // Ctrl+A is heard from the whole window and never consumed.
  qApp->installEventFilter(this);
  rebuildList();
  rebuildPathBar();
  updateButtons();
}

FileListWidget::~FileListWidget() {
  // The pane may be destroyed after the application object is gone, when there is nothing left to
  // remove the filter from.
  if (qApp != nullptr) qApp->removeEventFilter(this);
  // Cut before the members are destroyed, so that no change signal can call into a half-destroyed
  // pane.
  for (const QMetaObject::Connection& connection : _workspaceConnections) disconnect(connection);
}

// Takes over the host, the active state and the callbacks. The side, the dialog parts and the icon
// cache stay as constructed, so changing those needs a new pane.
void FileListWidget::setOptions(Options options) {
  const bool wasActive = _options.isActive;
  // Compared before the next line overwrites the old host.
  const bool hostChanged = options.host != _options.host;
  _options.host = std::move(options.host);
  _options.isActive = options.isActive;
  _options.onDragEnter = std::move(options.onDragEnter);
  _options.onHandle = std::move(options.onHandle);
  _options.onPathSelected = std::move(options.onPathSelected);
  _options.onSelect = std::move(options.onSelect);
  _options.onAddFolder = std::move(options.onAddFolder);
  // A pane that loses the active state closes its popups.
  if (wasActive && !_options.isActive) _dismissStackOverlaysWidget();
  if (hostChanged) rebuildPathBar();
  rebuildList();
  update();
}

void FileListWidget::refresh() { rebuildList(); }

FileWorkspace& FileListWidget::workspace() const { return _dialogs.workspaceOf(_options.isLocal); }

// An unknown remote platform counts as Windows, and with it the path separator.
bool FileListWidget::isWindowsSide() const {
  if (_options.isLocal) return FileHostContext::localSystemType() == SystemType::windows;
  const std::optional<SystemType> platform = rowSystemType();
  return !platform || *platform == SystemType::windows;
}

QString FileListWidget::filepathSeparator() const { return isWindowsSide() ? u"\\"_s : u"/"_s; }

std::optional<SystemType> FileListWidget::rowSystemType() const {
  // This PC's side follows this PC's system: a leading dot hides an entry here.
  if (_options.isLocal) return FileHostContext::localSystemType();
  return _dialogs.hostContext().remoteExpressPlatform();
}

// With nothing open yet this is false.
bool FileListWidget::isAtDrivesRoot() const {
  const RFileItem::Ptr& current = workspace().currentItem;
  return current && FileItemAttrs::isDrivesRoot(*current);
}

QString FileListWidget::sidePrefix() const { return _options.isLocal ? u"本地主机_"_s : u"远程主机_"_s; }

void FileListWidget::track(const QString& action, const QString& value) const {
  if (_options.parts.track) {
    _options.parts.track(action, value);
  } else {
    trackRemoteFileEvent(action, value);
  }
}

void FileListWidget::handle(const FileListHandleModel& model, bool withRows) {
  // The callback is copied because it may lead to setOptions(), which replaces the member. The
  // rows are lent for the call and may change at the next rebuild, so the receiver should not keep
  // the pointer.
  const auto onHandle = _options.onHandle;
  if (onHandle) onHandle(model, withRows ? &_rows : nullptr);
}

void FileListWidget::workspaceChanged() {
  if (_batchDepth > 0) {
    // Inside a batch the change is merely noted; however many arrive, the outermost Batch makes up
    // for them with a single rebuild.
    _rebuildPending = true;
    return;
  }
  rebuildList();
  rebuildPathBar();
  updateButtons();
}

FileListWidget::Batch::Batch(FileListWidget& pane) : _pane(pane) { ++_pane._batchDepth; }

FileListWidget::Batch::~Batch() {
  // Only the outermost batch reaches 0. The counter is lowered first, so workspaceChanged()
  // rebuilds instead of postponing again.
  if (--_pane._batchDepth == 0 && _pane._rebuildPending) {
    _pane._rebuildPending = false;
    _pane.workspaceChanged();
  }
}

// ---- path strip

void FileListWidget::buildStrip() {
  // The strip's buttons share this first step: report that this side has the focus and close the
  // dropdown, then do their own work.
  const auto focus = [this] {
    FileListHandleModel model;
    model.type = FileListHandleType::onFocusList;
    model.fileItem = workspace().currentItem;
    model.isSingle = false;
    handle(model);
    _updateDropdownPathListStatue(false);
  };
  _back = new FileStripButton(kBackGlyph, [this, focus] {
    focus();
    // At the drives root there is no way up, but the click has still moved the focus to this pane.
    if (isAtDrivesRoot()) return;
    FileListHandleModel model;
    model.type = FileListHandleType::onBackPath;
    model.fileItem = workspace().currentItem;
    model.isSingle = false;
    handle(model);
  }, this);
  _back->setObjectName(u"fileStripBack"_s);
  _refresh = new FileStripButton(kRefreshGlyph, [this, focus] {
    focus();
    FileListHandleModel model;
    model.type = FileListHandleType::onRefreshPath;
    model.fileItem = workspace().currentItem;
    model.isSingle = false;
    handle(model);
  }, this);
  _refresh->setObjectName(u"fileStripRefresh"_s);
  _newFolder = new FileStripButton(kNewFolderGlyph, [this, focus] {
    focus();
    const auto add = _options.onAddFolder;
    if (add) add(_options.isLocal);
    track(sidePrefix() + u"新建文件夹"_s);
  }, this);
  _newFolder->setObjectName(u"fileStripNewFolder"_s);
}

void FileListWidget::updateButtons() {
  const bool atRoot = isAtDrivesRoot();
  _refresh->setActive(true);
  _newFolder->setActive(!atRoot);
  const RFileItem::Ptr& current = workspace().currentItem;
  // Going back needs a parent to go to and permission to enter it, so both are checked for the
  // present folder.
  _back->setActive(!atRoot &&
                   _dialogs.hostContext().hasPermissionInParentDir(current ? current->fullPath : QString(),
                                                                   _options.isLocal));
}

void FileListWidget::rebuildPathBar() {
  // Held by value, so the entry stays alive while the options are put together, whatever happens
  // to the workspace.
  const RFileItem::Ptr current = workspace().currentItem;
  const bool windows = _options.isLocal ? FileHostContext::localSystemType() == SystemType::windows : isWindowsSide();
  FilePathWidget::Options options{
      .separator = filepathSeparator(),
      .pathList = current ? ExtensionViewModelOnRFileItem::getFilePathList(*current, windows) : QStringList(),
      .onHandle =
          [this](const FileListHandleModel& model) {
            // The folded part of the path is handled in the pane itself by opening the overflow
            // popup; other actions go on to the owner.
            if (model.type == FileListHandleType::onEllipsisPathItem) {
              // A payload of another type leaves no part, and placePopups() then shows an empty
              // popup of size 0.
              _overflowPart = model.pathItem.canConvert<PathItemModel>()
                                  ? std::optional<PathItemModel>(model.pathItem.value<PathItemModel>())
                                  : std::nullopt;
              _updateEllipsisPathListStatue(true);
              return;
            }
            handle(model);
          },
      .canEdit = true,
      .showDropdownButton = true,
      .autoEllipsis = true,
      .isWindowsPath = windows,
      .systemType = _dialogs.hostContext().systemType(_options.isLocal),
      .currentItem = current,
      .stripDrivesHead = false,
      .onEditStateChanged =
          [this](bool editing) {
            _dismissStackOverlaysWidget();
            _pathEditNotifier = editing;
            // Only a real change asks for a rebuild. It is queued because the rebuild gives the
            // bar new options, replacing this very callback while it runs; if setEditing() then
            // reports the same state again, this comparison ends the round.
            if (editing != _pathEditing) {
              _pathEditing = editing;
              // The path rebuild toggle: the bar is built again after this report.
              QMetaObject::invokeMethod(this, [this] { rebuildPathBar(); }, Qt::QueuedConnection);
            }
            track(sidePrefix() + u"地址输入框"_s);
          },
      .onDropdownTap =
          [this]() -> bool {
            FileListHandleModel model;
            model.type = FileListHandleType::onFocusList;
            model.fileItem = workspace().currentItem;
            model.isSingle = false;
            handle(model);
            _updateDropdownPathListStatue(true);
            track(sidePrefix() + u"地址下拉框"_s, _dropdownVisible ? u"展开"_s : u"收起"_s);
            // The dropdown has just been toggled, so this is false after opening and true after
            // closing.
            return !_dropdownVisible;
          }};
  if (_pathBar == nullptr) {
    _pathBar = new FilePathWidget(std::move(options), this);
    _pathBar->setObjectName(u"filePathBar"_s);
  } else {
    _pathBar->setOptions(std::move(options));
  }
  // New options can leave the bar in another edit state than the one last reported, so it is put
  // back here.
  if (_pathBar->isEditing() != _pathEditNotifier) _pathBar->setEditing(_pathEditNotifier);
  placeChildren();
}

// Offers folders only, and leaves out hidden ones unless the side shows hidden files.
QList<RFileItem::Ptr> FileListWidget::_dropdownFileItems() const {
  QList<RFileItem::Ptr> items;
  const FileWorkspace& ws = workspace();
  const SystemType system = _dialogs.hostContext().systemType(_options.isLocal);
  for (const RFileItem::Ptr& entry : ws.dropdownItems) {
    if (!entry || !entry->isDir) continue;
    if (!ws.showHidden() && FileItemAttrs::isHiddenFile(*entry, system)) continue;
    items << entry;
  }
  return items;
}

// True toggles the dropdown, false closes it. Opening it closes the overflow popup, as both use
// the same place.
void FileListWidget::_updateDropdownPathListStatue(bool isReverse) {
  if (isReverse) {
    _overflowVisible = false;
    _dropdownVisible = !_dropdownVisible;
  } else {
    _dropdownVisible = false;
  }
  placePopups();
}

// The counterpart for the overflow popup: true toggles it and closes the dropdown, false closes
// it.
void FileListWidget::_updateEllipsisPathListStatue(bool isReverse) {
  if (isReverse) {
    _dropdownVisible = false;
    _overflowVisible = !_overflowVisible;
  } else {
    _overflowVisible = false;
  }
  placePopups();
}

void FileListWidget::_dismissStackOverlaysWidget() {
  _dropdownVisible = false;
  _overflowVisible = false;
  placePopups();
}

void FileListWidget::onPathItemTap(const RFileItem::Ptr& entry) {
  _dismissStackOverlaysWidget();
  QString path;
  // The drives root is opened by its special name, other entries by their full path.
  if (entry) path = FileItemAttrs::isDrivesRoot(*entry) ? entry->specialName : entry->fullPath;
  // Not awaited: a QCoro coroutine runs on after its task object is dropped, and the pane learns
  // of a new folder through the workspace's change signal.
  [[maybe_unused]] QCoro::Task<RFileItem::Ptr> opening = _dialogs.browseCommands().open(side(), path);
}

void FileListWidget::chooseOverflowPath(const QString& path) {
  [[maybe_unused]] QCoro::Task<RFileItem::Ptr> opening = _dialogs.browseCommands().open(side(), path);
  _updateEllipsisPathListStatue(false);
}

QWidget* FileListWidget::dropdownPopup() const { return _dropdownVisible ? _dropdown : nullptr; }
QWidget* FileListWidget::overflowPopup() const { return _overflowVisible ? _overflow : nullptr; }

void FileListWidget::placePopups() {
  // Built again at each showing: the lists read the side's state of that moment.
  if (_dropdown != nullptr) {
    _dropdown->hide();
    // Deferred, since this may run inside the popup's own selection callback, which closes the
    // popup it belongs to.
    _dropdown->deleteLater();
    _dropdown = nullptr;
  }
  if (_overflow != nullptr) {
    _overflow->hide();
    _overflow->deleteLater();
    _overflow = nullptr;
  }
  if (_dropdownVisible) {
    // From the path bar's left edge to the right margin: a 500 px wide pane gives 500 - 92 - 15 =
    // 393.
    const int popupWidth = std::max(0, width() - kPathBarLeft - kDropdownRight);
    const QList<RFileItem::Ptr> items = _dropdownFileItems();
    _dropdown = new QWidget(this);
    _dropdown->setObjectName(u"fileDropdownPopup"_s);
    // With no folder to offer, the popup still exists but has height 0, so dropdownPopup() agrees
    // with the visible flag.
    if (!items.isEmpty()) {
      auto* list = new PathListSelect({.onSelect =
                                           [this](const RFileItem::Ptr& entry) {
                                             onPathItemTap(entry);
                                             // Read after the tap has been handled and copied
                                             // before the call, so the current callback runs even
                                             // if it replaces the options.
                                             const auto selected = _options.onPathSelected;
                                             if (selected) selected();
                                           },
                                       .items = items,
                                       .maxHeight = double(popupWidth),
                                       .isLocal = _options.isLocal,
                                       .workspace = &workspace(),
                                       .hostContext = _options.parts.hostContext,
                                       .iconCache = _options.iconCache},
                                      _dropdown);
      const QSize hint = list->sizeHint();
      // The width also serves as the height limit, so the dropdown is never taller than it is
      // wide.
      list->setGeometry(0, 0, popupWidth, std::min(hint.height(), popupWidth));
      _dropdown->setGeometry(kPathBarLeft, kPopupTop, popupWidth, list->height());
    } else {
      _dropdown->setGeometry(kPathBarLeft, kPopupTop, popupWidth, 0);
    }
    _dropdown->show();
    // Lifts the popup above its siblings, as it overlaps the header and the list.
    _dropdown->raise();
  }
  if (_overflowVisible) {
    // Half the window less a margin, for width and height alike: a 1000 px window allows 378, and
    // one of 244 px or less allows 0.
    const double limit = std::max(0.0, window()->width() / 2.0 - kOverflowMargin);
    _overflow = new QWidget(this);
    _overflow->setObjectName(u"fileOverflowPopup"_s);
    if (_overflowPart && !_overflowPart->paths.isEmpty()) {
      auto* list = new FilePathEllipsisListWidget({.pathItem = _overflowPart,
                                                   .maxWidth = limit,
                                                   .maxHeight = limit,
                                                   .onTap = [this](const QString& path) { chooseOverflowPath(path); },
                                                   .rootedPaths = !isWindowsSide()},
                                                  _overflow);
      const QSize hint = list->sizeHint();
      list->setGeometry(0, 0, hint.width(), hint.height());
      _overflow->setGeometry(kPathBarLeft, kPopupTop, hint.width(), hint.height());
    } else {
      _overflow->setGeometry(kPathBarLeft, kPopupTop, 0, 0);
    }
    _overflow->show();
    _overflow->raise();
  }
}

// ---- list region

void FileListWidget::rebuildList() {
  // Built before the first show: the list takes its box now, not at the deferred resize.
  if (_list && _list->geometry() != listRect()) placeChildren();
  const FileWorkspace& ws = workspace();
  const RFileItem::Ptr current = ws.currentItem;
  // The sorter also drops hidden entries when they are switched off, so a row index refers to the
  // displayed list and not to the folder's children.
  _rows.fileValues = current ? FileListSorter::sort(current.get(), ws.sortSpec(), ws.showHidden(), rowSystemType())
                             : QList<RFileItem::Ptr>();
  _rows.values.clear();
  _rows.valueEdits.clear();
  // The flags on the entries are the source; these lists are copies made for the rows, one value
  // per displayed entry at the same index.
  for (int index = 0; index < _rows.fileValues.size(); ++index) {
    const RFileItem& entry = *_rows.fileValues.at(index);
    _rows.values << ExtensionViewModelOnRFileItem::isSelected(entry);
    _rows.valueEdits << (ExtensionViewModelOnRFileItem::isRename(entry) ||
                         ExtensionViewModelOnRFileItem::isRenameNewFold(entry));
    // A folder just created and waiting for its name may lie outside the view, so its row is
    // remembered for scrolling.
    if (ExtensionViewModelOnRFileItem::isRenameNewFold(entry)) _scrollTarget = index;
  }
  if (_list) {
    // reset() sets the range and binds the rows first; repaintRows() then redraws them with the
    // new flags.
    _list->reset();
    _list->repaintRows();
  }
  if (_scrollTarget >= 0) {
    const int target = _scrollTarget;
    // Queued so that the scroll starts after the caller is done with the list; the copied target
    // keeps this request independent of later rebuilds.
    QMetaObject::invokeMethod(this, [this, target] { _scrollToIndex(target); }, Qt::QueuedConnection);
  }
}

void FileListWidget::_scrollToIndex(int index) {
  if (index < 0 || _list == nullptr) return;
  QScrollBar* bar = _list->verticalScrollBar();
  // The row is brought to the top of the view, or as near as the end of the list allows.
  const int target = std::min(index * kRowHeight, bar->maximum());
  // A running animation is stopped and the new one starts at the present position, so the list
  // does not jump.
  _scrollAnimation->stop();
  _scrollAnimation->setStartValue(bar->value());
  _scrollAnimation->setEndValue(target);
  _scrollAnimation->start();
}

// Expects y relative to the list's viewport and gives -1 below the last row.
int FileListWidget::rowAt(int y) const {
  const int index = (y + scrollPosition()) / kRowHeight;
  return index >= 0 && index < _rows.fileValues.size() ? index : -1;
}

// Computed from the index alone, so it also works for rows outside the view, where rowWidget()
// gives null.
QRect FileListWidget::rowRect(int index) const {
  return QRect(0, index * kRowHeight - scrollPosition(), _list->viewport()->width(), kRowHeight);
}

QWidget* FileListWidget::rowWidget(int index) const { return _list->rowFor(index); }
QWidget* FileListWidget::listViewport() const { return _list->viewport(); }
int FileListWidget::scrollPosition() const { return _list ? _list->verticalScrollBar()->value() : 0; }
QWidget* FileListWidget::renameField() const { return _list->renameField(); }

// The clean-up before a new selection: refresh a path bar in edit mode, close the popups and end
// any rename on display.
void FileListWidget::_updateValueStatus() {
  if (_pathEditing) rebuildPathBar();
  _dismissStackOverlaysWidget();
  for (bool& editing : _rows.valueEdits) editing = false;
}

void FileListWidget::clickRow(int index, Qt::KeyboardModifiers modifiers) {
  if (index < 0 || index >= _rows.fileValues.size()) return;
  const RFileItem::Ptr entry = _rows.fileValues.at(index);
  const qint64 now = vn::toolkit::monotonicMs();
  // A second click on the same entry within the time limit. The entry is remembered weakly, so an
  // old click does not keep it alive, and comparing entries rather than indexes keeps a reordered
  // list from producing a false double click.
  const bool isDouble = _lastClickAt && _lastClickEntry.lock() == entry && now - *_lastClickAt < kDoubleClickMs;
  if (isDouble) {
    // Without a transfer possible, a double click is still useful for entries that open, such as
    // folders.
    if (!_dialogs.browseController().canTransfer() && !ExtensionViewModelOnRFileItem::canOpen(*entry)) return;
    if (_pathEditing) rebuildPathBar();
    // Double-clicking an entry while it is being renamed ends the rename instead of opening it.
    if (ExtensionViewModelOnRFileItem::isRename(*entry)) {
      ExtensionViewModelOnRFileItem::rename(*entry, false);
      _rows.valueEdits[index] = false;
      _list->repaintRows();
      return;
    }
    FileListHandleModel model;
    model.type = FileListHandleType::onDoubleTapFileItem;
    model.fileItem = entry;
    model.isSingle = false;
    handle(model);
    return;
  }
  // A double click returns above without updating this, so the time limit is measured from the
  // last single click.
  _lastClickAt = now;
  _lastClickEntry = entry;
  // One state change: the selection calls below rebuild the list once, after the last of them.
  Batch batch(*this);
  // A copy to loop over while the selection callbacks run. The batch holds back rebuilds caused by
  // workspace signals, so its indexes keep matching _rows.
  const QList<RFileItem::Ptr> shown = _rows.fileValues;

  _updateValueStatus();
  const bool shift = modifiers.testFlag(Qt::ShiftModifier);
  const bool control = modifiers.testFlag(Qt::ControlModifier);
  const auto select = _options.onSelect;
  // Shift with an earlier click selects a range; without one it acts like a plain or Ctrl click.
  // The second argument of select is true for a plain click and false with Ctrl.
  if (!shift || !_anchorIndex) {
    if (select) select(entry, !control);
    if (control) {
      _rows.values[index] = ExtensionViewModelOnRFileItem::isSelected(*entry);
    } else {
      // A plain click can deselect entries anywhere in the list, so every flag is read again; with
      // Ctrl only the clicked row is.
      for (int row = 0; row < shown.size(); ++row) {
        _rows.values[row] = ExtensionViewModelOnRFileItem::isSelected(*shown.at(row));
      }
    }
  } else {
    // Sorted, so a range can be drawn upwards as well: an anchor at 5 and a click at 2 cover rows
    // 2 to 5.
    const int from = std::min(*_anchorIndex, index);
    const int to = std::max(*_anchorIndex, index);
    for (int row = from; row <= to && row < shown.size(); ++row) {
      const RFileItem::Ptr ranged = shown.at(row);
      if (!ranged) continue;
      if (select) select(ranged, false);
      // Set after the callback, so each row of the range ends up selected whatever the callback
      // did to the flag.
      ExtensionViewModelOnRFileItem::selected(*ranged, true);
      _rows.values[row] = true;
    }
  }
  // The anchor follows every click, Shift clicks included: after 2 and Shift+5, a Shift click on 7
  // covers rows 5 to 7.
  _anchorIndex = index;
  if (_pathEditNotifier) {
    // Cleared before setEditing(), because a path bar rebuild restores the edit state from this
    // flag.
    _pathEditNotifier = false;
    if (_pathBar->isEditing()) _pathBar->setEditing(false);
  }
  _list->repaintRows();
}

void FileListWidget::secondaryClickRow(int index, QPointF screenPosition, Qt::KeyboardModifiers modifiers) {
  if (isAtDrivesRoot() || index < 0 || index >= _rows.fileValues.size()) return;
  const RFileItem::Ptr entry = _rows.fileValues.at(index);
  // A row outside the selection is clicked first, so the menu applies to it; a row inside leaves a
  // multiple selection intact. The entry is held by value above because that click may rebuild the
  // list.
  if (!ExtensionViewModelOnRFileItem::isSelected(*entry)) clickRow(index, modifiers);
  _dismissStackOverlaysWidget();
  FileListHandleModel model;
  model.type = FileListHandleType::onLongPressFileItem;
  model.fileItem = entry;
  model.items = _rows.fileValues;
  model.isSingle = true;
  model.offset = screenPosition;
  handle(model, true);
  track(sidePrefix() + u"右键菜单"_s);
}

// Opens the same menu as the right button but leaves the selection as it is.
void FileListWidget::longPressRow(int index, QPointF screenPosition) {
  if (isAtDrivesRoot() || index < 0 || index >= _rows.fileValues.size()) return;
  _dismissStackOverlaysWidget();
  FileListHandleModel model;
  model.type = FileListHandleType::onLongPressFileItem;
  model.fileItem = _rows.fileValues.at(index);
  model.items = _rows.fileValues;
  model.isSingle = true;
  model.offset = screenPosition;
  handle(model, true);
}

void FileListWidget::secondaryClickEmpty(QPointF screenPosition) {
  if (isAtDrivesRoot()) return;
  // No fileItem is set, which is how the receiver can tell a click on empty space from one on a
  // row.
  FileListHandleModel model;
  model.type = FileListHandleType::onLongPressFileItem;
  model.items = _rows.fileValues;
  model.isSingle = true;
  model.offset = screenPosition;
  handle(model, true);
}

void FileListWidget::_selectAllDisplayed() {
  // Only what the user sees: children left out of the list (hidden entries while hidden files are
  // off) are never selected, so a delete that follows cannot reach them.
  const auto select = _options.onSelect;
  Batch batch(*this);
  const QList<RFileItem::Ptr> shown = _rows.fileValues;
  for (int row = 0; row < shown.size(); ++row) {
    const RFileItem::Ptr child = shown.at(row);
    // Marked before the callback, which therefore sees the entry as already selected.
    ExtensionViewModelOnRFileItem::selected(*child, true);
    _rows.values[row] = true;
    if (select) select(child, false);
  }
  _list->repaintRows();
}

bool FileListWidget::eventFilter(QObject* watched, QEvent* event) {
  // As a filter on the application this sees the events of all objects, so the cast to QWidget
  // below depends on the isWidgetType() test.
  if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* target = static_cast<QWidget*>(watched);
    // The application's filters see a key once per widget it passes on its way up: act once.
    // The mark is cleared once the event's delivery is over.
    static const QEvent* handling = nullptr;
    // Both panes install this filter; the active flag and the window test leave the shortcut to
    // the active pane of the window where the key was pressed. Auto-repeat is left out so that
    // holding the keys selects once.
    if (key->key() == Qt::Key_A && key->modifiers().testFlag(Qt::ControlModifier) && !key->isAutoRepeat() &&
        _options.isActive && isVisible() && target->window() == window() && handling != event) {
      handling = event;
      // The mark is just an address that a later key event may reuse, so it has to be cleared. The
      // call is posted to the application object and captures nothing, so it works even if this
      // pane is gone by then.
      QMetaObject::invokeMethod(qApp, [] { handling = nullptr; }, Qt::QueuedConnection);
      _selectAllDisplayed();
    }
  }
  // The base class returns false, so the key still reaches the focused widget.
  return QWidget::eventFilter(watched, event);
}

// ---- naming

void FileListWidget::_onChangedForRename(const RFileItem::Ptr& entry, const QString& text) {
  if (!entry) return;
  // The typed name is kept on the entry as well as in the field, which lets startRowDrag() submit
  // a rename that is still open.
  ExtensionViewModelOnRFileItem::editName(*entry, text);
  // Folder, separator and name: path /home/u and text notes give /home/u/notes.
  ExtensionViewModelOnRFileItem::editFullPath(*entry, entry->path + filepathSeparator() + text);
  FileListHandleModel model;
  model.type = FileListHandleType::onEditingName;
  model.fileItem = entry;
  model.isSingle = false;
  handle(model);
}

bool FileListWidget::_isFileNameTooLong(const RFileItem::Ptr& entry, const QString& name) {
  const QString joined = (entry ? entry->path : QString()) + filepathSeparator() + name;
  // A path of exactly kMaxPathLength characters already counts as too long.
  if (joined.size() < kMaxPathLength) return false;
  const AppLocalizations& texts = getLocalizations(this);
  // The message is not awaited: the function returns true at once and the caller cancels the
  // rename while the dialog is still open.
  [[maybe_unused]] QCoro::Task<QVariant> shown = _dialogs.showFileDialog(
      texts.renameFailedContent(), [](QWidget* dialog) { PexaRouter::pop(dialog); }, texts.confirm(),
      texts.renameFailedTitle());
  return true;
}

// A usable name is stored on the entry and reported as a rename; an empty or overlong one takes
// the cancel path instead.
void FileListWidget::_onSubmitForRename(const RFileItem::Ptr& entry, const QString& text,
                                        const std::function<void()>& onCancelEdit) {
  if (!entry) return;
  if (!text.isEmpty() && !_isFileNameTooLong(entry, text)) {
    ExtensionViewModelOnRFileItem::editName(*entry, text);
    ExtensionViewModelOnRFileItem::editFullPath(*entry, entry->path + filepathSeparator() + text);
    FileListHandleModel model;
    model.type = FileListHandleType::onRenameFileItem;
    model.fileItem = entry;
    model.isSingle = false;
    handle(model);
    return;
  }
  _onCancelForRename(entry, onCancelEdit);
}

// Leaving the field means two things: an existing entry drops the edited name and keeps its own,
// while a new folder is reported as a rename to the name it already has.
void FileListWidget::_onCancelForRename(const RFileItem::Ptr& entry, const std::function<void()>& onCancelEdit) {
  if (!entry) return;
  if (ExtensionViewModelOnRFileItem::isRenameNewFold(*entry)) {
    // A new folder is always made, under its placeholder name when the naming is left.
    ExtensionViewModelOnRFileItem::editName(*entry, entry->fileName);
    ExtensionViewModelOnRFileItem::editFullPath(*entry, entry->path + filepathSeparator() + entry->fileName);
    FileListHandleModel model;
    model.type = FileListHandleType::onRenameFileItem;
    model.fileItem = entry;
    model.isSingle = false;
    handle(model);
    return;
  }
  // The edited name and path are emptied, so a later read of them does not find the abandoned
  // text.
  ExtensionViewModelOnRFileItem::editName(*entry, QString());
  ExtensionViewModelOnRFileItem::editFullPath(*entry, QString());
  ExtensionViewModelOnRFileItem::rename(*entry, false);
  if (onCancelEdit) onCancelEdit();
}

void FileListWidget::_resetRenameState(const RFileItem::Ptr& entry) {
  ExtensionViewModelOnRFileItem::rename(*entry, false);
  ExtensionViewModelOnRFileItem::renameNewFold(*entry, false);
  // Looked up by entry, as submitting a rename may have rebuilt the list and moved the row or
  // removed it.
  const qsizetype index = _rows.fileValues.indexOf(entry);
  if (index >= 0) _rows.valueEdits[index] = false;
  _list->repaintRows();
}

// ---- drag and drop

std::optional<DragData> FileListWidget::startRowDrag(int index) {
  // One drag at a time: _dragging stays set until resetDragFileState() runs.
  if (index < 0 || index >= _rows.fileValues.size() || _dragging) return std::nullopt;
  if (!_dialogs.browseController().canTransfer()) return std::nullopt;
  const RFileItem::Ptr entry = _rows.fileValues.at(index);
  // An open rename is settled first: it is submitted with the text typed so far, then its flags
  // and field are removed.
  if (ExtensionViewModelOnRFileItem::isRename(*entry)) {
    _onSubmitForRename(entry, ExtensionViewModelOnRFileItem::editName(*entry));
    _resetRenameState(entry);
  }
  // Dragging an unselected row selects it as a plain click would; a selected row leaves the
  // selection alone.
  if (!ExtensionViewModelOnRFileItem::isSelected(*entry)) clickRow(index, {});
  DragData data;
  data.isFromLocal = _options.isLocal;
  // Dragging one of three selected entries carries all three. If the click did not select the
  // entry, it travels alone.
  data.fileList = ExtensionViewModelOnRFileItem::isSelected(*entry) ? workspace().selected : QList<RFileItem::Ptr>{entry};
  _dragging = true;
  return data;
}

void FileListWidget::_calculateFileListWidgetGlobalPosition() {
  try {
    // A hidden pane has no useful screen position: the exception goes to the log and _listOrigin
    // keeps its earlier value, so a drag does not fail over it.
    if (!isVisible()) throw std::runtime_error("the pane is not laid out");
    _listOrigin = QPointF(mapToGlobal(QPoint(0, 0)));
  } catch (const std::exception& error) {
    VnLogger::error(u"[file_list_landscape_widget] [_updateFileListWidgetGlobalPosition] calculate "
                    u"fileListWidgetGlobalPosition error: "_s +
                    QString::fromUtf8(error.what()));
  }
}

void FileListWidget::updateRowDrag(QPointF screenPosition) {
  // Only the first position of a drag is recorded; later calls change nothing until
  // resetDragFileState() sets the point back to (0, 0), which stands for none.
  if (!_dragPointer.isNull()) return;
  _calculateFileListWidgetGlobalPosition();
  _dragPointer = screenPosition;
}

void FileListWidget::resetDragFileState() {
  _dragPointer = QPointF();
  _listOrigin = QPointF();
  _dragging = false;
}

bool FileListWidget::_onWillAcceptWithDetails(const DragData&) {
  // Asks only whether a transfer is possible at all. Whether the entries come from the other side
  // is decided at the drop, in _onAcceptWithDetails().
  const bool can = _dialogs.browseController().canTransfer();
  if (can) {
    const auto enter = _options.onDragEnter;
    if (enter) enter();
  }
  return can;
}

void FileListWidget::_onAcceptWithDetails(const DragData& data) {
  // Dropping entries on the side they came from does nothing.
  if (data.isFromLocal == _options.isLocal || data.fileList.isEmpty()) return;
  // Asked again because the answer may have changed since the drag entered the pane.
  if (!_dialogs.browseController().canTransfer()) return;
  // The drop is on the other side from the source, so local entries are uploads and remote ones
  // downloads. Neither task is awaited.
  if (data.isFromLocal) {
    [[maybe_unused]] QCoro::Task<bool> queued = _dialogs.enqueueUploadFromUi(data.fileList);
  } else {
    [[maybe_unused]] QCoro::Task<bool> queued = _dialogs.enqueueDownloadFromUi(data.fileList);
  }
}

// ---- frame

void FileListWidget::placeChildren() {
  const int buttonTop = (kStripHeight - FileStripButton::kBox) / 2;
  // Parts are tested because this also runs during construction; the three buttons are made
  // together, so one test covers them.
  if (_back) {
    _back->move(kStripLeft, buttonTop);
    _refresh->move(kStripLeft + FileStripButton::kBox, buttonTop);
    _newFolder->move(kStripLeft + 2 * FileStripButton::kBox, buttonTop);
  }
  if (_pathBar) {
    const int barHeight = FileStripButton::kBox;
    _pathBar->setGeometry(kPathBarLeft, (kStripHeight - barHeight) / 2, std::max(0, width() - kPathBarLeft - kDropdownRight),
                          barHeight);
  }
  if (_header && _list) {
    // The columns are fitted to the new width before the header and the list take their boxes, so
    // both work with the final widths.
    _columns->fit(width());
    const int headerHeight = FileListTitleItemWidget::kHeight;
    _header->setGeometry(0, kStripHeight, width(), headerHeight);
    // Uses the same rectangle that rebuildList() compares with; if the two differed, every rebuild
    // would place everything again.
    _list->setGeometry(listRect());
  }
  // The popups keep their content across a resize; the dropdown follows the pane's width.
  if (_dropdown != nullptr) {
    const int popupWidth = std::max(0, width() - kPathBarLeft - kDropdownRight);
    // Only the width follows the pane; the height stays as placePopups() chose it.
    _dropdown->setGeometry(kPathBarLeft, kPopupTop, popupWidth, _dropdown->height());
    for (QWidget* list : _dropdown->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      list->setGeometry(0, 0, popupWidth, list->height());
    }
  }
}

QRect FileListWidget::listRect() const {
  const int top = kStripHeight + FileListTitleItemWidget::kHeight;
  // One pixel stays free at the bottom so the list does not cover the pane's border, and a very
  // low pane gives height 0.
  return QRect(0, top, width(), std::max(0, height() - top - 1));
}

void FileListWidget::resizeEvent(QResizeEvent*) { placeChildren(); }

void FileListWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const PexaThemeExtension& palette = vn::kit::theme(this);
  // Moved in by half a pixel, so a 1 px line runs through pixel centres and is drawn sharp instead
  // of spreading over two pixels.
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  vn::kit::fillRoundedRect(painter, frame, kPaneRadius, palette.bg1);
  // Only the active pane gets a border, in its colour at 30 percent strength over the background.
  if (_options.isActive) {
    QColor border = QColor::fromRgba(kActiveBorder);
    border.setAlphaF(0.3f);
    vn::kit::strokeRoundedRect(painter, frame, kPaneRadius, border, 1);
  }
}
