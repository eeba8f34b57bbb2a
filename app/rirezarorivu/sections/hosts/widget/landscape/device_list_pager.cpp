#include "device_list_pager.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "host_manager_vm.h"
#include "hover/pexa_icon_button.h"
#include "input/input_format.h"
#include "input/pexa_input.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "overlay/overlay_entry.h"
#include "pexa_theme_extension.h"
#include "popup_menu/pexa_popup_menu.h"
#include "tooltip/kit_hover_tooltip.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kSizeWidth = 65;
constexpr int kMenuWidth = 95;
constexpr int kMenuItemHeight = 40;

QFont pixels(QFont font, int size) {
  font.setPixelSize(size);
  return font;
}

// A chevron pointing left or right, drawn: the icon font has none.
class Chevron final : public QWidget {
 public:
  explicit Chevron(bool left) : _left(left) { setFixedSize(14, 14); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(vn::kit::theme(this).text2, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double tip = _left ? 4.5 : 9.5;
    const double back = _left ? 9.5 : 4.5;
    painter.drawPolyline(QList<QPointF>{{back, 2.5}, {tip, 7}, {back, 11.5}});
  }

 private:
  bool _left;
};

// A box with a text, highlighted while its flag says so.
class TextBox final : public QWidget {
 public:
  TextBox(int width, std::function<QString()> text, std::function<bool()> highlighted, QWidget* parent)
      : QWidget(parent), _text(std::move(text)), _highlighted(std::move(highlighted)) {
    setFixedSize(width, DeviceListPager::kBox);
    setCursor(Qt::PointingHandCursor);
  }
  QString text() const { return _text(); }

 protected:
  void enterEvent(QEnterEvent*) override { update(); }
  void leaveEvent(QEvent*) override { update(); }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PexaThemeExtension& colors = vn::kit::theme(this);
    if (_highlighted ? _highlighted() : underMouse()) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(colors.fill2);
      painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    painter.setFont(pixels(painter.font(), 12));
    painter.setPen(colors.text1);
    painter.drawText(rect(), Qt::AlignCenter, _text());
  }

 private:
  std::function<QString()> _text;
  std::function<bool()> _highlighted;
};

// The menu's panel: the menu background in a rounded, bordered box.
class MenuPanel final : public QWidget {
 public:
  MenuPanel() { setObjectName(u"pageSizeList"_s); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PexaThemeExtension& colors = vn::kit::theme(this);
    painter.setPen(QPen(colors.border1, 1));
    painter.setBrush(colors.bg4);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  }
};

int digits(int value) { return static_cast<int>(QString::number(qMax(value, 1)).size()); }

}  // namespace

DeviceListPager::DeviceListPager(HostManagerVm& vm, QWidget* parent) : QWidget(parent), _vm(vm) {
  setObjectName(u"DeviceListPager"_s);
  const AppLocalizations& texts = getLocalizations(this);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 6, 16, 6);
  row->setSpacing(0);
  row->addStretch(1);

  _previous = new PexaIconButton({.icon = new Chevron(true),
                                  .size = kBox,
                                  .hoverBgColor = colors.fill2,
                                  .onTap =
                                      [this] {
                                        if (_vm.currentPage() <= 1) return;
                                        _vm.setCurrentPageReadOnly(_vm.currentPage() - 1);
                                        _vm.updateCurrentPageRemotes();
                                      }},
                                 this);
  _previous->setObjectName(u"previousPage"_s);
  new vn::kit::KitHoverTooltip(_previous, {.message = texts.pageUp(), .waitMs = 500});
  _previous->installEventFilter(this);
  row->addWidget(_previous);

  _number = new TextBox(
      kBox, [this] { return QString::number(_vm.currentPage()); }, [this] { return _vm.pageNumberTFHover(); }, this);
  _number->setObjectName(u"pageNumber"_s);
  _number->installEventFilter(this);
  row->addWidget(_number);
  _field = new PexaInput({.fontSize = 12,
                          .width = kBox,
                          .height = kBox,
                          .inputFormatters = InputFormat::getFormatterByType(InputType::onlyNum),
                          .onBlur = [this] { finishEditing(); },
                          .textAlign = Qt::AlignCenter},
                         this);
  _field->setObjectName(u"pageNumberField"_s);
  _field->setFixedSize(kBox, kBox);
  _field->hide();
  row->addWidget(_field);

  _count = new QLabel(this);
  _count->setObjectName(u"pageCount"_s);
  _count->setFont(pixels(_count->font(), 12));
  QPalette palette = _count->palette();
  palette.setColor(QPalette::WindowText, colors.text2);
  _count->setPalette(palette);
  row->addWidget(_count);
  row->addSpacing(8);

  _next = new PexaIconButton({.icon = new Chevron(false),
                              .size = kBox,
                              .hoverBgColor = colors.fill2,
                              .onTap =
                                  [this] {
                                    if (_vm.currentPage() >= _vm.getPages()) return;
                                    _vm.setCurrentPageReadOnly(_vm.currentPage() + 1);
                                    _vm.updateCurrentPageRemotes();
                                  }},
                             this);
  _next->setObjectName(u"nextPage"_s);
  new vn::kit::KitHoverTooltip(_next, {.message = texts.pageDown(), .waitMs = 500});
  _next->installEventFilter(this);
  row->addWidget(_next);

  auto* size = new TextBox(
      kSizeWidth, [this] { return pageSizeText(); }, [this] { return _vm.pageSizeHover(); }, nullptr);
  size->setObjectName(u"pageSize"_s);
  size->installEventFilter(this);
  _size = size;
  _sizeMenu = new PexaPopupMenu({.child = size,
                                 .menuBuilder = [this] { return buildSizeMenu(); },
                                 .offset = QPointF(-15, -275),
                                 .targetAnchor = QPointF(0.5, 1),
                                 .followerAnchor = QPointF(0.5, 0),
                                 .width = kMenuWidth,
                                 .height = kMenuItemHeight * 5},
                                this);
  _sizeMenu->setObjectName(u"pageSizeMenu"_s);
  row->addWidget(_sizeMenu);
  refresh();
}

