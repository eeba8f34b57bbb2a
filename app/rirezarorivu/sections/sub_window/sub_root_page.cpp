#include "sub_root_page.h"

#include <QtWidgets/QVBoxLayout>

SubRootPage::SubRootPage(QString delegateName, QString pageName, QWidget* page, QWidget* parent)
    : QWidget(parent), _delegateName(std::move(delegateName)), _pageName(std::move(pageName)),
      _page(page) {
  setAttribute(Qt::WA_TranslucentBackground);
  setObjectName(_delegateName);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (_page != nullptr) layout->addWidget(_page);
}
