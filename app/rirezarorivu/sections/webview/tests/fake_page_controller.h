#pragma once

#include <QtCore/QStringList>

#include <functional>
#include <optional>

#include "web/web_view_controller.h"

// A controller without a browser: it shows the address it is told, keeps the scripts run in the
// page and answers evaluations from a table (none for a script it does not know).
class FakePageController final : public WebViewController {
 public:
  QString address;
  QStringList scripts;
  QStringList loads;
  std::function<std::optional<QString>(const QString& script)> answer;
  bool failEvaluate = false;

  QString pageAddress() const override { return address; }
  void loadUrl(const QString& url) override { loads << url; }
  QCoro::Task<std::optional<QString>> evaluate(QString script) override {
    if (failEvaluate) throw std::runtime_error("the page is gone");
    std::optional<QString> result = answer ? answer(script) : std::nullopt;
    co_return result;
  }

 protected:
  void executeScript(const QString& script) override { scripts << script; }
};
