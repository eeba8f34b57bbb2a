#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>

namespace vn::kit::test {

// Deletes what removed overlay entries left for after the current event, as the next turn of the
// loop would.
inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace vn::kit::test
