#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

// How the caller's save action answers: with an error text for under the field (kept while the
// dialog stays), and whether the dialog closes.
struct ModifyValueCompletion {
  QString error;
  bool hideDialog = true;
};

// The save action: the value (trimmed), and the completion to call when the caller has decided,
// now or later (after a request, say). A completion that comes after the dialog has gone does
// nothing.
using ModifyValueSaveAction =
    std::function<void(const QString& value, std::function<void(ModifyValueCompletion)> done)>;

struct ModifyValueDialogOptions {
  bool allowEmpty = false;
  std::optional<QString> hintText;
  // Code points.
  int limitCount = 30;
};

// Asks for one line of text (a device name, a note, an outlet's remark) in an alert card with
// the title, one field, an error line and Cancel and Save. Save (and Enter, while Save is
// enabled) hands the trimmed value to `save`, which decides whether the dialog closes; Cancel and
// the close glyph close it without saving. A tap beside the card does nothing. Resumes when the
// dialog page is closed.
QCoro::Task<> showModifyValueDialog(ModifyValueSaveAction save, const QWidget* context, const QString& value,
                                    const QString& title, ModifyValueDialogOptions options = {});
