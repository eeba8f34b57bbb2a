#pragma once

#include <QtCore/QCborValue>
#include <QtCore/QString>

// The flash transfer's shared enumerations: what the window shows (with the geometry the main
// window gives each style), what can be done with the flash host now, and how the window closes.
// Styles, detector types and close types travel between engines as their texts and numbers.

// `float` is a keyword of the language, so the float strip is `float_`; its text stays "float".
enum class FileFlashTransferWindowStyle {
  none,
  minimize,
  float_,
  floatHidden,
  transfer,
  history,
  singleTransfer,
  multiTransfer,
};

struct FileFlashTransferWindowGeometry {
  int width = 0;
  int height = 0;
  // Distances from the screen corner the window is aligned to.
  int horizontalMargin = 0;
  int verticalMargin = 0;
};

namespace FileFlashTransferWindowStyles {
// The form in which the style travels in window messages: the member's name.
QString windowType(FileFlashTransferWindowStyle style);
FileFlashTransferWindowGeometry geometry(FileFlashTransferWindowStyle style);
// `float_` for any text that names no member.
FileFlashTransferWindowStyle fromName(const QString& name);
// "FileFlashTransferWindowStyle.float", as log lines write it.
QString toString(FileFlashTransferWindowStyle style);
}  // namespace FileFlashTransferWindowStyles

enum class FileFlashTransferDetectorType {
  noHost = 0,
  noFlashHost = 1,
  oneHost = 2,
  moreHost = 3,
  offline = 4,
  waitCreateWindow = 5,
  connectionInvalid = 6,
  ready = 7,
  transferOffline = 8,
  transferOfflineSecurity = 9,
  transferOnline = 10,
};

namespace FileFlashTransferDetectorTypes {
inline int detectorType(FileFlashTransferDetectorType type) { return static_cast<int>(type); }
bool isConnectionValid(FileFlashTransferDetectorType type);
// A number of no member reads as `noFlashHost` (with a warning): message payloads carry the
// number, and a bad one must not leave the window without an answer.
FileFlashTransferDetectorType fromIndex(qint64 index);
// A "detectorType" as a message carries it: a number or its decimal text; anything else (and a
// number of no member) reads as `noFlashHost`, with a warning.
FileFlashTransferDetectorType fromValue(const QCborValue& value);
QString toString(FileFlashTransferDetectorType type);
}  // namespace FileFlashTransferDetectorTypes

enum class FileFlashCloseWindowType { closeCurrent, closeForever };

namespace FileFlashCloseWindowTypes {
// "closeCurrent" or "closeForever": the "closeWindow" value of the close message.
QString closeWindow(FileFlashCloseWindowType type);
// `closeForever` only for "closeForever".
FileFlashCloseWindowType fromText(const QString& text);
QString toString(FileFlashCloseWindowType type);
}  // namespace FileFlashCloseWindowTypes
