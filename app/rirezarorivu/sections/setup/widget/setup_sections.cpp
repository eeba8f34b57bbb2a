/*
 * Keeps a table from section name to the function that builds it, and turns a name into a widget
 * for the settings pages. setBuilder() fills the process-wide table; build() looks the name up and
 * falls back to a dashed placeholder, noting the name as pending. A builder therefore has to be
 * installed before the page that uses it is built.
 */
#include "setup_sections.h"

#include <QtCore/QHash>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <utility>

#include "kit/kit_theme.h"
#include "pending.h"
#include "pexa_theme_extension.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QHash<QString, SetupSections::Builder>& builders() {
  static QHash<QString, SetupSections::Builder> table;
  return table;
}

}  // namespace

void SetupSections::setBuilder(const QString& name, Builder builder) { builders().insert(name, std::move(builder)); }

bool SetupSections::hasBuilder(const QString& name) {
  const auto found = builders().constFind(name);
  // An entry may hold an empty std::function, and calling one throws, so being in the table is not
  // enough.
  return found != builders().constEnd() && *found;
}

void SetupSections::clearForTest() { builders().clear(); }

QString SetupSections::pendingName(const QString& name) { return u"SetupSections."_s + name; }

QWidget* SetupSections::build(const QString& name, const SetupSectionContext& context, QWidget* parent) {
  const auto found = builders().constFind(name);
  if (found != builders().constEnd() && *found) {
    // A builder may return null; that falls through to the placeholder as if none were installed.
    if (QWidget* section = (*found)(context, parent)) return section;
  }
  vn::Pending::reached(pendingName(name));
  return new SetupPendingSection(name, parent);
}

SetupPendingSection::SetupPendingSection(QString name, QWidget* parent) : QWidget(parent), _name(std::move(name)) {
  setObjectName(u"setupPendingSection"_s);
  // Room below, as a real section keeps between itself and the next.
  setMinimumHeight(48 + kGapBelow);
  auto* label = new QLabel(_name + u" (not available yet)"_s);
  QFont font = label->font();
  font.setPixelSize(13);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, vn::kit::theme(parent != nullptr ? parent : this).text3);
  label->setPalette(palette);
  auto* layout = new QHBoxLayout(this);
  // The gap is added to the bottom margin too, which centres the text in the frame, not in the
  // widget.
  layout->setContentsMargins(12, 8, 12, 8 + kGapBelow);
  layout->addWidget(label);
}

void SetupPendingSection::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(vn::kit::theme(this).border1);
  pen.setStyle(Qt::DashLine);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // The half-pixel inset keeps the one-pixel line sharp. At the minimum height of 64 the frame
  // ends at 47.5.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - kGapBelow), 6, 6);
}
