#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>

#include "cbor_frame.h"

using vn::toolkit::cborMap;

// A window-message handler: takes the payload map, answers a value (null for none). Handlers are
// coroutines; a plain function is wrapped with syncWindowMethod.
using WindowMethod = std::function<QCoro::Task<QCborValue>(QCborMap payload)>;

WindowMethod syncWindowMethod(std::function<QCborValue(const QCborMap& payload)> method);

// The payload as a receiver gets it: a copy with text keys; an empty map for a value that is not a
// map. A key that is not text makes the copy fail: `error` gets the reason and the result is empty.
QCborMap copyPayloadMap(const QCborValue& payload, QString* error);

// A value in its text form, as log lines and registry fields read it: texts unchanged, integers
// in decimal, doubles with a fraction ("1.0"), booleans "true"/"false", null "null".
QString windowValueText(const QCborValue& value);

// Prints one line to the debug console (standard error), not to the log file. Tests replace the
// printer to read the lines.
void windowDebugPrint(const QString& line);
void setWindowDebugPrinter(std::function<void(const QString& line)> printer);

// The text of a caught error.
QString windowErrorText(const std::exception_ptr& error);
