#include "badge_pending_page.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "ordered_json.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool isWindowOption(const QString& key) {
  return key.startsWith(u"window"_s) || key == u"devicePixelRatio"_s || key == u"currentLocale"_s ||
         key == u"themeMode"_s || key == u"subWindowIsMore"_s || key == u"clearBackgroundColor"_s;
}

}  // namespace

QString BadgePendingPage::factsText(const QCborMap& argument) {
  QStringList lines;
  for (auto it = argument.begin(); it != argument.end(); ++it) {
    const QString key = it.key().toString();
    if (isWindowOption(key) || key == u"keyCode"_s) continue;
    const QCborValue value = it.value();
    QString shown;
    if (key == u"password"_s) {
      shown = u"***"_s;
    } else if (value.isMap() || value.isArray()) {
      shown = QString::fromUtf8(vn::tool::orderedJson(value));
    } else {
      shown = windowValueText(value);
    }
    lines.append(key + u": "_s + shown);
  }
  return lines.join(u'\n');
}

BadgePendingPage::BadgePendingPage(const QCborMap& argument, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 8, 12, 8);
  auto* key = new QLabel(windowValueText(argument.value(u"keyCode"_s)), this);
  key->setObjectName(u"badgePendingKeyCode"_s);
  QFont font = key->font();
  font.setBold(true);
  key->setFont(font);
  auto* facts = new QLabel(factsText(argument), this);
  facts->setObjectName(u"badgePendingFacts"_s);
  facts->setWordWrap(true);
  facts->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(key);
  layout->addWidget(facts, 1, Qt::AlignTop);
}
