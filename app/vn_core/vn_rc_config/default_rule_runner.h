#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <map>

// Runs named default rules once per installation and remembers the finished ones as a JSON
// object in one app preference. One walk at a time: a walk asked for meanwhile runs after it
// and finds the rules it finished done.
class DefaultRuleRunner {
 public:
  DefaultRuleRunner(QString preferenceKey, QStringList rules);
  virtual ~DefaultRuleRunner() = default;

  QCoro::Task<> initDefaultConfig();
  bool isDone(const QString& rule) const;

 protected:
  // Throws to end the walk; the preference then stays as it was.
  virtual QCoro::Task<> runRule(QString rule) = 0;

 private:
  QCoro::Task<> loadRules();
  QCoro::Task<> walk();

  QString _preferenceKey;
  QStringList _order;
  std::map<QString, bool> _done;
  bool _walking = false;
  bool _again = false;
};
