#include "extend_screen_mgr.h"

#include <QtCore/QRandomGenerator>

#include "extend_screen_request.h"
#include "p_http_error.h"
#include "time_source.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char kSeedAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kSeedAlphabetSize = static_cast<int>(sizeof(kSeedAlphabet)) - 1;
static_assert(kSeedAlphabetSize == 62);

const QString kTag = u"[extend_screen_mgr] [checkExtendScreenForApi] "_s;

// The data of a success answer as a map; an answer that is no JSON object has no values.
QCborMap successData(const PHttpResponse& response) {
  try {
    return response.jsonData().value_or(QCborMap());
  } catch (const JsonFormatError&) {
    return {};
  }
}

}  // namespace

ExtendScreenMgr& ExtendScreenMgr::share() {
  static ExtendScreenMgr manager;
  return manager;
}

QString ExtendScreenMgr::generateRandomString() {
  QString seed;
  seed.reserve(kSeedLength);
  QRandomGenerator* secure = QRandomGenerator::system();
  for (int i = 0; i < kSeedLength; ++i) {
    seed.append(QLatin1Char(kSeedAlphabet[secure->bounded(kSeedAlphabetSize)]));
  }
  return seed;
}

QCoro::Task<std::optional<ExtendScreenApiInfo>> ExtendScreenMgr::checkExtendScreenForApi(QString controlClientId,
                                                                                        QString selfFastCode) {
  const QString seed = generateRandomString();
  const qint64 now = vn::toolkit::nowMs();
  std::optional<PHttpResponse> response;
  try {
    auto call = VNHttp::share().fire(std::make_shared<ExtendScreenRequest>(controlClientId, selfFastCode, now, seed));
    response = co_await std::move(call);
  } catch (const PHttpError& error) {
    const PHttpResponse* answered = error.response();
    const int status = answered != nullptr ? answered->statusCode.value_or(200) : 200;
    VnLogger::error(kTag + u"extend screen request failed with status code: "_s + QString::number(status));
    const QCborMap data = error.jsonData().value_or(QCborMap());
    const QCborValue codeValue = data.value(u"code"_s);
    const qint64 code = codeValue.isDouble() ? static_cast<qint64>(codeValue.toDouble()) : codeValue.toInteger(0);
    QString message = error.message;
    if (message.isEmpty()) message = data.value(u"error"_s).toString();
    VnLogger::error(kTag + u"extend screen request failed with error code: "_s + QString::number(code) +
                    u", message: "_s + message);
    co_return ExtendScreenApiInfo::fromError(static_cast<int>(code));
  }
  if (!response->isSuccessful()) co_return std::nullopt;
  VnLogger::info(kTag + u"extend screen request success"_s);
  co_return ExtendScreenApiInfo::fromSuccess(successData(*response), seed, now);
}
