#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <stdexcept>

#include "account_probe.h"
#include "account_probe_commands.h"
#include "auth_token.h"
#include "login_error.h"
#include "login_error_tips.h"

using namespace Qt::Literals::StringLiterals;

namespace {

qint64 secondsArgument(const QString& text) {
  bool ok = false;
  const qint64 seconds = text.toLongLong(&ok);
  if (!ok) {
    throw std::invalid_argument("the argument is not a whole number of seconds");
  }
  return seconds;
}

// Any JSON value, as the token answer may be (a list or a text gives an empty token).
QJsonObject tokenCommand(const QString& args) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(u"["_s.append(args).append(u']').toUtf8(), &error);
  if (error.error != QJsonParseError::NoError) {
    throw std::invalid_argument("the argument is not a JSON value");
  }
  const QJsonValue value = document.array().first();
  return AccountProbe::tokenSummary(AuthToken::fromJson(value.toVariant()));
}

// "<status> <body>": status "-" for an error without an answer; the body as the back end sent
// it (JSON is decoded, anything else stays text).
QJsonObject errtextCommand(const QString& args) {
  const qsizetype space = args.indexOf(u' ');
  const QString status = space < 0 ? args : args.left(space);
  const QString body = space < 0 ? QString() : args.mid(space + 1);
  std::optional<PHttpResponse> response;
  if (status != u"-"_s) {
    bool ok = false;
    PHttpResponse answer;
    answer.statusCode = status.toInt(&ok);
    if (!ok) {
      throw std::invalid_argument("the status is not a number or \"-\"");
    }
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8());
    if (document.isObject()) {
      answer.data = QCborValue::fromJsonValue(document.object());
    } else if (document.isArray()) {
      answer.data = QCborValue::fromJsonValue(document.array());
    } else {
      answer.data = body;
    }
    response = std::move(answer);
  }
  const LoginError error(LoginErrorType::other, std::move(response));
  const std::optional<int> statusCode = error.statusCode();
  return {{u"desc"_s, error.desc()},
          {u"code"_s, error.code()},
          {u"statusCode"_s, statusCode ? QJsonValue(*statusCode) : QJsonValue(QJsonValue::Null)},
          {u"text"_s, LoginErrorTips::getLocalErrorText(error)}};
}

}  // namespace

void registerAccountRecordCommands(AccountProbe& probe) {
  probe.add(u"token"_s, [](AccountProbe&, QString args) -> QCoro::Task<QJsonObject> {
    co_return tokenCommand(args);
  });
  probe.add(u"errtext"_s, [](AccountProbe&, QString args) -> QCoro::Task<QJsonObject> {
    co_return errtextCommand(args);
  });
  probe.add(u"now"_s, [](AccountProbe& self, QString args) -> QCoro::Task<QJsonObject> {
    self.setNowSeconds(secondsArgument(args));
    co_return QJsonObject{{u"ok"_s, true}};
  });
  probe.add(u"advance"_s, [](AccountProbe& self, QString args) -> QCoro::Task<QJsonObject> {
    self.advanceSeconds(secondsArgument(args));
    co_return QJsonObject{{u"ok"_s, true}};
  });
  probe.add(u"lang"_s, [](AccountProbe& self, QString args) -> QCoro::Task<QJsonObject> {
    self.setLanguage(args);
    co_return QJsonObject{{u"ok"_s, true}};
  });
}
