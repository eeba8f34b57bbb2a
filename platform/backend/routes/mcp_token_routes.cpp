// The back end's check of the tool server's API tokens, POST "/keyguard/v1/tokenverify": 200 for
// a token the signed-in account (its bearer) has issued, 401 otherwise. The demo account's
// token is the one the demo stack writes into "http_server.json"; a control command adds more:
//   {"cmd":"mcp.add_token","token":"..."}
// Scripted rules (403, 204, a delay) take precedence, as for every route.
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>

#include <memory>

#include "account_route_helpers.h"
#include "account_standin_state.h"
#include "mcp_demo_token.h"
#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace mcp_token_routes_detail {

struct McpTokenState {
  QSet<QString> tokens{kDemoMcpToken};
};

std::optional<StandinAnswer> answerTokenVerify(AccountStandinState& accounts, const McpTokenState& state,
                                               const StandinRouteCall& call) {
  const QString token = call.request.header(u"x-ca-api-token"_s);
  const QJsonObject body = QJsonDocument::fromJson(call.request.body).object();
  QString verdict = u"ok"_s;
  if (token.isEmpty() || !state.tokens.contains(token)) {
    verdict = u"unknown_token"_s;
  } else if (account_routes_detail::bearerUser(accounts, call) == nullptr) {
    verdict = u"no_account"_s;
  }
  call.log.append({{u"route"_s, u"keyguard/tokenverify"_s},
                   {u"verdict"_s, verdict},
                   {u"method"_s, body.value(u"method"_s)},
                   {u"path"_s, body.value(u"path"_s)}});
  if (verdict != u"ok"_s) return jsonAnswer(401, QJsonObject{{u"error"_s, verdict}});
  return jsonAnswer(200, QJsonObject{{u"valid"_s, true}});
}

}  // namespace mcp_token_routes_detail

void registerMcpTokenRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& accounts) {
  using namespace mcp_token_routes_detail;
  auto state = std::make_shared<McpTokenState>();
  routes.add(u"POST"_s, u"/keyguard/v1/tokenverify"_s,
             [accounts, state](const StandinRouteCall& call) { return answerTokenVerify(*accounts, *state, call); });
  routes.addCommand(u"mcp.add_token"_s, [state](const QJsonObject& request, const QHash<QString, quint16>&) {
    const QString token = request.value(u"token"_s).toString();
    if (token.isEmpty()) return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"token must be a non-empty text"_s}};
    state->tokens.insert(token);
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addResetHook([state] { *state = McpTokenState{}; });
}

}  // namespace vn::backend
