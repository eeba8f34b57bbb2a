#pragma once

class QFileDialog;
class QWidget;

namespace vn::theme {

// Qt's own file and folder dialogs are windows of their own: they take the application's light
// palette, not that of the page that opened them. This lays the look of `context`'s window (or of
// the app's current theme) and its font over `dialog`, and keeps Qt's widget dialog, whose texts
// follow the app's language through Qt's catalogues; a platform dialog would ignore both.
void applyAppLook(QFileDialog& dialog, const QWidget* context);

}  // namespace vn::theme
