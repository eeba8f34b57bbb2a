#pragma once

#include "base_controller.h"

// GET "/hello": the tool server's sign of life (behind the token check like every route).
class SystemController final : public BaseController {
 public:
  HttpRoutes getRoutes() override;

  static QCoro::Task<HttpResult> _hello(HttpRequestTask task);
};
