#pragma once

#include <QtCore/QJsonObject>

#include <qcoro/qcorotask.h>

class QWidget;

// The page dialogs "alert" (no cancel button), "prompt" and "confirm": the page's text under the
// app's name; every button only closes the dialog, nothing goes back to the page.
namespace WebviewDialogHandle {
void handleAlertDialog(const QJsonObject& message, QWidget* context, bool showCancelBtn = false);
void handlePromptDialog(const QJsonObject& message, QWidget* context);
}  // namespace WebviewDialogHandle

// "jumpLocalPage" of the task centre and the in-app shop page: recognised, and it opens nothing.
namespace JumpLocalPageHandler {
bool handles(const QString& event);
QCoro::Task<> handle(QJsonObject message, QWidget* context);
}  // namespace JumpLocalPageHandler
