/*
 * Builds the help sheet as a row of pages inside a scroll area without visible bars, with a
 * custom-painted dot row below. The horizontal scroll position drives the current page: its change
 * handler updates the index and repaints the dots, which read count and index back from the sheet.
 * showScanCodeHelp() puts a sheet with the default pages into a modal bottom sheet and waits until
 * it closes.
 */
#include "scan_code_help_widget.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "app_localizations.h"
#include "asset_paths.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "router_dialog.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The look above `widget`; the engine's root look for a widget not placed under one yet.
const PexaThemeExtension& helpColours(const QWidget* widget) {
  try {
    return PexaThemeFunction::theme(widget);
  } catch (const std::exception&) {
    return PexaThemeFunction::currentTheme();
  }
}

// The page dots: one per page, the current solid grey, the others 20 % opaque.
class HelpDots final : public QWidget {
 public:
  // The pointer to the sheet is not owned. The sheet is also the parent of the dots, so it
  // outlives them. The fixed height of 16 leaves 4 pixels above and below an 8 pixel dot.
  HelpDots(const ScanCodeHelpWidget* help, QWidget* parent) : QWidget(parent), _help(help) { setFixedHeight(16); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int count = _help->pageCount();
    const int step = 14;
    // Each step is an 8 pixel dot plus a 6 pixel gap, and the gap after the last dot is taken off.
    // With 3 dots in a width of 400 the row is 36 wide, so the dots start at 182, 196 and 210.
    int x = (width() - (count * step - 6)) / 2;
    for (int i = 0; i < count; ++i, x += step) {
      QColor grey(Qt::gray);
      if (i != _help->currentPage()) grey.setAlphaF(0.2);
      painter.setBrush(grey);
      painter.drawEllipse(QRect(x, 4, 8, 8));
    }
  }

 private:
  const ScanCodeHelpWidget* _help;
};

}  // namespace

ScanCodeHelpWidget::ScanCodeHelpWidget(QList<ScanCodeHelpPageData> pages, QWidget* parent)
    : QWidget(parent), _pages(std::move(pages)) {
  setObjectName(u"scanCodeHelp"_s);
  setFixedHeight(kHeight);
  const PexaThemeExtension& colours = helpColours(parent);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 20, 0, 16);
  column->setSpacing(8);
  _strip = new QScrollArea(this);
  _strip->setFrameShape(QFrame::NoFrame);
  _strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _strip->setWidgetResizable(true);
  // The viewport must not fill itself, or it would cover the sheet colour that paintEvent() draws
  // behind it.
  _strip->viewport()->setAutoFillBackground(false);
  auto* row = new QWidget;
  row->setAutoFillBackground(false);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(0);
  for (const ScanCodeHelpPageData& data : _pages) {
    auto* page = new QWidget(row);
    page->setObjectName(u"scanCodeHelpPage"_s);
    auto* body = new QVBoxLayout(page);
    body->setContentsMargins(24, 0, 24, 0);
    body->setSpacing(12);
    auto* title = new QLabel(data.title, page);
    title->setObjectName(u"scanCodeHelpTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setFont(vn::kit::font(page, 16, QFont::DemiBold));
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, colours.text1);
    title->setPalette(palette);
    body->addWidget(title);
    // An empty builder is allowed and leaves a page with its title only. The body gets the
    // stretch, so it takes the height the title leaves.
    if (data.builder) body->addWidget(data.builder(page), 1);
    line->addWidget(page);
  }
  // The scroll area takes ownership of the row, which had no parent until now. setWidget() also
  // switches the row's background fill on, so the fill has to be turned off after this call.
  _strip->setWidget(row);
  // The scroll area fills the page it is given; the sheet's own colour shows through.
  row->setAutoFillBackground(false);
  column->addWidget(_strip, 1);
  _dots = new HelpDots(this, this);
  _dots->setObjectName(u"scanCodeHelpDots"_s);
  // The default help has a single page, so its dots stay hidden.
  _dots->setVisible(_pages.size() > 1);
  column->addWidget(_dots);
  connect(_strip->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    // Rounds the offset to the nearest multiple of the viewport width, so the dot changes at the
    // halfway point: at a width of 400, offset 199 gives 0 and offset 200 gives 1. The lower limit
    // of 1 avoids a division by zero before the viewport has a width.
    const int side = std::max(1, _strip->viewport()->width());
    const int index = (value + side / 2) / side;
    if (index != _current) {
      _current = index;
      _dots->update();
    }
  });
}

