#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>

#include "file_transfer_item.h"

class FileIconCache;
class FileIconWidget;
class FileTransferProgressWidget;
class QScrollArea;
class TransferCommands;
class TransferGlyphButton;
class TransferQueue;
class TruncateTooltipText;

// What the transfer views read and call of the session; the page publishes them.
struct FileTransferViewParts {
  TransferQueue* queue = nullptr;
  TransferCommands* commands = nullptr;
  FileIconCache* iconCache = nullptr;
  // The usage event: trackRemoteFileEvent unless a test listens.
  std::function<void(const QString& action, const QString& value)> track;
};

// The transfer list's column widths: the first layout shares the width less the action column
// out by the columns' shares, later width changes are shared out on top of what the user dragged,
// and a divider moves width between its two columns without taking either below its minimum.
struct TransferListColumns {
  enum Column { fileName, status, size, localPath, remotePath, completeTime, count };

  static constexpr double kOperateWidth = 80;
  static constexpr std::array<double, count> kShares{0.23, 0.27, 0.12, 0.13, 0.13, 0.12};
  static constexpr std::array<double, count> kMinimums{120, 240, 72, 72, 72, 72};

  std::array<double, count> widths{};
  double lastLayoutWidth = 0;
  bool canShrinkLeft = true;
  bool canShrinkRight = true;

  // The header row laid out at `available`; true when the widths changed.
  bool layout(double available);
  // A drag of `dx` on the divider after column `divider` (file name to remote path); true when
  // the widths changed.
  bool resizeDivider(int divider, double dx);
  // A column as drawn: a window narrower than the sum of the columns can leave a width below 0
  // (the layout keeps it, so later widths add up again), which is drawn as 0.
  double shownWidth(int column) const { return column >= 0 && column < count ? std::max(0.0, widths[size_t(column)]) : 0; }
  // The cursor kind for the drag's remaining directions.
  QString dragCursorKind() const;
};

// The file-name cell of a row: the entry's icon, then its name cut with an ellipsis.
class TransferListItemFileInfo final : public QWidget {
  Q_OBJECT

 public:
  TransferListItemFileInfo(FileIconCache* iconCache, QWidget* parent = nullptr);
  void setItem(const FileTransferItem::Ptr& item);
  TruncateTooltipText* name() const { return _name; }
  FileIconWidget* icon() const { return _icon; }

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  FileIconCache* _iconCache;
  FileIconWidget* _icon = nullptr;
  TruncateTooltipText* _name = nullptr;
};

// The status cell of a row: the direction glyph and beside it the progress bar (while not done)
// over the status text, followed while transferring by the remaining time.
class TransferListItemStatus final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kGlyph = 0xE752;
  static constexpr int kStoppedGlyph = 0xE656;

  explicit TransferListItemStatus(QWidget* parent = nullptr);
  void setItem(const FileTransferItem::Ptr& item);

  int glyph() const { return _glyph; }
  int glyphTurn() const { return _turn; }
  QColor glyphColor() const;
  QString statusText() const { return _status; }
  QColor statusColor() const;
  // "(Left：00:03:12)" while transferring, else empty.
  QString remainingText() const { return _remaining; }
  FileTransferProgressWidget* bar() const { return _bar; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  FileTransferItem::Ptr _item;
  int _glyph = kGlyph;
  int _turn = 0;
  QString _status;
  QString _remaining;
  FileTransferProgressWidget* _bar = nullptr;
};

// One row of the transfer list, reused for whichever item stands at its index.
class FileTransferListRow final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 48;

  FileTransferListRow(const FileTransferViewParts& parts, QWidget* parent = nullptr);
  void setItem(const FileTransferItem::Ptr& item);
  void setColumns(const TransferListColumns& columns);
  const FileTransferItem::Ptr& item() const { return _item; }

  TransferListItemFileInfo* fileInfo() const { return _fileInfo; }
  TransferListItemStatus* status() const { return _status; }
  // Size, local path, remote path and completion time.
  QString cellText(int column) const;
  QRect cellRect(int column) const;
  TransferGlyphButton* pauseResumeButton() const { return _pauseResume; }
  TransferGlyphButton* cancelDeleteButton() const { return _cancelDelete; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  void place();

  // What the row shows of its item, to skip a repaint when a notification changed nothing here.
  QString shownKey() const;

  const FileTransferViewParts& _parts;
  FileTransferItem::Ptr _item;
  QString _shownKey;
  std::array<double, TransferListColumns::count> _widths{};
  TransferListItemFileInfo* _fileInfo = nullptr;
  TransferListItemStatus* _status = nullptr;
  TransferGlyphButton* _pauseResume = nullptr;
  TransferGlyphButton* _cancelDelete = nullptr;
};

// The panel of every entry of the session's transfer queue: the title row with the queue buttons
// and the collapse control, the column header with draggable dividers and one row per item. It
// follows the queue; the rows are kept and updated in place.
class FileTransferListWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::function<void()> onCollapse;
    // Shown above the card; the panel takes it over.
    QWidget* header = nullptr;
  };

  static constexpr int kTitleHeight = 56;
  static constexpr int kColumnHeaderHeight = 32;
  static constexpr int kCardPadding = 16;
  static constexpr int kStartAllGlyph = 0xE6CF;
  static constexpr int kPauseGlyph = 0xE6CD;
  static constexpr int kCancelGlyph = 0xE656;
  static constexpr int kDeleteGlyph = 0xE6F5;
  static constexpr int kCollapseGlyph = 0xE659;
  static const QString kTrackAction;

  FileTransferListWidget(Options options, FileTransferViewParts parts, QWidget* parent = nullptr);
  ~FileTransferListWidget() override;

  const TransferListColumns& columns() const { return _columns; }
  TransferGlyphButton* startAllButton() const { return _startAll; }
  TransferGlyphButton* pauseAllButton() const { return _pauseAll; }
  TransferGlyphButton* cancelAllButton() const { return _cancelAll; }
  TransferGlyphButton* collapseButton() const { return _collapse; }
  QWidget* columnHeader() const { return _columnHeader; }
  // The divider after column `column` (file name to remote path).
  QWidget* divider(int column) const;
  int rowCount() const;
  FileTransferListRow* row(int index) const;
  // A drag update of a divider, as the divider reports it (also the tests' way in).
  void _onDividerDrag(int divider, double dx);
  void _onDividerHover(bool entered);
  void _onDividerDragEnd();
  bool isDividerDragging() const { return _dividerDragging; }
  bool isDividerHovered() const { return _dividerHovered; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  void place();
  void applyColumns();
  void track(const QString& value) const;

  Options _options;
  FileTransferViewParts _parts;
  TransferListColumns _columns;
  bool _dividerDragging = false;
  bool _dividerHovered = false;
  QWidget* _card = nullptr;
  TransferGlyphButton* _startAll = nullptr;
  TransferGlyphButton* _pauseAll = nullptr;
  TransferGlyphButton* _cancelAll = nullptr;
  TransferGlyphButton* _collapse = nullptr;
  QWidget* _columnHeader = nullptr;
  std::array<QWidget*, 5> _dividers{};
  QScrollArea* _scroll = nullptr;
  QWidget* _rowsHost = nullptr;
  QList<FileTransferListRow*> _rows;
};
