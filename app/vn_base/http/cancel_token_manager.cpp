#include "cancel_token_manager.h"

#include <QtCore/QHash>

#include "http_cancel_token.h"

namespace {

// Calls run on the engine's thread only, so the table needs no lock.
QHash<QString, std::shared_ptr<HttpCancelToken>>& cancelTable() {
  static QHash<QString, std::shared_ptr<HttpCancelToken>> table;
  return table;
}

}  // namespace

void CancelTokenManager::addCancelToken(const QString& tag, std::shared_ptr<HttpCancelToken> token) {
  cancelTable().insert(tag, std::move(token));
}

std::shared_ptr<HttpCancelToken> CancelTokenManager::removeCancelToken(const QString& tag) {
  return cancelTable().take(tag);
}
