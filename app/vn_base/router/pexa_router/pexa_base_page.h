#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>

#include "pexa_page_result.h"

class PexaRoute;

// One page of a router stack: a record with a unique key, a name (empty for none), the caller's
// arguments and the completer of its result. The record says what to show; the route it creates
// (createRoute) shows it on a navigator. Records are shared: the delegate's stack and the
// navigator showing it hold the same object.
class PexaBasePage {
 public:
  explicit PexaBasePage(QString name = {}, QVariant arguments = {});
  virtual ~PexaBasePage();

  quint64 key() const { return _key; }
  const QString& name() const { return _name; }
  const QVariant& arguments() const { return _arguments; }

  // Completed when the page leaves its stack: with the value it is popped with, otherwise none.
  PexaPageResult& result() { return _result; }
  const PexaPageResult& result() const { return _result; }

  // The route that shows this page; the navigator calls it once, when the page first appears
  // there. See pexa_route.h.
  virtual std::unique_ptr<PexaRoute> createRoute() = 0;

 private:
  quint64 _key;
  QString _name;
  QVariant _arguments;
  PexaPageResult _result;

  Q_DISABLE_COPY_MOVE(PexaBasePage)
};

using PexaPagePtr = std::shared_ptr<PexaBasePage>;
