#include "fallback_fetcher_request.h"

using namespace Qt::Literals::StringLiterals;

std::optional<QCborMap> FallbackFetcherRequest::getParams() const {
  return QCborMap{{u"timestamp"_s, _timestamp.isEmpty() ? u"0"_s : _timestamp}};
}