ScanCodeHelpWidget::~ScanCodeHelpWidget() = default;

// An index outside the pages is ignored. The scroll bar limits the value to its range and sends no
// signal when the value stays the same, so the index and the dots are also updated here and not
// left to the scroll handler.
void ScanCodeHelpWidget::setCurrentPage(int index) {
  if (index < 0 || index >= pageCount()) return;
  _strip->horizontalScrollBar()->setValue(index * _strip->viewport()->width());
  _current = index;
  _dots->update();
}

// The shape is drawn 16 pixels taller than the widget, so its lower corners fall outside and are
// clipped: a sheet 400 high gets a rectangle ending at 416. The colour is looked up at each paint,
// while the title colours are set once in the constructor.
void ScanCodeHelpWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(helpColours(this).bg4);
  // A sheet: rounded at the top only.
  painter.drawRoundedRect(rect().adjusted(0, 0, 0, 16), 16, 16);
}

// The builder captures nothing and asks for its texts and colours again from the page it is given,
// so the returned list does not depend on `parent` staying alive.
QList<ScanCodeHelpPageData> ScanCodeHelpWidget::defaultPages(QWidget* parent) {
  const AppLocalizations& texts = getLocalizations(parent);
  return {{texts.simQrScanA11y(), [](QWidget* page) -> QWidget* {
             const AppLocalizations& words = getLocalizations(page);
             auto* body = new QWidget(page);
             auto* column = new QVBoxLayout(body);
             column->setContentsMargins(0, 0, 0, 0);
             column->setSpacing(12);
             auto* text = new QLabel(words.simQrScanHelpBody(), body);
             text->setObjectName(u"scanCodeHelpText"_s);
             text->setAlignment(Qt::AlignCenter);
             text->setWordWrap(true);
             text->setFont(vn::kit::font(body, 14));
             QPalette palette = text->palette();
             palette.setColor(QPalette::WindowText, helpColours(page).text2);
             text->setPalette(palette);
             auto* picture = new QLabel(body);
             picture->setObjectName(u"scanCodeHelpPicture"_s);
             picture->setFixedSize(kPictureWidth, kPictureHeight);
             picture->setAlignment(Qt::AlignCenter);
             const QPixmap pixmap(vn::platform::assetPath(u"assets/images/scan_sim_qrcode_guide.png"_s));
             // Without a readable image the label stays empty but keeps its fixed size, so the
             // layout is the same either way.
             if (!pixmap.isNull()) {
               picture->setPixmap(pixmap.scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
             }
             column->addWidget(text);
             column->addWidget(picture, 0, Qt::AlignHCenter);
             // The stretch takes the spare height and keeps text and picture at the top.
             column->addStretch(1);
             return body;
           }}};
}

// A null page shows nothing. Standard exceptions end here in the log, because the help button
// drops the task and would not see them.
QCoro::Task<> ScanCodeHelpWidget::showScanCodeHelp(QWidget* page) {
  const QPointer<QWidget> context(page);
  if (context.isNull()) co_return;
  RouterDialog::BottomSheetOptions options;
  options.isScrollControlled = true;
  options.barrierColor = QColor(0, 0, 0, 138);
  try {
    QCoro::Task<QVariant> showing = RouterDialog::showModalBottomSheet(
        std::nullopt,
        [](QWidget* parent) -> QWidget* { return new ScanCodeHelpWidget(defaultPages(parent), parent); }, context,
        options);
    co_await std::move(showing);
  } catch (const std::exception& error) {
    VnLogger::error(u"[scan_code_help_widget] [showScanCodeHelp] "_s + QString::fromUtf8(error.what()));
  }
}
