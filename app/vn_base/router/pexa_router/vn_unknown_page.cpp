#include "vn_unknown_page.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int kTitleBarHeight = 56;
}

VNUnknownPage::VNUnknownPage(QWidget* parent) : QWidget(parent) {
  // The page paints the window colour of its theme, so it hides the page it covers.
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* title = new QLabel(titleText(), this);
  title->setObjectName(u"unknownPageTitle"_s);
  title->setFixedHeight(kTitleBarHeight);
  title->setContentsMargins(16, 0, 16, 0);
  title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QFont titleFont = title->font();
  titleFont.setPixelSize(20);
  title->setFont(titleFont);
  auto* body = new QLabel(bodyText(), this);
  body->setObjectName(u"unknownPageBody"_s);
  body->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);
  layout->addWidget(body, 1);
}
