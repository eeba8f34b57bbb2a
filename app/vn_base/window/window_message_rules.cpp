/*
 * Decides by sender kind whether a window may call a method of the main window. Rules are stored
 * by method name, and refusalFor looks up the sender's kind in WindowIdentity at each call, so a
 * changed identity counts at once.
 */
#include "window_message_rules.h"

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

QString WindowKinds::toString() const {
  if (isAny()) return u"any"_s;
  QStringList names;
  // `unknown` is not in this list, so a set holding it does not show it.
  for (const WindowKind kind : {WindowKind::main, WindowKind::session, WindowKind::assistant,
                                WindowKind::notice, WindowKind::signIn, WindowKind::other}) {
    if (contains(kind)) names.append(WindowIdentity::kindName(kind));
  }
  return names.join(u", "_s);
}

WindowMessageRules& WindowMessageRules::share() {
  static WindowMessageRules rules;
  return rules;
}

void WindowMessageRules::set(const QString& method, WindowKinds kinds, QCborValue refusal) {
  // A second rule for the same method replaces the first.
  _rules.insert(method, Rule{kinds, std::move(refusal)});
}

void WindowMessageRules::set(const QStringList& methods, WindowKinds kinds,
                             const QCborValue& refusal) {
  for (const QString& method : methods) set(method, kinds, refusal);
}

std::optional<WindowMessageRules::Rule> WindowMessageRules::rule(const QString& method) const {
  const auto it = _rules.constFind(method);
  if (it == _rules.constEnd()) return std::nullopt;
  return *it;
}

// No value means the call may go on; a value is the answer to give instead, and that value may
// itself be CBOR null.
std::optional<QCborValue> WindowMessageRules::refusalFor(const QString& method,
                                                         qint64 senderWindowId) const {
  if (senderWindowId == 0 || !_installed) return std::nullopt;
  const auto it = _rules.constFind(method);
  if (it != _rules.constEnd() && it->kinds.contains(WindowIdentity::share().kind(senderWindowId))) {
    return std::nullopt;
  }
  logWindowRefusal(u"app_main_windows_listener_manager"_s, method, senderWindowId);
  // A method without a rule is refused with null, so a new method needs a rule before sub-windows
  // can call it.
  return it == _rules.constEnd() ? QCborValue(QCborValue::Null) : it->refusal;
}

void WindowMessageRules::clear() {
  _rules.clear();
  // With this off, refusalFor lets every sender through, whatever rules are set.
  _installed = false;
}

void logWindowRefusal(const QString& source, const QString& method, qint64 senderWindowId) {
  VnLogger::warning(u"["_s + source + u"] [dispatchMessage] refused "_s + method + u" to window "_s +
                    QString::number(senderWindowId) + u" ("_s +
                    WindowIdentity::kindName(WindowIdentity::share().kind(senderWindowId)) + u")"_s);
}
