#pragma once

#include <QtCore/QCborValue>

namespace vn::app {

// The home view model's and the client connect view model's fields, read from the engine's
// provider scope (made there when not yet); null without a scope.
QCborValue homeDump();

}  // namespace vn::app
