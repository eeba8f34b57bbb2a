/*
 * Carries out what the views ask for one app of a host: opening it, flipping its pin, or naming
 * and adding a shortcut. A pin change edits the host's CBOR list first; then a coroutine sends the
 * changed record, reloads the list and publishes the event that makes the views redraw. Starting,
 * connecting, shortcuts and tracking go through quick_app_services, where hooks can replace them.
 * The coroutines take host and app by value, because both must live across suspension points.
 */
#include "quick_app_actions.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtWidgets/QWidget>

#include "exception_text.h"
#include "extension_quick_apps_on_vn_host.h"
#include "host_quick_apps_sort_event.h"
#include "quick_app_services.h"
#include "vn_event_bus.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace quick_app_actions {

namespace {

constexpr auto kSeamlessPage = u"设备_超级桌面";

// Which element of the host's list stands for `app`: the first of its key, else of its name.
qsizetype indexOf(const QCborArray& list, const VNHostQuickApp& app) {
  const QString key = u"app_key"_s;
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QCborMap element = list.at(i).toMap();
    // A keyless app matches by name only among elements without a string key, so it cannot take a
    // keyed app of the same name: in [{k1, Mail}, {Mail}] a keyless Mail gives 1. The isString
    // test keeps an empty key from matching an element that has none, since toString answers empty
    // text there.
    if (app.appKey ? element.value(key).toString() == *app.appKey && element.value(key).isString()
                   : !element.value(key).isString() &&
                         element.value(u"app_name"_s).toString() == app.appName.value_or(QString())) {
      return i;
    }
  }
  return -1;
}

QCoro::Task<bool> togglePin(std::shared_ptr<VNHost> host, VNHostQuickApp app, bool forcedIfNeeded) {
  try {
    const VNHostQuickApp now = toggleTop(*host, app);
    QList<VNHostQuickApp> changed;
    changed.append(now);
    QCoro::Task<bool> update = ExtensionQuickAppsOnVNHost::updateQuickApps(host, std::move(changed));
    co_await std::move(update);
    QCoro::Task<bool> reload = forcedIfNeeded ? ExtensionQuickAppsOnVNHost::loadQuickAppsIfNeeded(host, true)
                                              : ExtensionQuickAppsOnVNHost::loadQuickApps(host);
    co_await std::move(reload);
    VNEventBus::publish(HostQuickAppsSortEvent());
    co_return now.isTop.value_or(false);
  } catch (...) {
    VnLogger::warning(u"[quick_app_actions] [togglePin] "_s + vn::tool::exceptionText(std::current_exception()));
  }
  // app is still the record from before the flip, so its negated pin is the state that was asked
  // for, the same answer the try block gives.
  co_return !app.isTop.value_or(false);
}

}  // namespace

bool openApp(QWidget* context, const std::shared_ptr<VNHost>& host, const VNHostQuickApp& app) {
  quick_app_services::seamlessInit();
  if (!quick_app_services::checkStartSeamlessCount(context, host->remoteId())) return false;
  quick_app_services::pluginConnect(context, host, app.appKey.value_or(QString()));
  return true;
}

VNHostQuickApp toggleTop(VNHost& host, const VNHostQuickApp& app) {
  VNHostQuickApp now = app;
  now.isTop = !app.isTop.value_or(false);
  // Without a list or a matching element the flipped record is still answered, so the caller can
  // send the pin; the host is left as it was.
  if (!host.quickApps) return now;
  const qsizetype index = indexOf(*host.quickApps, app);
  if (index < 0) return now;
  // toMap gives a copy, so the changed element has to be written back into the list below.
  QCborMap element = host.quickApps->at(index).toMap();
  element.insert(u"is_top"_s, *now.isTop);
  (*host.quickApps)[index] = element;
  return now;
}

QCoro::Task<> toggleTopFromList(std::shared_ptr<VNHost> host, VNHostQuickApp app) {
  QCoro::Task<bool> toggling = togglePin(std::move(host), std::move(app), true);
  co_await std::move(toggling);
}

QCoro::Task<> toggleTopFromMenu(std::shared_ptr<VNHost> host, VNHostQuickApp app) {
  QCoro::Task<bool> toggling = togglePin(std::move(host), std::move(app), false);
  const bool pinned = co_await std::move(toggling);
  quick_app_services::track(QString::fromUtf16(kSeamlessPage), pinned ? u"右键_置顶应用"_s : u"右键_取消置顶应用"_s);
}

void openFromMenu(QPointer<QWidget> view, const std::shared_ptr<VNHost>& host, const VNHostQuickApp& app) {
  // A view that is gone skips the opening but not the tracking; a refused start skips both.
  if (view && !openApp(view, host, app)) return;
  quick_app_services::track(QString::fromUtf16(kSeamlessPage), u"右键_打开应用"_s);
}

QString shortcutName(const VNHost& host, const VNHostQuickApp& app) {
  QString name = host.description().isEmpty() ? host.name() : host.description();
  // Each character becomes its own dash and runs are not merged, so "x?*" turns into "x--".
  for (const QChar c : u"\\/:*?\"<>[]"_s) name.replace(c, u'-');
  return name + u'-' + app.appName.value_or(QString());
}

void addDesktopShortcut(const std::shared_ptr<VNHost>& host, const VNHostQuickApp& app) {
  const QString name = shortcutName(*host, app);
  quick_app_services::seamlessInit();
  quick_app_services::addQuickStartSeamless(app.icon.value_or(QString()), host->remoteId(),
                                            app.appKey.value_or(QString()), name);
  quick_app_services::track(QString::fromUtf16(kSeamlessPage), u"右键_添加快捷方式"_s);
}

}  // namespace quick_app_actions
