#pragma once

#include "base_controller.h"

// POST "/api/v1/test", the one public route: asks the back end about the request's own token.
class TokenController final : public BaseController {
 public:
  HttpRoutes postRoutes() override;
  QStringList publicRoutes() override;

  static QCoro::Task<HttpResult> _test(HttpRequestTask task);
};
