#pragma once

#include <QtCore/QStringList>

#include "floating_ball_native.h"

// The floating ball's test parts, attached to its native tap when this library is linked.
namespace vn::plugins::floating_ball {

void attach();

// The methods received until the next uninstall(), oldest first.
QStringList calls();

}  // namespace vn::plugins::floating_ball
