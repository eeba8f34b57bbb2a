#pragma once

#include <QtCore/QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base_option.h"
#include "client_engine_adapter.h"
#include "p_http_response.h"

class BaseRequest;

// The engine's HTTP client: one per engine, used on the engine's thread.
class PexaHttp final {
 public:
  static PexaHttp& share();

  // The installed option, or the default one (made and kept at first read).
  BaseOption& baseOption();
  void setBaseOption(BaseOption option);

  // The response for a status 200..299; PHttpError for every other outcome.
  QCoro::Task<PHttpResponse> fire(std::shared_ptr<BaseRequest> request);
  // Cancels the call registered under `tag`, if one is; it then fails with code -1 and `reason`.
  void cancel(const QString& tag, const QString& reason);

 private:
  PexaHttp() = default;

  std::optional<BaseOption> _option;
  ClientEngineAdapter _adapter;
};
