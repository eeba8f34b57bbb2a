#include "pexa_normal_page.h"

#include <QtWidgets/QVBoxLayout>

#include "pexa_route.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Shows the page's component at once, and takes it away at once.
class NormalPageRoute final : public PexaRoute {
 public:
  explicit NormalPageRoute(PexaNormalPage& page) : _page(page) {}

  QWidget* createWidget(QWidget* navigator) override {
    auto* holder = new QWidget(navigator);
    holder->setObjectName(u"normalPage:"_s + _page.name());
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    if (QWidget* child = _page.buildChild(holder)) layout->addWidget(child);
    return holder;
  }
  bool opaque() const override { return _page.opaque(); }

 private:
  PexaNormalPage& _page;
};

}  // namespace

PexaNormalPage::PexaNormalPage(ChildBuilder child, QString name, bool opaque)
    : PexaBasePage(std::move(name)), _builder(std::move(child)), _opaque(opaque) {}

PexaNormalPage::PexaNormalPage(QWidget* child, QString name, bool opaque)
    : PexaBasePage(std::move(name)), _child(child), _opaque(opaque) {}

PexaNormalPage::~PexaNormalPage() = default;

QWidget* PexaNormalPage::buildChild(QWidget* parent) {
  if (_builder) return _builder(parent);
  if (!_child) {
    VnLogger::warning(u"[pexa_normal_page] [buildChild] the widget of "_s + name() +
                      u" is already shown by another route"_s);
    return nullptr;
  }
  QWidget* child = _child.release();
  child->setParent(parent);
  return child;
}

std::unique_ptr<PexaRoute> PexaNormalPage::createRoute() { return std::make_unique<NormalPageRoute>(*this); }
