#include "vn_unknown_page.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

VNUnknownPage::VNUnknownPage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(u"待上线"_s, this);
  title->setObjectName(u"unknownPageTitle"_s);
  auto* body = new QLabel(u"功能开发中..."_s, this);
  body->setObjectName(u"unknownPageBody"_s);
  body->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);
  layout->addWidget(body, 1);
}

UnknownRootTypePage::UnknownRootTypePage(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(text(), this);
  label->setObjectName(u"unknownRootTypeText"_s);
  label->setAlignment(Qt::AlignCenter);
  QFont font = label->font();
  font.setPointSize(30);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::red);
  label->setPalette(palette);
  layout->addWidget(label);
}
