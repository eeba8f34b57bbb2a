#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>
#include <QtCore/QQueue>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <variant>

#include "base_request.h"
#include "hardware_ops.h"
#include "p_http_error.h"
#include "p_http_response.h"
#include "plug_records.h"
#include "smart_add_services.h"

namespace smart_add_test {

// A reply with a status and a decoded body (a map, or text).
inline PHttpResponse reply(int status, QCborValue data) {
  PHttpResponse response;
  response.statusCode = status;
  response.data = std::move(data);
  return response;
}

// Every call the pages make leaves a line in `calls`; requests and SIM operations take their
// answers, in order, from the scripts (a missing answer: a 500 without body).
class RecordingServices final : public SmartAddServices {
 public:
  using Answer = std::variant<PHttpResponse, PHttpError>;

  QStringList calls;
  QQueue<Answer> http;
  QQueue<std::optional<PHttpError>> activations;
  QQueue<std::variant<QList<SimStatusEntity>, PHttpError>> lists;
  QQueue<std::variant<SimActivateStatusEntity, PHttpError>> statuses;
  QString userId = QStringLiteral("300001");
  std::optional<bool> online;
  // Runs while a push is shown; its answer ends the push.
  std::function<void()> onPush;

  QCoro::Task<PHttpResponse> fire(std::shared_ptr<BaseRequest> request) override {
    QString line = QStringLiteral("fire ") + request->getPath();
    if (const std::optional<QCborMap> query = request->getQueryParams()) {
      line += u' ' + QString::fromUtf8(QJsonDocument(query->toJsonObject()).toJson(QJsonDocument::Compact));
    }
    calls << line;
    Answer answer = http.isEmpty() ? Answer(PHttpError(500, QStringLiteral("no answer"), reply(500, QCborValue())))
                                   : http.dequeue();
    if (auto* error = std::get_if<PHttpError>(&answer)) throw *error;
    co_return std::get<PHttpResponse>(answer);
  }
  QString signedInUserId() override { return userId; }
  QCoro::Task<> activateSim(QString sn, QString iccid) override {
    calls << QStringLiteral("activate ") + sn + u' ' + iccid;
    const std::optional<PHttpError> failure =
        activations.isEmpty() ? std::optional<PHttpError>() : activations.dequeue();
    if (failure) throw *failure;
    co_return;
  }
  QCoro::Task<QList<SimStatusEntity>> getSimStatusList() override {
    calls << QStringLiteral("statusList");
    auto answer = lists.isEmpty() ? std::variant<QList<SimStatusEntity>, PHttpError>(QList<SimStatusEntity>())
                                  : lists.dequeue();
    if (auto* error = std::get_if<PHttpError>(&answer)) throw *error;
    co_return std::get<QList<SimStatusEntity>>(answer);
  }
  QCoro::Task<SimActivateStatusEntity> getSimActivateStatus(QString iccid) override {
    calls << QStringLiteral("simStatus ") + iccid;
    auto answer = statuses.isEmpty() ? std::variant<SimActivateStatusEntity, PHttpError>(SimActivateStatusEntity{})
                                     : statuses.dequeue();
    if (auto* error = std::get_if<PHttpError>(&answer)) throw *error;
    co_return std::get<SimActivateStatusEntity>(answer);
  }
  QCoro::Task<> updateHardwareList() override {
    calls << QStringLiteral("refresh");
    co_return;
  }
  std::optional<bool> isListedDeviceOnline(const QString&) override { return online; }
  QCoro::Task<> navigateToHardwareDetailBySn(QWidget*, QString sn) override {
    calls << QStringLiteral("detail ") + sn;
    co_return;
  }
  QCoro::Task<QVariant> pushNamed(const QWidget*, QString name, QVariant arguments) override {
    calls << QStringLiteral("push ") + name + u' ' +
                 QString::fromUtf8(QJsonDocument::fromVariant(arguments).toJson(QJsonDocument::Compact));
    if (onPush) onPush();
    co_return QVariant();
  }
  void pop(const QWidget*) override { calls << QStringLiteral("pop"); }
  void popUntilFirst(const QWidget*) override { calls << QStringLiteral("popUntilFirst"); }
  void toast(QWidget*, const QString& text) override { calls << QStringLiteral("toast ") + text; }
};

// An HTTP error carrying a JSON body, as the hardware manager throws for a refused call.
inline PHttpError httpError(int status, QCborMap body) {
  return PHttpError(status, QStringLiteral("refused"), reply(status, std::move(body)));
}

}  // namespace smart_add_test
