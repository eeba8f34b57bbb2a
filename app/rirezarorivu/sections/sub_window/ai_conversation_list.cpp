#include "ai_conversation_list.h"

#include <QtWidgets/QVBoxLayout>

#include "vn_unknown_page.h"

namespace {

AiConversationList::PageFactory& pageFactory() {
  static AiConversationList::PageFactory factory;
  return factory;
}

}  // namespace

AiConversationList::AiConversationList(vn::toolkit::WindowController* windowController, QCborMap startData,
                                       QWidget* parent)
    : QWidget(parent), _startData(std::move(startData)) {
  setObjectName(QStringLiteral("aiConversationList"));
  if (windowController != nullptr) {
    _controller = std::make_unique<vn::toolkit::WindowController>(*windowController);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  const PageFactory& factory = pageFactory();
  layout->addWidget(factory ? factory(this) : new VNUnknownPage(this));
}

void AiConversationList::setPageFactory(PageFactory factory) { pageFactory() = std::move(factory); }
