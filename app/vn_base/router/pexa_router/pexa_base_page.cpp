/*
 * Numbers page records from one process-wide atomic counter, so the first key is 1.
 */
#include "pexa_base_page.h"

#include <atomic>

#include "pexa_route.h"

namespace {
std::atomic<quint64> lastPageKey{0};
}

PexaBasePage::PexaBasePage(QString name, QVariant arguments)
    : _key(++lastPageKey), _name(std::move(name)), _arguments(std::move(arguments)) {}

PexaBasePage::~PexaBasePage() = default;
