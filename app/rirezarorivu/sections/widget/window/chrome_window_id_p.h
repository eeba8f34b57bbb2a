#pragma once

// This engine's window id as the window chrome reads it. Not for use outside the window chrome.

#include <QtCore/QtGlobal>

#include <optional>

namespace vn::chrome {

// The sub-window record's window id when it is a whole number; none in the main window or when
// the record holds anything else.
std::optional<qint64> numericWindowId();

}  // namespace vn::chrome
