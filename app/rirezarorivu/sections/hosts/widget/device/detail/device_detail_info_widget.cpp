#include "device_detail_info_widget.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "toast/pexa_toast.h"

using namespace Qt::Literals::StringLiterals;

namespace {
QLabel* infoText(const QString& name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  font.setPixelSize(14);
  label->setFont(font);
  return label;
}
}  // namespace

DeviceDetailNormalItemWidget::DeviceDetailNormalItemWidget(QString label, QString value, QWidget* parent)
    : QWidget(parent) {
  setObjectName(u"DeviceDetailNormalItemWidget"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 6, 12, 6);
  layout->setSpacing(2);
  QLabel* title = infoText(u"infoLabel"_s, label, this);
  QPalette secondary = title->palette();
  secondary.setColor(QPalette::WindowText, PexaThemeFunction::currentTheme().text2);
  title->setPalette(secondary);
  layout->addWidget(title);
  _value = infoText(u"infoValue"_s, value, this);
  _value->installEventFilter(this);
  layout->addWidget(_value, 0, Qt::AlignLeft);
  setSelected(false);
}

DeviceDetailNormalItemWidget::~DeviceDetailNormalItemWidget() = default;

QString DeviceDetailNormalItemWidget::value() const { return _value->text(); }

void DeviceDetailNormalItemWidget::setSelected(bool selected) {
  _selected = selected;
  _value->setAutoFillBackground(false);
  // The text's colour is named in the sheet: under a sheet the label takes the application's
  // palette, whose dark text is unreadable on the dark look's panel.
  const PexaThemeExtension& colors = PexaThemeFunction::currentTheme();
  _value->setStyleSheet(u"QLabel#infoValue { color: %1; background: %2; border-radius: 4px; }"_s.arg(
      colors.text1.name(QColor::HexArgb),
      selected ? colors.primaryLight.name(QColor::HexArgb) : u"transparent"_s));
}

bool DeviceDetailNormalItemWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _value && event->type() == QEvent::MouseButtonDblClick) {
    Q_EMIT valueDoubleClicked();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

DeviceDetailInfoWidget::Hooks& DeviceDetailInfoWidget::hooks() {
  static Hooks instance;
  return instance;
}

DeviceDetailInfoWidget::DeviceDetailInfoWidget(HostDetailItems items, QWidget* parent) : QWidget(parent) {
  setObjectName(u"DeviceDetailInfoWidget"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const AppLocalizations& texts = getLocalizations(parent);
  for (const HostDetailItemViewModel& item : items) {
    auto* row = new DeviceDetailNormalItemWidget(item.label ? item.label(texts) : QString(),
                                                 item.value.value_or(QString()), this);
    const int index = int(_rows.size());
    connect(row, &DeviceDetailNormalItemWidget::valueDoubleClicked, this, [this, index] { doubleClicked(index); });
    _rows.append(row);
    layout->addWidget(row);
  }
  // The rows keep their height when the section is taller than they are.
  layout->addStretch(1);
  qApp->installEventFilter(this);
}

DeviceDetailInfoWidget::~DeviceDetailInfoWidget() { qApp->removeEventFilter(this); }

void DeviceDetailInfoWidget::clearSelection() {
  if (_selected) _rows[*_selected]->setSelected(false);
  _selected.reset();
}

void DeviceDetailInfoWidget::doubleClicked(int index) {
  const QString value = _rows[index]->value();
  if (value.isEmpty()) return;
  const bool wasSelected = _selected == index;
  clearSelection();
  if (!wasSelected) {
    _selected = index;
    _rows[index]->setSelected(true);
  }
  QGuiApplication::clipboard()->setText(value);
  const QString copied = getLocalizations(this).copied();
  const auto& toast = hooks().showToast;
  if (toast) {
    toast(this, copied);
  } else {
    PexaToast::showToast(this, copied);
  }
}

// A press outside the list clears the selection.
bool DeviceDetailInfoWidget::eventFilter(QObject* watched, QEvent* event) {
  if (_selected && event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget != this && !isAncestorOf(widget)) clearSelection();
  }
  return QWidget::eventFilter(watched, event);
}
