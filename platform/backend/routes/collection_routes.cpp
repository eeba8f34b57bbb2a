#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace collection_routes_detail {

// The collection endpoints take one text record per POST and answer with an empty 200; the call
// log already holds the record whole, since a text body is logged as it came.
std::optional<StandinAnswer> answerRecord(const StandinRouteCall& call) {
  StandinAnswer answer;
  if (call.request.method != u"POST"_s) {
    answer.status = 405;
    answer.headers.append({u"allow"_s, u"POST"_s});
    return answer;
  }
  answer.headers.append({u"content-type"_s, u"text/plain"_s});
  return answer;
}

}  // namespace collection_routes_detail

void registerCollectionRoutes(StandinRoutes& routes) {
  routes.add({}, u"/vncollection"_s, collection_routes_detail::answerRecord);
  routes.add({}, u"/vnct"_s, collection_routes_detail::answerRecord);
}

}  // namespace vn::backend
