#include <QtCore/QCborValue>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <qcoro/qcorotimer.h>

#include <chrono>

#include "app_localizations.h"
#include "exception_text.h"
#include "host_probe.h"
#include "l10n.h"
#include "search_hardware_source.h"
#include "search_probe.h"
#include "search_provider.h"
#include "text_highlight.h"
#include "vn_host_mgr.h"
#include "vn_path_provider.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

// The device list the commands give; it counts the loads the search starts.
class SearchProbeHardware final : public ISearchHardwareSource {
 public:
  std::optional<QList<std::shared_ptr<WakeupDeviceItem>>> wakeupDevices() const override { return devices; }
  QCoro::Task<bool> loadWakeupDevices() override {
    ++loads;
    co_return true;
  }

  std::optional<QList<std::shared_ptr<WakeupDeviceItem>>> devices;
  int loads = 0;
  QString account;
};

SearchProbe::SearchProbe(HostProbe& probe) : _probe(probe), _hardware(std::make_shared<SearchProbeHardware>()) {
  if (!VnPathProvider::isInitialized()) VnPathProvider::init();
  SearchProvider::Sources sources;
  sources.hardware = _hardware;
  sources.accountName = [hardware = _hardware.get()] { return hardware->account; };
  _provider = std::make_unique<SearchProvider>(probe.manager(), std::move(sources));
  _provider->setJumpToFsTabCallback([this] { ++jumps; });
}

SearchProbe::~SearchProbe() = default;

