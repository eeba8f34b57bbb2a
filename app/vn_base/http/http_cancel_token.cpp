#include "http_cancel_token.h"

void HttpCancelToken::cancel(const QString& reason) {
  if (_cancelled) {
    return;
  }
  _cancelled = true;
  _reason = reason;
  Q_EMIT cancelled();
}
