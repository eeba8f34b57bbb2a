#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>

#include <qcoro/qcorotask.h>

#include <optional>

class RemoteDesktopVM;

// Runs the session switch `name` (resolution, screens, picture, modes, relay channel, server line,
// privacy screen) with the menus' arguments; its answer (the switch's success where it has one,
// null for an action), none for a name that is not a session switch.
QCoro::Task<std::optional<QVariant>> runSessionSwitch(RemoteDesktopVM& viewModel, QString name, QVariantList arguments);

// Re-applies the saved setting `name` with `value` as the session pushes its settings after
// connecting; false for a name that belongs to no session switch.
bool applySessionSwitch(RemoteDesktopVM& viewModel, const QString& name, const QVariant& value);
