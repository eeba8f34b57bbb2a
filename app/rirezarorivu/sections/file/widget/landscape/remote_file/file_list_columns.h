#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <array>
#include <functional>

#include "file_sort_spec.h"

// The four columns of a file list pane and what the pane keeps of them: their widths, the width
// they were last fitted to, and the divider flags shared by the three dividers. Lives as long as
// the pane's state; nothing is stored.
class FileListColumns final : public QObject {
  Q_OBJECT

 public:
  enum Column { name = 0, size = 1, modified = 2, type = 3 };
  static constexpr int kCount = 4;
  static constexpr std::array<double, kCount> kShares{0.46, 0.17, 0.24, 0.13};
  static constexpr std::array<double, kCount> kMinWidths{120, 72, 72, 58};
  static constexpr std::array<FileSortKey, kCount> kSortKeys{FileSortKey::name, FileSortKey::size, FileSortKey::time,
                                                             FileSortKey::kind};
  // Room the list keeps beside its columns (its scroll bar).
  static constexpr double kReserve = 18;

  using CursorSetter = std::function<void(const QString& kind)>;

  // `setCursor` shows a cursor by kind name (activateFileSystemCursor when none is given).
  explicit FileListColumns(CursorSetter setCursor = {}, QObject* parent = nullptr);
  ~FileListColumns() override;

  double width(int column) const { return _widths.at(column); }
  const std::array<double, kCount>& widths() const { return _widths; }
  double widthBasis() const { return _widthBasis; }
  bool canShrinkLeft() const { return _canShrinkLeft; }
  bool canShrinkRight() const { return _canShrinkRight; }
  bool isDividerDragging() const { return _isDividerDragging; }
  bool isDividerHovered() const { return _isDividerHovered; }
  // The kind last shown ("" before any).
  const QString& cursorKind() const { return _cursorKind; }

  // Each layout of the list region: a change of the available width by more than 1 px is spread
  // over the columns by their shares, on top of the user's own adjustments. A width never goes
  // below 0. Answers whether the widths changed.
  bool fit(double availableWidth);
  // One drag step of divider `divider` (0: name/size, 1: size/modified, 2: modified/type).
  bool dragDivider(int divider, double dx);
  void dividerEntered();
  void dividerLeft();
  // The drag ended or was cancelled.
  void dragEnded();

  struct Flags {
    bool canShrinkLeft = true;
    bool canShrinkRight = true;
  };
  // One divider step on a pair: answers false only for a step of zero. The pair keeps its sum,
  // and neither width reaches its minimum.
  static bool _resizeColumnWidthIfNeed(double dx, double leftMin, double leftWidth, double rightMin, double rightWidth,
                                       const std::function<void(double)>& setLeft,
                                       const std::function<void(double)>& setRight, Flags& flags);

 Q_SIGNALS:
  void changed();

 private:
  void showCursor(const QString& kind);

  std::array<double, kCount> _widths{0, 0, 0, 0};
  double _widthBasis = 0;
  bool _canShrinkLeft = true;
  bool _canShrinkRight = true;
  bool _isDividerDragging = false;
  bool _isDividerHovered = false;
  QString _cursorKind;
  CursorSetter _setCursor;

  Q_DISABLE_COPY_MOVE(FileListColumns)
};
