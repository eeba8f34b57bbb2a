#include "app_list_guide.h"

#include <QtWidgets/QWidget>

#include "app_localizations.h"
#include "exception_text.h"
#include "feature_guide/feature_guide_widget.h"
#include "l10n.h"
#include "panel_link_label.h"
#include "quick_app_services.h"
#include "shared_preferences_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace AppListMixin {

namespace {

QCoro::Task<std::optional<bool>> showFeatureGuide(QWidget* context) {
  const AppLocalizations& texts = getLocalizations(context);
  const QColor blue = QColor::fromRgba(0xFF3773F5);
  auto* link = new PanelLinkLabel(
      texts.knowDetail(), blue, blue.lighter(115),
      [] { quick_app_services::openBrowser(quick_app_services::appMergeHelpUrl()); }, nullptr);
  link->setObjectName(u"appMergeKnowDetail"_s);
  // 10 to the right of what precedes it.
  link->setContentsMargins(10, 0, 0, 0);
  co_return co_await FeatureGuideWidget::showFutureDialog(context, texts.appMergeGuideDesc(),
                                                          PexaImageProvider(texts.appMergeFeature()),
                                                          texts.goExperience(), texts.appMergeGuideTitle(), link);
}

}  // namespace

QString deviceAppsGuideTypeName(DeviceAppsGuideType type) {
  switch (type) {
    case DeviceAppsGuideType::use:
      return u"DeviceAppsGuideType.use"_s;
  }
  return {};
}

DeviceAppsGuideDialog& deviceAppsGuideDialogHook() {
  static DeviceAppsGuideDialog hook;
  return hook;
}

QCoro::Task<> showDeviceAppsGuideDialog(QPointer<QWidget> context, std::function<void()> action,
                                        DeviceAppsGuideType /*type*/) {
  const QString key = QString::fromUtf16(kAppMergeUseGuideKey);
  const QVariant shown = co_await SharedPreferencesUtils::getData(key, false);
  if (shown.toBool()) {
    if (action) action();
    co_return;
  }
  try {
    co_await SharedPreferencesUtils::setData(key, true);
  } catch (...) {
    VnLogger::warning(u"[app_list_guide] [showDeviceAppsGuideDialog] not stored: "_s +
                      vn::tool::exceptionText(std::current_exception()));
  }
  std::optional<bool> answer;
  if (context) {
    const DeviceAppsGuideDialog& hook = deviceAppsGuideDialogHook();
    answer = hook ? co_await hook(context) : co_await showFeatureGuide(context);
  }
  const bool confirmed = answer.value_or(false);
  if (confirmed && action) action();
  quick_app_services::track(u"导航_设备"_s, u"设备列表_超级桌面_首次体验"_s, confirmed ? u"去体验"_s : u"取消"_s);
}

}  // namespace AppListMixin
