/*
 * Builds one tappable settings row that shows the current display language and opens the page for
 * choosing it. The row keeps no language of its own: refresh() reads the state service, resolves
 * the result with getCurrentLanguage() and writes the label. The listen service is handed
 * refresh() as its callback, and a tap leaves through the push service, so a caller can replace
 * all three.
 */
#include "app_language_widget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <utility>

#include "app_localizations.h"
#include "display_language_widget.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_router.h"
#include "pexa_theme_extension.h"

using namespace Qt::Literals::StringLiterals;

AppLanguageWidget::Services AppLanguageWidget::Services::defaults() {
  // State and listening come from the language block's defaults, so this cell reads and watches
  // the same controller as that block.
  const DisplayLanguageWidget::Services block = DisplayLanguageWidget::Services::defaults();
  Services services;
  services.state = block.state;
  services.listen = block.listen;
  services.push = [](QWidget* context, const QString& route) {
    // A QCoro task starts at once and runs on after its Task object is destroyed, so dropping it
    // here does not cancel the navigation.
    QCoro::Task<QVariant> pushing = PexaRouter::pushNamed(context, route);
    Q_UNUSED(pushing);
  };
  return services;
}

AppLanguageWidget::AppLanguageWidget(Services services, QWidget* parent)
    : QWidget(parent), _services(std::move(services)) {
  setObjectName(u"appLanguageWidget"_s);
  setMinimumHeight(52);
  setCursor(Qt::PointingHandCursor);
  auto* title = new QLabel(getLocalizations(parent).display_language(), this);
  _value = new QLabel(this);
  QFont font = title->font();
  font.setPixelSize(15);
  title->setFont(font);
  _value->setFont(font);
  QPalette grey = _value->palette();
  grey.setColor(QPalette::WindowText, vn::kit::theme(parent != nullptr ? parent : this).text3);
  _value->setPalette(grey);
  auto* row = new QHBoxLayout(this);
  // The 32 px on the right keep the value clear of the arrow, which is painted between 21 and 16
  // px from that edge.
  row->setContentsMargins(16, 0, 32, 0);
  row->addWidget(title, 1);
  row->addWidget(_value);
  if (_services.listen) _services.listen(this, [this] { refresh(); });
  refresh();
}

QString AppLanguageWidget::valueText() const { return _value->text(); }

void AppLanguageWidget::refresh() {
  // Without a state service the default state applies: not following the system and no locale,
  // which resolves through "zh".
  const LanguageModel current = getCurrentLanguage(_services.state ? _services.state() : LanguageState{});
  _value->setText(current.shownText(getLocalizations(this)));
}

void AppLanguageWidget::paintEvent(QPaintEvent* /*event*/) {
  // The arrow at the end of the row.
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(vn::kit::theme(this).text3, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const QPointF tip(width() - 16, height() / 2.0);
  QPainterPath arrow;
  arrow.moveTo(tip + QPointF(-5, -5));
  arrow.lineTo(tip);
  arrow.lineTo(tip + QPointF(-5, 5));
  painter.drawPath(arrow);
}

void AppLanguageWidget::mouseReleaseEvent(QMouseEvent* event) {
  // The pressed widget keeps the mouse until the release, so the release may lie outside it;
  // dragging off the row before letting go cancels the tap.
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  if (_services.push) _services.push(this, u"/appDisplayLanguage"_s);
}
