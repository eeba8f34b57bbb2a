#include "unknown_root_type_page.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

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
