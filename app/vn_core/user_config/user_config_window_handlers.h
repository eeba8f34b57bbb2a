#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>

#include <qcoro/qcorotask.h>

// The main window's answers through which sub-windows reach the server-side user configuration:
// - "getUserConfig" {"type", "modules": module member names joined by ",", any letter case; an
//   empty or unknown name asks for the common module}: the JSON text of the payload, "null" when
//   there is none;
// - "saveUserConfig" {"modules": JSON text of a list of module maps}: "true" or "false".
// Registered once by the main window's start-up with its other message handlers.
void registerUserConfigHandlers();

namespace user_config_window {

QCoro::Task<QCborValue> answerGetUserConfig(QCborMap request);
QCoro::Task<QCborValue> answerSaveUserConfig(QCborMap request);

}  // namespace user_config_window
