/*
 * Builds the content of a custom page and picks its route: the installed factory gets the first
 * chance, and a plain holder widget steps in when there is no factory or it returns null. The
 * plain route never calls paintTransition.
 */
#include "pexa_custom_page.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QVBoxLayout>

#include "pexa_route.h"

namespace {

// Without the kit's route the page shows at once.
class PlainCustomRoute final : public PexaRoute {
 public:
  explicit PlainCustomRoute(PexaCustomPage& page) : _page(page) {}

  QWidget* createWidget(QWidget* navigator) override {
    auto* holder = new QWidget(navigator);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    if (QWidget* child = _page.buildChild(holder)) layout->addWidget(child);
    return holder;
  }

 private:
  // Not owned; the navigator's entry holds the record for as long as it holds this route.
  PexaCustomPage& _page;
};

PexaCustomPage::RouteFactory& routeFactory() {
  static PexaCustomPage::RouteFactory factory;
  return factory;
}

}  // namespace

// One factory serves all custom pages. Replacing it affects only routes made later, and an empty
// one brings the plain route back.
void PexaCustomPage::installRouteFactory(RouteFactory factory) { routeFactory() = std::move(factory); }

PexaCustomPage::PexaCustomPage(ChildBuilder builder, TransitionsBuilder transitions, QString name, QVariant arguments)
    : PexaBasePage(std::move(name), std::move(arguments)), _builder(std::move(builder)), _transitions(std::move(transitions)) {}

PexaCustomPage::~PexaCustomPage() = default;

QWidget* PexaCustomPage::buildChild(QWidget* parent) { return _builder ? _builder(parent) : new QWidget(parent); }

void PexaCustomPage::paintTransition(QPainter& painter, const QRect& area, const QPixmap& page, double animation) const {
  if (_transitions) {
    _transitions(painter, area, page, animation);
  } else {
    // Drawing into a rectangle scales the snapshot to fill the area, and the animation value has
    // no effect.
    painter.drawPixmap(area, page);
  }
}

std::unique_ptr<PexaRoute> PexaCustomPage::createRoute() {
  if (routeFactory()) {
    if (std::unique_ptr<PexaRoute> route = routeFactory()(*this)) return route;
  }
  return std::make_unique<PlainCustomRoute>(*this);
}