namespace {

using Answer = QCoro::Task<std::optional<QJsonObject>>;

QString kindName(HighlightSpanKind kind) {
  switch (kind) {
    case HighlightSpanKind::plain: return u"plain"_s;
    case HighlightSpanKind::marked: return u"marked"_s;
    case HighlightSpanKind::secondary: return u"secondary"_s;
    case HighlightSpanKind::secondaryMarked: return u"secondaryMarked"_s;
  }
  return {};
}

QJsonObject stateOf(SearchProbe& search) {
  SearchProvider& provider = search.provider();
  QJsonArray tabs;
  if (!provider.pageModels().isEmpty()) {
    for (const TabModel& tab : provider.pageModels().first().tabs) {
      QJsonArray sections;
      for (const SectionModelPtr& section : tab.sections.value_or(QList<SectionModelPtr>{})) {
        QJsonArray rows;
        for (const SearchHostModelPtr& row : section->shownHosts) rows.append(row->title);
        sections.append(QJsonObject{{u"title"_s, section->title(l10n())},
                                    {u"type"_s, section->sectionType ? toString(*section->sectionType) : QString()},
                                    {u"hasMore"_s, section->hasMore},
                                    {u"total"_s, section->allHosts.size()},
                                    {u"rows"_s, rows}});
      }
      tabs.append(QJsonObject{{u"title"_s, tab.title(l10n())}, {u"sections"_s, sections}});
    }
  }
  return QJsonObject{{u"page"_s, toString(provider.pageType())},
                     {u"text"_s, provider.searchText()},
                     {u"tabIndex"_s, provider.tabIndex()},
                     {u"searchType"_s, toString(provider.searchType())},
                     {u"hits"_s, provider.allHits().size()},
                     {u"jumps"_s, search.jumps},
                     {u"hardwareLoads"_s, search.hardware().loads},
                     {u"remotesRefreshed"_s, provider.remotesRefreshed()},
                     {u"hosts"_s, search.probe().manager().remoteHosts().size()},
                     {u"tabs"_s, tabs}};
}

QJsonArray historyOf(const SearchProvider& provider) {
  QJsonArray list;
  for (const History& entry : provider.historyList()) list.append(entry.toJson());
  return list;
}

SectionModelPtr sectionAt(SearchProvider& provider, const QJsonObject& json) {
  if (provider.pageModels().isEmpty()) return nullptr;
  const QList<TabModel>& tabs = provider.pageModels().first().tabs;
  const int tab = json.value(u"tab"_s).toInt(-1);
  if (tab < 0 || tab >= tabs.size() || !tabs[tab].sections) return nullptr;
  const int section = json.value(u"section"_s).toInt(-1);
  if (section < 0 || section >= tabs[tab].sections->size()) return nullptr;
  return tabs[tab].sections->at(section);
}

Answer search(SearchProbe* self, QString argument) {
  self->provider().updateInputString(argument);
  co_return stateOf(*self);
}

// Waits (up to 30 s) until the host cache is loaded, so the refresh the search started has come
// back and searched again.
Answer settle(SearchProbe* self, QString) {
  QElapsedTimer clock;
  clock.start();
  while (!self->probe().manager().isLoaded() && clock.elapsed() < 30'000) {
    QCoro::Task<> waiting = QCoro::sleepFor(std::chrono::milliseconds(20));
    co_await std::move(waiting);
  }
  QJsonObject answer = stateOf(*self);
  answer.insert(u"loaded"_s, self->probe().manager().isLoaded());
  co_return answer;
}

Answer more(SearchProbe* self, QString argument) {
  const auto json = HostProbe::argumentObject(argument);
  const SectionModelPtr section = json ? sectionAt(self->provider(), *json) : nullptr;
  if (!section) co_return HostProbe::badArgument();
  self->provider().clickMore(*section);
  co_return stateOf(*self);
}

Answer hardware(SearchProbe* self, QString argument) {
  const QJsonDocument document = QJsonDocument::fromJson(argument.toUtf8());
  if (!document.isArray()) co_return HostProbe::badArgument();
  QList<std::shared_ptr<WakeupDeviceItem>> devices;
  for (const QJsonValue& value : document.array()) {
    devices.append(std::make_shared<WakeupDeviceItem>(
        WakeupDeviceItem::fromJson(QCborValue::fromJsonValue(value.toObject()).toMap())));
  }
  self->hardware().devices = std::move(devices);
  co_return QJsonObject{{u"ok"_s, true}, {u"devices"_s, self->hardware().devices->size()}};
}

Answer searchAccount(SearchProbe* self, QString argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  self->hardware().account = json->value(u"name"_s).toString();
  const QString data = json->value(u"data"_s).toString();
  if (!data.isEmpty()) {
    PathRoots roots = VnPathProvider::roots();
    roots.appDataRoaming = data;
    VnPathProvider::init(std::move(roots));
  }
  co_return QJsonObject{{u"ok"_s, true}};
}

Answer history(SearchProbe* self, QString argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  const QString op = json->value(u"op"_s).toString();
  SearchProvider& provider = self->provider();
  if (op == u"save"_s) {
    QCoro::Task<> saving = provider.writeSearchToFile();
    co_await std::move(saving);
  } else if (op == u"load"_s) {
    QCoro::Task<QList<History>> loading = provider.readFromFile();
    co_await std::move(loading);
  } else if (op == u"remove"_s) {
    QCoro::Task<> removing = provider.deleteSearchListFile(json->value(u"position"_s).toInt(-1));
    co_await std::move(removing);
  } else {
    co_return HostProbe::badArgument();
  }
  const std::optional<QString> file = provider.getFilePath(self->hardware().account);
  co_return QJsonObject{{u"history"_s, historyOf(provider)},
                        {u"page"_s, toString(provider.pageType())},
                        {u"file"_s, file.value_or(QString())}};
}

Answer tabIndex(SearchProbe* self, QString) {
  try {
    QCoro::Task<int> reading = self->provider().readTabIndexFromFile();
    const int index = co_await std::move(reading);
    co_return QJsonObject{{u"index"_s, index}, {u"searchType"_s, toString(self->provider().searchType())}};
  } catch (const SearchTabFormatError& error) {
    co_return QJsonObject{{u"error"_s, QString::fromUtf8(error.what())}};
  }
}

// The spans of one shown row: text, kind, colour, size and position in the whole text.
Answer highlight(SearchProbe* self, QString argument) {
  const auto json = HostProbe::argumentObject(argument);
  const SectionModelPtr section = json ? sectionAt(self->provider(), *json) : nullptr;
  const int index = json ? json->value(u"row"_s).toInt(-1) : -1;
  if (!section || index < 0 || index >= section->shownHosts.size()) co_return HostProbe::badArgument();
  const SearchHostModelPtr row = section->shownHosts[index];
  TextHighlight::Options options;
  options.highlightStyle = json->value(u"hover"_s).toBool() ? row->honverLightTextStyle : row->ordinaryHlStyle;
  options.hitList = row->highlight;
  options.hit = row;
  options.keyword = row->searchText;
  QJsonArray spans;
  QString text;
  for (const HighlightSpan& span : TextHighlight::buildSpans(options, l10n())) {
    spans.append(QJsonObject{{u"text"_s, span.text},
                             {u"style"_s, kindName(span.kind)},
                             {u"color"_s, span.style.color ? span.style.color->name(QColor::HexArgb) : u"primary"_s},
                             {u"size"_s, span.style.fontSize.value_or(14)},
                             {u"position"_s, text.size()}});
    text += span.text;
  }
  co_return QJsonObject{{u"text"_s, text}, {u"spans"_s, spans}};
}

}  // namespace

void registerSearchCommands(SearchProbe& target) {
  SearchProbe* self = &target;
  const auto add = [self](const QString& name, Answer (*command)(SearchProbe*, QString)) {
    self->probe().add(name, [self, command](const QString& argument) { return command(self, argument); });
  };
  add(u"search"_s, search);
  add(u"settle"_s, settle);
  add(u"more"_s, more);
  add(u"hardware"_s, hardware);
  add(u"searchAccount"_s, searchAccount);
  add(u"history"_s, history);
  add(u"tabIndex"_s, tabIndex);
  add(u"highlight"_s, highlight);
}