DeviceListPager::~DeviceListPager() = default;

QString DeviceListPager::pageSizeText() const {
  return QString::number(_vm.pageSize()) + u' ' + getLocalizations(this).itemsPerPage();
}

QWidget* DeviceListPager::buildSizeMenu() {
  auto* menu = new MenuPanel();
  vn::kit::OverlayEntry::declareShadows(menu, {vn::kit::KitBoxShadow{QColor(0, 0, 0, 40), QPointF(0, 2), 8, 0}}, 6);
  menu->setFixedSize(kMenuWidth, kMenuItemHeight * static_cast<int>(kPageSizes.size()));
  auto* column = new QVBoxLayout(menu);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const QString unit = getLocalizations(this).itemsPerPage();
  for (int size : kPageSizes) {
    auto* item = new TextBox(
        kMenuWidth, [size, unit]() -> QString { return QString::number(size) + unit; }, nullptr, menu);
    item->setAttribute(Qt::WA_Hover);
    item->setFixedSize(kMenuWidth, kMenuItemHeight);
    item->setObjectName(u"pageSize_"_s + QString::number(size));
    item->setProperty("pageSize", size);
    item->installEventFilter(this);
    column->addWidget(item);
  }
  return menu;
}

void DeviceListPager::refresh() {
  const int pages = _vm.getPages();
  _count->setText(u"/  "_s + QString::number(pages));
  const bool editing = _vm.showCurTF();
  _number->setVisible(!editing);
  _field->setVisible(editing);
  PexaInput::Options options = _field->options();
  options.maxLength = digits(pages);
  if (options.maxLength != _field->options().maxLength) _field->setOptions(options);
  _number->setAccessibleName(QString::number(_vm.currentPage()));
  _size->setAccessibleName(pageSizeText());
  _number->update();
  _size->update();
}

void DeviceListPager::startEditing() {
  _vm.setShowCurTF(true);
  _field->setValue(QString::number(_vm.currentPage()));
  _field->setVisible(true);
  _field->setFocus();
}

void DeviceListPager::finishEditing() {
  if (_finishing || !_vm.showCurTF()) return;
  _finishing = true;
  const QString text = _field->text();
  if (!text.isEmpty()) {
    bool ok = false;
    const int typed = text.toInt(&ok);
    const int number = ok ? typed : 0;
    bool shownOk = false;
    const int shown = QString::number(_vm.currentPage()).toInt(&shownOk);
    const int page = number >= 1 && number <= _vm.getPages() ? number : (shownOk ? shown : 1);
    _vm.setCurrentPageReadOnly(page);
    _vm.updateCurrentPageRemotes();
  }
  _vm.setShowCurTF(false);
  _vm.setPageNumberTFHover(false);
  _finishing = false;
}

void DeviceListPager::choosePageSize(int size) {
  _sizeMenu->hideOverlay();
  if (size == _vm.pageSize()) return;
  _vm.setPageSize(size);
  if (_vm.getPages() < _vm.currentPage()) _vm.setCurrentPage(_vm.getPages());
}

bool DeviceListPager::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool enter = type == QEvent::Enter;
  const bool leave = type == QEvent::Leave;
  if (watched == _previous && (enter || leave)) {
    _vm.setLeftArrowHover(enter);
  } else if (watched == _next && (enter || leave)) {
    _vm.setRightArrowHover(enter);
  } else if (watched == _number) {
    if (enter || leave) _vm.setPageNumberTFHover(enter);
    if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      startEditing();
      return true;
    }
  } else if (watched == _size && (enter || leave)) {
    _vm.setpageSizeHover(enter);
  } else if (type == QEvent::MouseButtonRelease && watched->property("pageSize").isValid() &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    choosePageSize(watched->property("pageSize").toInt());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
