#pragma once

// Shared pieces of PluginStoreManager's source files.

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "window_payload.h"

namespace plugin_store {

struct HandlerEntry {
  QString name;
  WindowMethod method;
};

// The main-side handlers of each source file, in registration order.
QList<HandlerEntry> credentialHandlers();  // plugin_store_manager_host.cpp
QList<HandlerEntry> settingsHandlers();    // plugin_store_manager_session.cpp
QList<HandlerEntry> desktopHandlers();     // plugin_store_manager_desktop.cpp
QList<HandlerEntry> guideHandlers();       // plugin_store_manager_guides.cpp

// Session side: a query waits for the main window's answer; a command starts the message and
// never reports a failure (it is logged without the payload).
QCoro::Task<QCborValue> ask(QString method, QCborMap payload = {});
void tell(QString method, QCborMap payload = {});
// Queries decoded by the rules below.
QCoro::Task<QString> askText(QString method, QCborMap payload = {});
QCoro::Task<bool> askFlag(QString method, QCborMap payload = {});
QCoro::Task<qint64> askNumber(QString method, QCborMap payload = {});
// A query whose answer is not needed; completes once the main window has acted.
QCoro::Task<> askDone(QString method, QCborMap payload = {});

// Answer decoding: null or a value of another kind gives the default.
QString answerText(const QCborValue& answer);
bool answerFlag(const QCborValue& answer);
qint64 answerNumber(const QCborValue& answer);

inline QCborValue nullAnswer() { return QCborValue(QCborValue::Null); }

// The list notation of window ids: "[" + ids separated by ", " + "]".
QString idListText(const QStringList& ids);

// Main side: the stored passwords and codes answer only the main engine and session windows.
// False, with a warning naming the message and the sender, for anyone else.
bool mayReceiveSecret(const QString& method, qint64 sender);

}  // namespace plugin_store
