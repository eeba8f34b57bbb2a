#pragma once

#include "base_controller.h"

// Remote files for local tools, inside an open file session: list, create, rename and remove,
// and start, follow and cancel transfers. Parameters are checked here; the work is FileBridge's.
class FileController final : public BaseController {
 public:
  HttpRoutes getRoutes() override;
  HttpRoutes postRoutes() override;

  static QCoro::Task<HttpResult> _list(HttpRequestTask task);
  static QCoro::Task<HttpResult> _transferState(HttpRequestTask task);
  static QCoro::Task<HttpResult> _mkdir(HttpRequestTask task);
  static QCoro::Task<HttpResult> _removeFile(HttpRequestTask task);
  static QCoro::Task<HttpResult> _renameFile(HttpRequestTask task);
  static QCoro::Task<HttpResult> _transferFile(HttpRequestTask task);
  static QCoro::Task<HttpResult> _transferCancel(HttpRequestTask task);
};
