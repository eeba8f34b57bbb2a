#pragma once

#include <QtCore/QList>

#include <memory>

#include "base_controller.h"

// The controllers of the tool server, made once, in their registration order.
const QList<std::shared_ptr<BaseController>>& appControllers();
