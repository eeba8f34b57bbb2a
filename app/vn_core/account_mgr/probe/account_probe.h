#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class AuthToken;
class LocalizationScope;
class VNAccount;

namespace vn::toolkit {
class ManualTimeSource;
class ScopedTimeSource;
}  // namespace vn::toolkit

// The account probe's command table and the state its commands share: the probe's accounts by
// name, its clock and its text language. A command takes the rest of its line and answers one
// JSON object, printed as {"cmd": name, ...answer}; a thrown error is printed as
// {"cmd": name, "error": text}. Commands run one after another in the order they arrive.
class AccountProbe final {
 public:
  using Command = std::function<QCoro::Task<QJsonObject>(AccountProbe& probe, QString args)>;

  AccountProbe();
  ~AccountProbe();
  AccountProbe(const AccountProbe&) = delete;
  AccountProbe& operator=(const AccountProbe&) = delete;

  void add(const QString& name, Command command);
  // One input line: its answer line, or none for an empty line.
  QCoro::Task<std::optional<QJsonObject>> run(QString line);

  // The probe's account of that name; none until a command made one.
  std::shared_ptr<VNAccount> account(const QString& name) const;
  void setAccount(const QString& name, std::shared_ptr<VNAccount> account);

  // The clock stands still at `seconds` from now on (the first call stops the real clock).
  void setNowSeconds(qint64 seconds);
  // Moves a stopped clock on, firing its timers; throws while the real clock runs.
  void advanceSeconds(qint64 seconds);
  // Texts in that language from now on ("en" at start).
  void setLanguage(const QString& locale);

  // A JSON object argument; throws std::invalid_argument for anything else.
  static QJsonObject objectArgument(const QString& text);
  // What a command may print of a token: its claims and lifetime, never the tokens themselves.
  static QJsonObject tokenSummary(const AuthToken& token);

 private:
  QHash<QString, Command> _commands;
  QHash<QString, std::shared_ptr<VNAccount>> _accounts;
  std::shared_ptr<vn::toolkit::ManualTimeSource> _clock;
  std::unique_ptr<vn::toolkit::ScopedTimeSource> _clockGuard;
  std::unique_ptr<LocalizationScope> _language;
};
