/*
 * Supplies the component of an ordinary page and wraps it in the installed material route, or in a
 * plain holder when that factory is absent or returns null. A page given a widget can fill one
 * route; a page given a builder can fill one after another.
 */
#include "pexa_material_page.h"

#include <QtWidgets/QVBoxLayout>

#include "pexa_route.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The page as it is, without a transition; the kit's material route replaces it.
class StandByPageRoute final : public PexaRoute {
 public:
  explicit StandByPageRoute(PexaMaterialPage& page) : _page(page) {}

  QWidget* createWidget(QWidget* navigator) override {
    auto* holder = new QWidget(navigator);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    if (QWidget* child = _page.buildChild(holder)) layout->addWidget(child);
    return holder;
  }

 private:
  PexaMaterialPage& _page;
};

}  // namespace

PexaMaterialPage::PexaMaterialPage(QWidget* child, QString name, QVariant arguments)
    : PexaBasePage(std::move(name), std::move(arguments)), _child(child) {}

PexaMaterialPage::PexaMaterialPage(ChildBuilder builder, QString name, QVariant arguments)
    : PexaBasePage(std::move(name), std::move(arguments)), _builder(std::move(builder)) {}

PexaMaterialPage::~PexaMaterialPage() = default;

QWidget* PexaMaterialPage::buildChild(QWidget* parent) {
  if (_builder) return _builder(parent);
  // Two cases end here: the widget went to an earlier route, which is logged, or the page was
  // given no widget at all, which passes silently.
  if (!_child) {
    if (_handedOver) {
      VnLogger::warning(u"[pexa_material_page] [buildChild] the widget of "_s + name() +
                        u" is already shown by another route"_s);
    }
    return nullptr;
  }
  _handedOver = true;
  // Ownership moves from the page to the Qt parent; keeping it in the unique_ptr too would delete
  // the widget twice. A widget that is never shown is deleted with the page.
  QWidget* child = _child.release();
  child->setParent(parent);
  return child;
}

std::unique_ptr<PexaRoute> PexaMaterialPage::createRoute() {
  if (std::unique_ptr<PexaRoute> route = PexaRouteFactories::materialPageRoute(*this)) return route;
  return std::make_unique<StandByPageRoute>(*this);
}
