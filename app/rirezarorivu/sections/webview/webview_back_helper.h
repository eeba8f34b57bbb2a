#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

class WebViewController;

// Back inside the benefits page: from its tool view to the overview with the same query.
namespace WebviewBackHelper {
// True when it moved the page back; false (and nothing changed) on any other view or failure.
QCoro::Task<bool> tryMyBenefitsToolPageBack(std::shared_ptr<WebViewController> controller);
}
