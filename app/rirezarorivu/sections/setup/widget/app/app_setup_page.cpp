#include "app_setup_page.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "pexa_router.h"
#include "stack_page/pexa_page_header.h"

using namespace Qt::Literals::StringLiterals;

PexaPageHeader* makeAppPageHeader(QWidget* page, const QString& title, QWidget* trailing) {
  PexaPageHeader::Options header;
  header.title = title;
  header.isHandset = true;
  header.showBack = true;
  header.trailing = trailing;
  const QPointer<QWidget> self(page);
  header.onBack = [self] {
    if (self) PexaRouter::pop(self);
  };
  auto* made = new PexaPageHeader(std::move(header), page);
  made->setObjectName(u"appPageHeader"_s);
  return made;
}

QWidget* makeAppScroll(QWidget* content, QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setObjectName(u"appPageScroll"_s);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  content->setAutoFillBackground(false);
  scroll->setWidget(content);
  scroll->viewport()->setAutoFillBackground(false);
  return scroll;
}

AppSetupPageWidget::AppSetupPageWidget(Options options, QWidget* parent) : QWidget(parent) {
  setObjectName(u"appSetupPage"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (options.title) {
    _header = makeAppPageHeader(this, *options.title);
    layout->addWidget(_header);
  }
  _body = options.body != nullptr ? options.body : new QWidget;
  auto* inset = new QVBoxLayout;
  inset->setContentsMargins(options.horizontalInset, 0, options.horizontalInset, 0);
  inset->addWidget(_body);
  layout->addLayout(inset, 1);
}
