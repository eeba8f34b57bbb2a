/*
 * Tells the user which operations a session does not allow, in a dialog that has to be answered or
 * closed through its own controls. The shared State links the calls: showing raises its flag, the
 * route builder stores the page in it, and a small coroutine clears both once the dialog's task
 * finishes. Dismissing finds the page through that same State, so both calls must be given the
 * same object.
 */
#include "rd_restrict_tip_tool.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include "app_localizations.h"
#include "dialog/pexa_alert_dialog.h"
#include "icon/glyph_icon.h"
#include "kit/kit_router.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The colour is set as the palette's WindowText role, which QLabel uses for its text.
QLabel* bodyLabel(const QString& text, const QColor& color, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(14);
  font.setWeight(QFont::Normal);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  return label;
}

}  // namespace

// The widget is returned without a parent, so the caller must pass it on to an owner.
QWidget* RestrictTipTool::buildBody(const QString& fastcode, const QList<Entry>& list) {
  auto* body = new QWidget;
  body->setObjectName(u"restrictTipBody"_s);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 8, 0, 0);
  column->setSpacing(9);
  const PexaThemeExtension& colors = PexaThemeFunction::currentTheme();
  QLabel* line = bodyLabel(fastcode + u' ' + l10n().limitOperation(), colors.text1, body);
  line->setObjectName(u"restrictTipLine"_s);
  column->addWidget(line);
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  const QColor red = QColor::fromRgba(kEntryColor);
  int index = 0;
  // The index only numbers the object names: the first entry gets restrictTipIcon0 and
  // restrictTipText0.
  for (const Entry& entry : list) {
    GlyphIcon::Options icon;
    icon.icon = PexaIconData(entry.icon);
    icon.size = 16;
    icon.color = red;
    auto* glyph = new GlyphIcon(icon, body);
    glyph->setObjectName(u"restrictTipIcon%1"_s.arg(index));
    row->addWidget(glyph);
    row->addSpacing(4);
    QLabel* text = bodyLabel(entry.text, red, body);
    text->setObjectName(u"restrictTipText%1"_s.arg(index));
    row->addWidget(text);
    row->addSpacing(24);
    ++index;
  }
  row->addStretch(1);
  column->addLayout(row);
  return body;
}

void RestrictTipTool::showRestrictTipIfNeed(QWidget* context, const std::shared_ptr<State>& state,
                                            const QString& fastcode, const QList<Entry>& list) {
  if (!state || state->isRestrictTipShown || list.isEmpty() || context == nullptr) return;
  // Raised before the dialog is opened, so a second call made while it is up returns at the check
  // above.
  state->isRestrictTipShown = true;
  vn::kit::KitRouter::DialogOptions options;
  options.barrierDismissible = false;
  options.name = u"/restrictTip"_s;
  const std::weak_ptr<State> weak = state;
  QCoro::Task<QVariant> showing = vn::kit::showKitDialog(
      [weak, fastcode, list](QWidget* route) -> QWidget* {
        if (const auto held = weak.lock()) held->page = route;
        const AppLocalizations& texts = l10n();
        PexaAlertDialog::Options dialog;
        dialog.context = route;
        dialog.title = texts.rdQuitTitle();
        dialog.showCloseButton = true;
        // The body is built first because its size hint decides the width: a hint of 300 gives 348
        // and is raised to 400, a hint of 500 gives 548.
        QWidget* body = buildBody(fastcode, list);
        // The entries stand on one row: the card is as wide as the row needs.
        dialog.width = std::max(400.0, double(body->sizeHint().width()) + 48.0);
        dialog.bodyWidget = body;
        dialog.showCancelBtn = false;
        dialog.sureText = texts.allRight();
        // The page can be destroyed by other means before the button is pressed; the guarded
        // pointer is then null and nothing is popped.
        QPointer<QWidget> page(route);
        dialog.sureCallback = [page] {
          if (page) vn::kit::popKitRoute(page);
        };
        auto* card = new PexaAlertDialog(std::move(dialog));
        card->setObjectName(u"restrictTipDialog"_s);
        return card;
      },
      context, options);
  // The lambda captures nothing on purpose: a coroutine keeps its parameters in its own frame,
  // while captures would vanish with this temporary lambda at the end of the statement.
  [](QCoro::Task<QVariant> shown, std::weak_ptr<State> held) -> QCoro::Task<> {
    const QVariant closed = co_await std::move(shown);
    Q_UNUSED(closed);
    // Closed in any way: the next call may show it again.
    if (const auto s = held.lock()) {
      s->isRestrictTipShown = false;
      s->page = nullptr;
    }
  }(std::move(showing), weak);
}

void RestrictTipTool::dismissRestrictTipIfNeed(QWidget* context, const std::shared_ptr<State>& state) {
  Q_UNUSED(context);
  if (!state || !state->isRestrictTipShown) return;
  state->isRestrictTipShown = false;
  // Only the page this tool opened is closed, never whatever else is on top.
  if (QPointer<QWidget> page = state->page) {
    // Cleared before the pop, so whatever the closing triggers already finds the state reset.
    state->page = nullptr;
    vn::kit::popKitRoute(page);
  }
}
