#pragma once

#include <QtCore/QString>

#include <memory>

class HttpCancelToken;

// The engine's table from cancel tag to the token of the call that registered it last.
class CancelTokenManager final {
 public:
  CancelTokenManager() = delete;

  // Replaces an earlier entry of the tag.
  static void addCancelToken(const QString& tag, std::shared_ptr<HttpCancelToken> token);
  // Takes the entry out; none when there was none.
  static std::shared_ptr<HttpCancelToken> removeCancelToken(const QString& tag);
};
