#include "app_permission_mgr_widget.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <utility>

#include "app_localizations.h"
#include "app_setup_page.h"
#include "exception_text.h"
#include "icon/glyph_icon.h"
#include "k_color.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "notice/pexa_notice.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QLabel* lineLabel(const QString& text, const QColor& colour, int pixelSize, QWidget* parent) {
  auto* made = new QLabel(text, parent);
  made->setWordWrap(true);
  QFont font = made->font();
  font.setPixelSize(pixelSize);
  made->setFont(font);
  QPalette palette = made->palette();
  palette.setColor(QPalette::WindowText, colour);
  made->setPalette(palette);
  return made;
}

}  // namespace

AppPermissionLine::AppPermissionLine(AppPermissionModel model, bool divider, QWidget* parent)
    : QWidget(parent), _model(std::move(model)), _divider(divider) {
  setObjectName(u"appPermissionLine"_s);
  setCursor(Qt::PointingHandCursor);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  const PexaThemeExtension& theme = vn::kit::theme(parent != nullptr ? parent : this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 14);
  layout->setSpacing(4);
  auto* line = new QHBoxLayout;
  line->setSpacing(4);
  line->addWidget(lineLabel(_model.title, theme.text1, 15, this), 1);
  const bool granted = _model.status == AppPermissionStatus::granted;
  const bool absent = _model.status == AppPermissionStatus::notSupported;
  // A device this machine lacks has no settings to go to: the line says so, in the quiet colour.
  const QString statusText = granted ? texts.hadopen() : absent ? texts.permissionDeviceAbsent() : texts.goToSettings();
  _status = lineLabel(statusText, granted || absent ? theme.text3 : theme.primary, 14, this);
  if (absent) setCursor(Qt::ArrowCursor);
  _status->setObjectName(u"appPermissionStatus"_s);
  _status->setWordWrap(false);
  line->addWidget(_status);
  GlyphIcon::Options arrow;
  arrow.icon = PexaIconData(58969);
  arrow.size = 16;
  arrow.themeColor = [](const PexaThemeExtension& palette) { return palette.text3; };
  line->addWidget(new GlyphIcon(std::move(arrow), this));
  layout->addLayout(line);
  layout->addWidget(lineLabel(_model.description, theme.text3, 12, this));
}

void AppPermissionLine::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    event->accept();
    Q_EMIT tapped();
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void AppPermissionLine::paintEvent(QPaintEvent* /*event*/) {
  if (!_divider) return;
  QPainter painter(this);
  painter.fillRect(QRect(16, height() - 1, width() - 32, 1), vn::kit::theme(this).border1);
}

AppPermissionMgrWidget::AppPermissionMgrWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(u"appPermissionMgrWidget"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(makeAppPageHeader(this, texts.authorityManagement()));
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  PexaNotice::Options notice;
  notice.title = texts.authorityManagementDesc();
  notice.type = NoticeType::info;
  auto* bar = new PexaNotice(std::move(notice), content);
  bar->setObjectName(u"appPermissionNotice"_s);
  column->addWidget(bar);
  _list = new QWidget(content);
  _listLayout = new QVBoxLayout(_list);
  _listLayout->setContentsMargins(0, 0, 0, 0);
  _listLayout->setSpacing(0);
  column->addWidget(_list);
  column->addStretch(1);
  layout->addWidget(makeAppScroll(content, this), 1);
  const QPointer<AppPermissionMgrWidget> self(this);
  // After the first frame: the lines, then their statuses.
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    self->showLines(AppPermissionViewModel::getPermissionList(self));
    QCoro::connect(self->checkStatuses(), self.data(), [] {});
  });
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [self](Qt::ApplicationState state) {
    if (self && state == Qt::ApplicationInactive) QCoro::connect(self->checkStatuses(), self.data(), [] {});
  });
}

QList<AppPermissionLine*> AppPermissionMgrWidget::lineWidgets() const {
  return _list->findChildren<AppPermissionLine*>(QString(), Qt::FindDirectChildrenOnly);
}

void AppPermissionMgrWidget::showLines(QList<AppPermissionModel> lines) {
  _lines = std::move(lines);
  for (AppPermissionLine* old : lineWidgets()) {
    old->hide();
    old->deleteLater();
    old->setParent(nullptr);
  }
  for (int index = 0; index < _lines.size(); ++index) {
    auto* line = new AppPermissionLine(_lines.at(index), index + 1 < _lines.size(), _list);
    const QPointer<AppPermissionMgrWidget> self(this);
    connect(line, &AppPermissionLine::tapped, this, [self, index] {
      if (self) QCoro::connect(self->onTap(index), self.data(), [] {});
    });
    _listLayout->addWidget(line);
  }
  Q_EMIT linesShown();
}

QCoro::Task<> AppPermissionMgrWidget::checkStatuses() {
  const QPointer<AppPermissionMgrWidget> self(this);
  QList<AppPermissionModel> copy = _lines;
  for (AppPermissionModel& line : copy) {
    try {
      auto asking = AppPermissionPlatform::current().status(line.permission);
      line.status = co_await std::move(asking);
    } catch (...) {
      VnLogger::warning(u"[app_permission_mgr] [checkStatuses] status query failed: "_s +
                        vn::tool::exceptionText(std::current_exception()));
    }
    if (!self) co_return;
  }
  showLines(std::move(copy));
}

QCoro::Task<> AppPermissionMgrWidget::onTap(int index) {
  if (index < 0 || index >= _lines.size()) co_return;
  const AppPermissionModel line = _lines.at(index);
  AppPermissionPlatform& platform = AppPermissionPlatform::current();
  if (line.status == AppPermissionStatus::notSupported) co_return;
  if (line.status == AppPermissionStatus::granted) {
    auto opening = platform.openAppSettings();
    co_await std::move(opening);
    co_return;
  }
  const QPointer<AppPermissionMgrWidget> self(this);
  auto requesting = platform.request(line.permission);
  const AppPermissionStatus answer = co_await std::move(requesting);
  if (!self) co_return;
  if (answer == AppPermissionStatus::granted) {
    auto checking = checkStatuses();
    co_await std::move(checking);
    co_return;
  }
  auto opening = platform.openAppSettings();
  co_await std::move(opening);
}
