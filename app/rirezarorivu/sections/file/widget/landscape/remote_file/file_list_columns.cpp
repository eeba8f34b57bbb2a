#include "file_list_columns.h"

#include <algorithm>
#include <cmath>

#include "file_system_cursor.h"

using namespace Qt::Literals::StringLiterals;

FileListColumns::FileListColumns(CursorSetter setCursor, QObject* parent)
    : QObject(parent), _setCursor(std::move(setCursor)) {
  if (!_setCursor) _setCursor = [](const QString& kind) { activateFileSystemCursor(kind); };
}

FileListColumns::~FileListColumns() = default;

bool FileListColumns::fit(double availableWidth) {
  const double d = availableWidth - _widthBasis - kReserve;
  if (std::abs(d) <= 1) return false;
  _widthBasis = availableWidth - kReserve;
  for (int i = 0; i < kCount; ++i) _widths[i] = std::max(0.0, _widths[i] + d * kShares[i]);
  Q_EMIT changed();
  return true;
}

bool FileListColumns::_resizeColumnWidthIfNeed(double dx, double leftMin, double leftWidth, double rightMin,
                                               double rightWidth, const std::function<void(double)>& setLeft,
                                               const std::function<void(double)>& setRight, Flags& flags) {
  if (dx == 0) return false;
  if (dx < 0 && leftWidth <= leftMin) {
    flags.canShrinkLeft = false;
    return true;
  }
  if (dx > 0 && rightWidth <= rightMin) {
    flags.canShrinkRight = false;
    return true;
  }
  double delta = dx;
  if (leftWidth + dx <= leftMin + 0.5) {
    delta = leftMin - leftWidth;
  } else if (rightWidth - dx <= rightMin + 0.5) {
    delta = rightWidth - rightMin;
  }
  const double left = leftWidth + delta;
  const double right = rightWidth - delta;
  flags.canShrinkLeft = left >= leftMin + 1;
  flags.canShrinkRight = right >= rightMin + 1;
  // A step that would reach a minimum is not applied: the column stays just above it.
  if (left > leftMin && right > rightMin) {
    setLeft(left);
    setRight(right);
  }
  return true;
}

bool FileListColumns::dragDivider(int divider, double dx) {
  if (divider < 0 || divider >= kCount - 1) return false;
  _isDividerDragging = true;
  const int l = divider;
  const int r = divider + 1;
  Flags flags{_canShrinkLeft, _canShrinkRight};
  const bool consumed = _resizeColumnWidthIfNeed(
      dx, kMinWidths[l], _widths[l], kMinWidths[r], _widths[r], [this, l](double w) { _widths[l] = w; },
      [this, r](double w) { _widths[r] = w; }, flags);
  if (!consumed) return false;
  _canShrinkLeft = flags.canShrinkLeft;
  _canShrinkRight = flags.canShrinkRight;
  if (_canShrinkLeft && _canShrinkRight) {
    showCursor(u"resizeLeftRight"_s);
  } else if (_canShrinkLeft) {
    showCursor(u"resizeLeft"_s);
  } else if (_canShrinkRight) {
    showCursor(u"resizeRight"_s);
  } else {
    showCursor(u"basic"_s);
  }
  Q_EMIT changed();
  return true;
}

void FileListColumns::dividerEntered() {
  _isDividerHovered = true;
  showCursor(u"resizeColumn"_s);
}

void FileListColumns::dividerLeft() {
  _isDividerHovered = false;
  if (!_isDividerDragging) showCursor(u"basic"_s);
}

void FileListColumns::dragEnded() {
  _isDividerDragging = false;
  if (!_isDividerHovered) showCursor(u"basic"_s);
}

void FileListColumns::showCursor(const QString& kind) {
  _cursorKind = kind;
  _setCursor(kind);
}
