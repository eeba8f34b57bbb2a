#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "file_browse_types.h"
#include "m_file_dialog_widget.h"
#include "path_item_model.h"
#include "system_type.h"

class FileIconCache;
class FileListColumns;
class FileListHeaderWidget;
class FileListView;
class FilePathEllipsisListWidget;
class FilePathWidget;
class FileWorkspace;
class GlyphIcon;
class PathListSelect;
class QPropertyAnimation;
class RFileItem;
class VNHost;

// The rows a pane built last, for the layout to reset their highlight without a rebuild: the
// entries in display order (fileValues) and, per row, whether it is drawn selected (values) and
// whether its name is being edited (valueEdits). They live until the pane's next build.
struct FileListRowLists {
  QList<std::shared_ptr<RFileItem>> fileValues;
  QList<bool> values;
  QList<bool> valueEdits;
};

// One button of the path strip: a glyph in a 28 px box, tinted on hover and press.
class FileStripButton final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBox = 28;

  FileStripButton(int glyph, std::function<void()> onTap, QWidget* parent = nullptr);
  int glyph() const { return _glyph; }
  void setActive(bool enabled);
  bool isActive() const { return _enabled; }
  QColor glyphColor() const;

  // QWidget
  QSize sizeHint() const override { return {kBox, kBox}; }

 protected:
  // QWidget
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int _glyph = 0;
  std::function<void()> _onTap;
  bool _enabled = true;
  bool _hovered = false;
  bool _pressed = false;
};

