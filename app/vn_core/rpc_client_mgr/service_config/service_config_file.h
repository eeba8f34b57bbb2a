#pragma once

#include <QtCore/QString>

// The local service's sectioned configuration file, read and written through the main client.
// Both take the key first and the section second (the facade's getConfig/setConfig take the
// section first). Nothing is cached: every read asks the service.

// The service's text for `key` in `section` while the main client is connected (the default
// travels with the request); otherwise `defaultValue` itself, without a library call beyond
// is_connect. The app's preferences are never read.
QString getConfigFromService(const QString& key, const QString& section,
                             const QString& defaultValue);

// With the link on: sent to the service while the client is connected (true when the service
// answers 0, false when it refuses the value), dropped with a warning while it is not (false). With the link off: the
// value goes to the app's preferences under `key` alone (true; the write completes in the
// background). A caller that a user's control drives shows a false as not saved.
bool setConfigToService(const QString& key, const QString& section, const QString& value);
