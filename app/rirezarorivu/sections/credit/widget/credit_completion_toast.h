#pragma once

#include <QtCore/QString>

class QWidget;

// The first-authorisation dialog's completion toast: one at a time on the application's top-level
// layer, 56 from the top, letting the pointer through, gone after three seconds. It outlives the
// dialog that showed it; a new one replaces the old and gets its full three seconds.
void showCreditCompletionToast(QWidget* context, const QString& message, bool success);
void dismissCreditCompletionToast();
// The toast on screen now, or none.
QWidget* creditCompletionToast();

constexpr int kCreditCompletionToastMs = 3000;