// One side of the two-pane file manager: the path strip (back, refresh and new-folder buttons,
// the path bar and its dropdown and overflow popups), the column header row and the rows of the
// side's current folder. It owns no file data: it reads the side's workspace and turns gestures
// into action records, selection calls, browse commands and transfers of dropped entries.
class FileListWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    // The remote host; none on the local pane.
    std::shared_ptr<VNHost> host;
    bool isActive = false;
    bool isLocal = true;
    std::function<void()> onDragEnter;
    std::function<void(const FileListHandleModel& handleModel, const FileListRowLists* rows)> onHandle;
    std::function<void()> onPathSelected;
    std::function<void(const std::shared_ptr<RFileItem>& fileItem, bool isSingle)> onSelect;
    std::function<void(bool isLocal)> onAddFolder;
    // The session's parts, until the page publishes them.
    FileDialogParts parts;
    FileIconCache* iconCache = nullptr;
  };

  static constexpr int kRowHeight = 36;
  static constexpr int kStripHeight = 60;
  static constexpr int kDoubleClickMs = 500;
  static constexpr int kScrollMs = 300;
  static constexpr int kMaxPathLength = 260;
  static constexpr int kBackGlyph = 0xE67E;
  static constexpr int kRefreshGlyph = 0xE6CE;
  static constexpr int kNewFolderGlyph = 0xE6CB;
  static constexpr QRgb kActiveBorder = 0xFF3773F5;

  explicit FileListWidget(Options options, QWidget* parent = nullptr);
  ~FileListWidget() override;

  // The layout building the pane again with fresh inputs; the pane's state stays.
  void setOptions(Options options);
  const Options& options() const { return _options; }
  // The refresh notifier: the list region is built again.
  void refresh();

  MFileDialogWidget& dialogs() { return _dialogs; }
  FileWorkspace& workspace() const;
  FileSide side() const { return _options.isLocal ? FileSide::local : FileSide::remote; }
  QString filepathSeparator() const;
  bool isWindowsSide() const;

  // What is shown now.
  const FileListRowLists& rows() const { return _rows; }
  int rowAt(int y) const;
  QRect rowRect(int index) const;
  QWidget* rowWidget(int index) const;
  QWidget* listViewport() const;
  int scrollPosition() const;
  int scrollTarget() const { return _scrollTarget; }
  std::optional<int> anchorIndex() const { return _anchorIndex; }
  FileListColumns& columns() const { return *_columns; }
  FileListHeaderWidget* headerRow() const { return _header; }
  FilePathWidget* pathBar() const { return _pathBar; }
  FileStripButton* backButton() const { return _back; }
  FileStripButton* refreshButton() const { return _refresh; }
  FileStripButton* newFolderButton() const { return _newFolder; }
  // The popups over the pane; none while hidden.
  QWidget* dropdownPopup() const;
  QWidget* overflowPopup() const;
  bool isDropdownVisible() const { return _dropdownVisible; }
  bool isOverflowVisible() const { return _overflowVisible; }
  bool isPathEditing() const { return _pathEditing; }
  // The name field of the row being named, none when no row is.
  QWidget* renameField() const;
  QList<std::shared_ptr<RFileItem>> _dropdownFileItems() const;

  // Gestures, as the list's rows report them (also the tests' way in).
  void clickRow(int index, Qt::KeyboardModifiers modifiers);
  void secondaryClickRow(int index, QPointF screenPosition, Qt::KeyboardModifiers modifiers = {});
  void longPressRow(int index, QPointF screenPosition);
  void secondaryClickEmpty(QPointF screenPosition);
  // The payload of a drag starting on row `index`; none when rows cannot be dragged now.
  std::optional<DragData> startRowDrag(int index);
  void updateRowDrag(QPointF screenPosition);
  void resetDragFileState();
  QPointF dragPointerPosition() const { return _dragPointer; }
  QPointF listOrigin() const { return _listOrigin; }
  // A drag over the list: whether it may be dropped here.
  bool _onWillAcceptWithDetails(const DragData& data);
  void _onAcceptWithDetails(const DragData& data);

  // The path strip's controls.
  void _updateDropdownPathListStatue(bool isReverse);
  void _updateEllipsisPathListStatue(bool isReverse);
  void _dismissStackOverlaysWidget();
  void onPathItemTap(const std::shared_ptr<RFileItem>& entry);
  void chooseOverflowPath(const QString& path);

  // The row naming handlers.
  void _onChangedForRename(const std::shared_ptr<RFileItem>& entry, const QString& text);
  void _onSubmitForRename(const std::shared_ptr<RFileItem>& entry, const QString& text,
                          const std::function<void()>& onCancelEdit = {});
  void _onCancelForRename(const std::shared_ptr<RFileItem>& entry, const std::function<void()>& onCancelEdit = {});
  bool _isFileNameTooLong(const std::shared_ptr<RFileItem>& entry, const QString& name);

  // The in-window drag's payload format, and its decoding (none for another payload).
  static const char* const kDragMimeType;
  static std::optional<DragData> dragDataOf(const class QMimeData* mime);

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class FileListView;
  friend class FileListRowWidget;
  void buildStrip();
  void rebuildPathBar();
  void updateButtons();
  void rebuildList();
  void placeChildren();
  QRect listRect() const;
  void placePopups();
  void handle(const FileListHandleModel& model, bool withRows = false);
  void track(const QString& action, const QString& value = {}) const;
  QString sidePrefix() const;
  bool isAtDrivesRoot() const;
  void _updateValueStatus();
  void _selectAllDisplayed();
  void _scrollToIndex(int index);
  void _resetRenameState(const std::shared_ptr<RFileItem>& entry);
  void _calculateFileListWidgetGlobalPosition();
  std::optional<SystemType> rowSystemType() const;
  void workspaceChanged();

  // Workspace changes inside it rebuild the list once, at its end.
  class Batch {
   public:
    explicit Batch(FileListWidget& pane);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    FileListWidget& _pane;
  };

  Options _options;
  MFileDialogWidget _dialogs;
  int _batchDepth = 0;
  bool _rebuildPending = false;
  FileListRowLists _rows;
  std::optional<int> _anchorIndex;
  std::optional<qint64> _lastClickAt;
  std::weak_ptr<RFileItem> _lastClickEntry;
  QPointF _dragPointer;
  QPointF _listOrigin;
  int _scrollTarget = -1;
  bool _dragging = false;

  bool _pathEditing = false;
  bool _pathEditNotifier = false;
  bool _dropdownVisible = false;
  bool _overflowVisible = false;
  std::optional<PathItemModel> _overflowPart;

  std::unique_ptr<FileListColumns> _columns;
  FileStripButton* _back = nullptr;
  FileStripButton* _refresh = nullptr;
  FileStripButton* _newFolder = nullptr;
  FilePathWidget* _pathBar = nullptr;
  FileListHeaderWidget* _header = nullptr;
  FileListView* _list = nullptr;
  QWidget* _dropdown = nullptr;
  QWidget* _overflow = nullptr;
  QPropertyAnimation* _scrollAnimation = nullptr;
  QPointer<QWidget> _watchedWindow;
  QList<QMetaObject::Connection> _workspaceConnections;
};
