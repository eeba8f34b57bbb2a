#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <array>
#include <functional>

#include "file_browse_types.h"
#include "file_sort_spec.h"

class BrowseCommands;
class FileListColumns;
class FileWorkspace;
class GlyphIcon;

namespace vn::kit {
class KitHoverTooltip;
}

// What the column header row calls outside itself.
struct FileListTitleServices {
  std::function<bool()> canModifyRemoteHidden;
  std::function<void(FileSide side)> toggleShowHidden;
  // The usage event: trackRemoteFileEvent unless a test listens.
  std::function<void(const QString& action, const QString& value)> track;

  // The session's browse commands and the file manager's usage event.
  static FileListTitleServices fromCommands(BrowseCommands& commands);
};

// The sort arrow of a column header: glyph 0xE706 turned a quarter up for ascending order and
// a quarter down for descending.
class FileSortArrow final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kGlyph = 0xE706;
  static constexpr int kBox = 16;

  explicit FileSortArrow(bool ascending, QWidget* parent = nullptr);

  bool ascending() const { return _ascending; }
  // +90 for ascending, -90 for descending.
  double rotationDegrees() const { return _ascending ? 90 : -90; }

  // QWidget
  QSize sizeHint() const override { return {kBox, kBox}; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  bool _ascending = true;
};

// The hidden-file tag in the name column's header: whether the side lists hidden entries, and
// the switch for it where the side allows one.
class HiddenFileTagWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kShownGlyph = 0xE7A0;
  static constexpr int kNotShownGlyph = 0xE79F;
  static constexpr int kWaitMs = 500;

  HiddenFileTagWidget(bool enabled, bool showsHidden, std::function<void()> onTap, QWidget* parent = nullptr);

  bool isTagEnabled() const { return _enabled; }
  int glyph() const;
  QColor glyphColor() const;
  QString tooltipMessage() const;
  vn::kit::KitHoverTooltip* tooltip() const { return _tooltip; }

  // QWidget
  QSize sizeHint() const override { return {24, 36}; }

 protected:
  // QWidget
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool _enabled = false;
  bool _showsHidden = false;
  std::function<void()> _onTap;
  vn::kit::KitHoverTooltip* _tooltip = nullptr;
};

// One column header: its label area (text and, when sorted by it, the sort arrow; a click sorts),
// an optional trail view and, on resizable columns, the divider at its right end.
class FileListTitleItemWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    FileSortKey key = FileSortKey::name;
    FileSortSpec sortSpec;
    double width = 0;
    QString text;
    // Taken over.
    QWidget* trailWidget = nullptr;
    bool canResizeColumn = false;
    std::function<void(double dx)> onHorizontalDragUpdate;
    std::function<void()> onDragEnd;
    std::function<void(bool entered)> onDividerHover;
    std::function<void()> onSort;
  };

  static constexpr int kHeight = 36;
  static constexpr int kDividerWidth = 4;

  explicit FileListTitleItemWidget(Options options, QWidget* parent = nullptr);

  const Options& options() const { return _options; }
  // None unless the side is sorted by this column.
  FileSortArrow* sortArrow() const { return _arrow; }
  QWidget* divider() const { return _divider; }
  QWidget* trailWidget() const { return _options.trailWidget; }
  QRect labelArea() const;

 protected:
  // QWidget
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  Options _options;
  FileSortArrow* _arrow = nullptr;
  QWidget* _divider = nullptr;
  bool _pressed = false;
};

// The column header row of a file list pane: the four headers at the columns' widths, sorting on
// a click, dividers that resize neighbouring columns, and the hidden-file tag.
class FileListHeaderWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    FileListColumns* columns = nullptr;
    FileSide side = FileSide::local;
    FileWorkspace* workspace = nullptr;
    FileListTitleServices services;
  };

  static constexpr int kMargin = 8;

  explicit FileListHeaderWidget(Options options, QWidget* parent = nullptr);
  ~FileListHeaderWidget() override;

  FileListTitleItemWidget* header(int column) const { return _headers.at(column); }
  HiddenFileTagWidget* hiddenTag() const;

  static QString sortAction(FileSortKey key, FileSide side);

  // QWidget
  QSize sizeHint() const override;

 private:
  void rebuild();
  void relayout();
  void sortBy(FileSortKey key);
  void _handleSortTypeTrackEvent(const FileSortSpec& order);
  void tapHiddenTag();
  void track(const QString& action, const QString& value) const;
  bool tagEnabled() const;

  Options _options;
  std::array<FileListTitleItemWidget*, 4> _headers{};

  Q_DISABLE_COPY_MOVE(FileListHeaderWidget)
};
