#include "web/rire_ded_odir.h"

#include <QtWidgets/QVBoxLayout>

#include "web/centred_message_p.h"

using namespace Qt::Literals::StringLiterals;

RireDedOdir::RireDedOdir(QString url, Options options, QWidget* parent)
    : QWidget(parent), _url(std::move(url)), _options(std::move(options)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new vn::kit::CentredMessage(unavailableText(), this));
}

RireDedOdir::~RireDedOdir() = default;

QString RireDedOdir::unavailableText() { return u"您的系统无法加载网页！"_s; }
