#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "pexa_base_page.h"

// The ordinary page: a component shown full size, kept alive while other pages cover it.
//
// The component is either a widget the page takes over (shown by the first route made for the
// page) or a builder that makes a fresh one for each route, so one route-table entry can serve
// any number of pages.
class PexaMaterialPage final : public PexaBasePage {
 public:
  using ChildBuilder = std::function<QWidget*(QWidget* parent)>;

  PexaMaterialPage(QWidget* child, QString name, QVariant arguments = {});
  PexaMaterialPage(ChildBuilder builder, QString name, QVariant arguments = {});
  ~PexaMaterialPage() override;

  // The component for a route, as a child of `parent`; none when the page's widget went to an
  // earlier route.
  QWidget* buildChild(QWidget* parent);

  std::unique_ptr<PexaRoute> createRoute() override;

 private:
  std::unique_ptr<QWidget> _child;
  ChildBuilder _builder;
  bool _handedOver = false;
};
