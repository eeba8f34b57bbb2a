#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "pexa_base_page.h"

// The page without a transition that the main window's delegates use for their root and
// destination pages. It has no arguments. Its component is a widget the page takes over, or a
// builder (each route made for the page builds its own).
class PexaNormalPage final : public PexaBasePage {
 public:
  using ChildBuilder = std::function<QWidget*(QWidget* parent)>;

  PexaNormalPage(ChildBuilder child, QString name, bool opaque = true);
  PexaNormalPage(QWidget* child, QString name, bool opaque = true);
  ~PexaNormalPage() override;

  bool opaque() const { return _opaque; }
  static constexpr int transitionDuration = 0;
  static constexpr int reverseTransitionDuration = 0;

  QWidget* buildChild(QWidget* parent);
  std::unique_ptr<PexaRoute> createRoute() override;

 private:
  ChildBuilder _builder;
  std::unique_ptr<QWidget> _child;
  bool _opaque;
};
