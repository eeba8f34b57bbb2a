#include "log_preview_section_card.h"

#include <QtWidgets/QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

LogPreviewSectionCard::LogPreviewSectionCard(const QString& title, std::function<void()> onHeaderTap, QWidget* content,
                                             QWidget* parent)
    : FilledBox(Fill::card, 8, parent), _content(content) {
  setObjectName(u"logPreviewCard"_s);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(0);
  _header = new ElectricDetailHeader(title, std::move(onHeaderTap), content != nullptr, this);
  // The header paints its title; the name lets a reader (and a test) find it.
  _header->setAccessibleName(title);
  column->addWidget(_header);
  if (_content) {
    column->addSpacing(20);
    _content->setParent(this);
    column->addWidget(_content);
  }
}
