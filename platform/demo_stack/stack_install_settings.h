#pragma once

#include <QtCore/QString>

namespace vn::demo_stack {

// The build's installation settings (`built`, the text of its install-settings.ini) pointed at a
// stack's back end: [backend] api_host becomes `authority` and trusted_roots `caPath`, and every
// other value that named the build's default back end (the region, collection and image hosts of
// the default build name the same stand-in) names the stack's instead. Comments and every other
// line stay as they are. An empty [shell_helper] push_token becomes kStackPushToken, which the
// shell-helper stand-in answers as this device's push token. A non-empty `signPublicKey` becomes
// [shell_helper] sign_public_key: the app then takes what the stack publishes signed under its key.
// A non-empty `collectorHost` becomes [usage_stats] collector_host: the analytics module reaches the
// stack's collector over its plain listener, as that module trusts only its built-in roots.
inline constexpr char16_t kStackPushToken[] = u"demo-push-token";
QString stackInstallSettings(const QString& built, const QString& authority, const QString& caPath,
                             const QString& signPublicKey = {}, const QString& collectorHost = {});

}  // namespace vn::demo_stack
