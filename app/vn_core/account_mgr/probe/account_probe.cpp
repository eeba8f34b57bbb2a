#include "account_probe.h"

#include <QtCore/QJsonDocument>

#include <stdexcept>

#include "auth_token.h"
#include "exception_text.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "time_source.h"
#include "vn_account.h"

using namespace Qt::Literals::StringLiterals;

AccountProbe::AccountProbe() { setLanguage(u"en"_s); }

AccountProbe::~AccountProbe() = default;

void AccountProbe::add(const QString& name, Command command) {
  _commands.insert(name, std::move(command));
}

QCoro::Task<std::optional<QJsonObject>> AccountProbe::run(QString line) {
  const QString text = line.trimmed();
  if (text.isEmpty()) {
    co_return std::nullopt;
  }
  const qsizetype space = text.indexOf(u' ');
  const QString name = space < 0 ? text : text.left(space);
  const QString args = space < 0 ? QString() : text.mid(space + 1).trimmed();
  QJsonObject answer;
  const auto found = _commands.constFind(name);
  if (found == _commands.constEnd()) {
    answer = {{u"error"_s, u"unknown command"_s}};
  } else {
    try {
      auto call = found.value()(*this, args);
      answer = co_await std::move(call);
    } catch (...) {
      answer = {{u"error"_s, vn::tool::exceptionText(std::current_exception())}};
    }
  }
  answer.insert(u"cmd"_s, name);
  co_return answer;
}

std::shared_ptr<VNAccount> AccountProbe::account(const QString& name) const {
  return _accounts.value(name);
}

void AccountProbe::setAccount(const QString& name, std::shared_ptr<VNAccount> account) {
  _accounts.insert(name, std::move(account));
}

void AccountProbe::setNowSeconds(qint64 seconds) {
  if (!_clock) {
    _clock = std::make_shared<vn::toolkit::ManualTimeSource>(seconds * 1000);
    _clockGuard = std::make_unique<vn::toolkit::ScopedTimeSource>(_clock);
    return;
  }
  _clock->setNowMs(seconds * 1000);
}

void AccountProbe::advanceSeconds(qint64 seconds) {
  if (!_clock) {
    throw std::logic_error("advance needs a stopped clock: give \"now <seconds>\" first");
  }
  _clock->advance(seconds * 1000);
}

void AccountProbe::setLanguage(const QString& locale) {
  _language.reset();
  _language = std::make_unique<LocalizationScope>(vn::l10n::Locale::fromString(locale));
}

QJsonObject AccountProbe::objectArgument(const QString& text) {
  if (text.isEmpty()) {
    return {};
  }
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    throw std::invalid_argument("the argument is not a JSON object");
  }
  return document.object();
}

QJsonObject AccountProbe::tokenSummary(const AuthToken& token) {
  return {{u"uid"_s, token.uid()},
          {u"domain"_s, token.domain()},
          {u"name"_s, token.name()},
          {u"expirseTime"_s, token.expirseTime()},
          {u"isa"_s, token.issuedAt()},
          {u"refreshTtl"_s, token.refreshTtl()},
          {u"isFormatValid"_s, token.isFormatValid()},
          {u"isValid"_s, token.isValid()},
          {u"hasAccessToken"_s, !token.accessToken().isEmpty()},
          {u"hasRefreshToken"_s, !token.refreshToken().isEmpty()}};
}
