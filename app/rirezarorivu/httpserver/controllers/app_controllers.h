#pragma once

#include <QtCore/QList>

#include <memory>

#include "base_controller.h"

// The controllers of the tool server, made once, in their registration order. The
// desktop, feature and file controllers join this list as they land.
const QList<std::shared_ptr<BaseController>>& appControllers();
