#include "right_bottom_window_y_helper.h"

#include <QtCore/QCborMap>

#include <exception>

#include "app_window_manager.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<> send(QString method, QCborMap payload) {
  try {
    co_await AppWindowManager::share().sendMessageToMain(method, payload);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[right_bottom_window_y_helper] ["_s + method + u"] "_s + QString::fromUtf8(error.what()));
  }
}

}  // namespace

QCoro::Task<> RightBottomWindowYHelper::update(RBWindowYModel model) {
  QString method = u"methodRightBottomUpdate"_s;
  QCborMap payload = model.toJson();
  co_await send(std::move(method), std::move(payload));
}

QCoro::Task<> RightBottomWindowYHelper::deleteWindow(QString keyCode) {
  QCborMap payload;
  payload.insert(u"keyCode"_s, keyCode);
  QString method = u"methodRightBottomDelete"_s;
  co_await send(std::move(method), std::move(payload));
}
