#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include "demo_stack_paths.h"

namespace vn::demo_stack {

// The demo's firmware release of the KVM box: an Intel HEX file written into the stack's folder
// and published through the back end as "VN_KVM_W0D8" version "1.1.0" with two lines of release
// notes and the publisher's statement of it (kind "firmware", the box model, the version, the
// file's SHA-256) signed under the demo's update key, so that the box's about page offers it to the
// simulated box (at "1.0.3") and the app takes it.
bool publishW8Firmware(const DemoStackPaths& paths, const QString& backendControl, QString* error);
// The firmware file's content: a few data records and the end record, each with its checksum.
QByteArray demoW8FirmwareHex();
// The publisher's statement of a package, as the app reads it beside the box's firmware: a compact
// JSON object {"kind", "model", "version", "sha256"}.
QByteArray packageStatement(const QByteArray& package, const QString& version, const QString& kind = QStringLiteral("firmware"),
                            const QString& model = QStringLiteral("VN_KVM_W0D8"));

}  // namespace vn::demo_stack
