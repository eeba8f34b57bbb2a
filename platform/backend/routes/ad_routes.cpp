// The ad materials of the screen positions, GET "/materials/<position>" ({"campaigns":[...]} for
// the asking user, or the signed-out set), and the user's frequency configuration, GET
// "/advertisement/frequency". Both come from the seed's "ads" section; the control commands
// "ads.set" (a position's campaigns, a status or a raw body) and "ads.frequency" change them until
// the next reset. The media addresses of the seed, "/ad-media/<position>-<w>x<h>.png", are pictures
// of that size with the key and the size written on them, drawn at start (others on first ask).
// "/baidu-adv.html" is an outside ad network's page (a page of the web test kit, page
// "baidu-adv"): it reports its "params" {"names","values"} (a token only as present or not) and
// shows its "ylhPlacementId"; its button "openAd" posts "openUrl" for "/ad-track/0?from=outside-ad"
// on its own host. With "?probe=token" it posts "getClientToken" and 2 s later reports "token"
// {"received"}: whether the app answered it.
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMutex>
#include <QtCore/QUrlQuery>

#include <memory>
#include <optional>

#include "ad_media_picture.h"
#include "standin_routes.h"
#include "standin_seed.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

StandinAnswer webTestPage(const QString& page, const QString& body);

namespace {

const char kOutsideAdBody[] = R"HTML(
<p id="placement"></p><button id="openAd">Open the ad</button>
<script>
(function () {
  var query = new URLSearchParams(location.search), names = [], values = {};
  query.forEach(function (v, k) { names.push(k); if (k !== 'token') values[k] = v; });
  if (query.has('token')) values.token = true;
  function beacon(event, data) {
    navigator.sendBeacon('/webtest/report', JSON.stringify({ page: 'baidu-adv', event: event, data: data, origin: location.origin }));
  }
  beacon('params', { names: names, values: values });
  document.getElementById('placement').textContent = 'Outside ad, placement ' + (query.get('ylhPlacementId') || '(none)');
  if (values.theme === 'dark') { document.body.style.background = '#2a2a2b'; document.body.style.color = '#fff'; }
  function post(name, data) {
    if (window.WebChannel) window.WebChannel.postMessage(JSON.stringify({ event: name, data: data }));
  }
  document.getElementById('openAd').onclick = function () {
    post('openUrl', { url: location.origin + '/ad-track/0?from=outside-ad' });
  };
  if (query.get('probe') === 'token') {
    window.addEventListener('load', function () {
      var answered = false, client = window.PX && window.PX.Client;
      if (client) {
        var before = client.triggerEvent;
        client.triggerEvent = function (event, data) { if (event === 'getClientToken') answered = true; before(event, data); };
      }
      post('getClientToken', {});
      setTimeout(function () { beacon('token', { received: answered }); }, 2000);
    });
  }
})();
</script>
)HTML";

// What a position answers instead of its seeded campaigns.
struct AdOverride {
  std::optional<QJsonArray> campaigns;
  std::optional<int> status;
  std::optional<QByteArray> raw;
};

struct AdState {
  QMutex mutex;
  QJsonObject seeded;  // the seed's "ads" section
  QHash<QString, AdOverride> overrides;
  std::optional<QJsonObject> frequency;
  QHash<QString, QByteArray> pictures;  // by file name
};

// Every picture the seed's campaigns name.
void drawSeededPictures(AdState& state) {
  const QJsonObject positions = state.seeded.value(u"positions"_s).toObject();
  for (const QJsonValue& sets : positions) {
    QList<QJsonValue> lists{sets.toObject().value(u"signed_out"_s)};
    for (const QJsonValue& own : sets.toObject().value(u"users"_s).toObject()) lists.append(own);
    for (const QJsonValue& list : lists) {
      for (const QJsonValue& campaign : list.toArray()) {
        for (const QJsonValue& ad : campaign.toObject().value(u"advertisements"_s).toArray()) {
          for (const QJsonValue& media : ad.toObject().value(u"medias"_s).toArray()) {
            const QString url = media.toObject().value(u"media_url"_s).toString();
            if (!url.startsWith(u"/ad-media/"_s)) continue;
            const QString file = url.section(u'/', 2);
            if (state.pictures.contains(file)) continue;
            if (const std::optional<AdPictureName> name = parseAdPictureName(file))
              state.pictures.insert(file, drawAdPicture(*name));
          }
        }
      }
    }
  }
}

// Media and track addresses of the seed are paths of this host; the client gets them absolute.
QJsonArray withAbsoluteMedia(QJsonArray campaigns, const QString& host) {
  for (qsizetype c = 0; c < campaigns.size(); ++c) {
    QJsonObject campaign = campaigns.at(c).toObject();
    QJsonArray ads = campaign.value(u"advertisements"_s).toArray();
    for (qsizetype a = 0; a < ads.size(); ++a) {
      QJsonObject ad = ads.at(a).toObject();
      QJsonArray medias = ad.value(u"medias"_s).toArray();
      for (qsizetype m = 0; m < medias.size(); ++m) {
        QJsonObject media = medias.at(m).toObject();
        const QString url = media.value(u"media_url"_s).toString();
        if (url.startsWith(u'/')) media.insert(u"media_url"_s, QString(u"https://"_s + host + url));
        medias.replace(m, media);
      }
      ad.insert(u"medias"_s, medias);
      const QString track = ad.value(u"track_url"_s).toString();
      if (track.startsWith(u'/')) ad.insert(u"track_url"_s, QString(u"https://"_s + host + track));
      ads.replace(a, ad);
    }
    campaign.insert(u"advertisements"_s, ads);
    campaigns.replace(c, campaign);
  }
  return campaigns;
}

QJsonArray seededCampaigns(const QJsonObject& seeded, const QString& position, const QString& userId) {
  const QJsonObject sets = seeded.value(u"positions"_s).toObject().value(position).toObject();
  if (!userId.isEmpty()) {
    const QJsonValue own = sets.value(u"users"_s).toObject().value(userId);
    if (own.isArray()) return own.toArray();
  }
  return sets.value(u"signed_out"_s).toArray();
}

QJsonObject adsCommand(AdState& state, const QJsonObject& request) {
  const QString position = request.value(u"position"_s).toString();
  if (position.isEmpty()) return {{u"ok"_s, false}, {u"error"_s, u"ads.set needs a position"_s}};
  AdOverride change;
  if (request.value(u"campaigns"_s).isArray()) change.campaigns = request.value(u"campaigns"_s).toArray();
  if (request.value(u"status"_s).isDouble()) change.status = request.value(u"status"_s).toInt();
  if (request.value(u"raw"_s).isString()) change.raw = request.value(u"raw"_s).toString().toUtf8();
  if (!change.campaigns && !change.status && !change.raw)
    return {{u"ok"_s, false}, {u"error"_s, u"ads.set needs campaigns, status or raw"_s}};
  QMutexLocker lock(&state.mutex);
  state.overrides.insert(position, change);
  return {{u"ok"_s, true}};
}

}  // namespace

void registerAdRoutes(StandinRoutes& routes, const std::shared_ptr<const StandinSeed>& seed) {
  auto state = std::make_shared<AdState>();
  if (seed) state->seeded = seed->ads();
  drawSeededPictures(*state);
  routes.addCommand(u"ads.set"_s, [state](const QJsonObject& request, const QHash<QString, quint16>&) {
    return adsCommand(*state, request);
  });
  routes.addCommand(u"ads.frequency"_s, [state](const QJsonObject& request, const QHash<QString, quint16>&) {
    if (!request.value(u"frequency"_s).isObject())
      return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"ads.frequency needs a frequency object"_s}};
    QMutexLocker lock(&state->mutex);
    state->frequency = request.value(u"frequency"_s).toObject();
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addResetHook([state] {
    QMutexLocker lock(&state->mutex);
    state->overrides.clear();
    state->frequency.reset();
  });
  routes.add(u"GET"_s, u"/materials/*"_s, [state](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    const QString position = call.request.path.section(u'/', 2, 2);
    if (position.isEmpty()) return std::nullopt;
    call.log.append({{u"route"_s, u"materials"_s}, {u"position"_s, position}, {u"query"_s, call.request.query}});
    const QString userId = QUrlQuery(call.request.query).queryItemValue(u"userid"_s, QUrl::FullyDecoded);
    QMutexLocker lock(&state->mutex);
    const auto change = state->overrides.constFind(position);
    if (change != state->overrides.cend()) {
      if (change->raw) {
        StandinAnswer answer;
        answer.status = change->status.value_or(200);
        answer.headers.append({u"Content-Type"_s, u"application/json"_s});
        answer.body = *change->raw;
        return answer;
      }
      if (change->status && *change->status != 200) return jsonAnswer(*change->status, QJsonObject{{u"message"_s, u"scripted"_s}});
      if (change->campaigns) return jsonAnswer(200, QJsonObject{{u"campaigns"_s, *change->campaigns}});
    }
    const QJsonArray campaigns = seededCampaigns(state->seeded, position, userId);
    return jsonAnswer(200, QJsonObject{{u"campaigns"_s, withAbsoluteMedia(campaigns, call.request.header(u"host"_s))}});
  });
  routes.add(u"GET"_s, u"/ad-media/*"_s, [state](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    const QString file = call.request.path.section(u'/', 2);
    call.log.append({{u"route"_s, u"ad-media"_s}, {u"file"_s, file}});
    QByteArray picture;
    {
      QMutexLocker lock(&state->mutex);
      picture = state->pictures.value(file);
    }
    // A name the seed does not hold (a scripted campaign's) is drawn for this answer only.
    if (picture.isEmpty()) {
      const std::optional<AdPictureName> name = parseAdPictureName(file);
      if (!name) return jsonAnswer(404, QJsonObject{{u"message"_s, u"no such picture"_s}});
      picture = drawAdPicture(*name);
    }
    StandinAnswer answer;
    answer.status = 200;
    answer.headers.append({u"Content-Type"_s, u"image/png"_s});
    answer.body = picture;
    return answer;
  });
  // A click's track link: logged with its query (the click parameters), answered with a page.
  routes.add(u"GET"_s, u"/ad-track/*"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    call.log.append({{u"route"_s, u"ad-track"_s},
                     {u"id"_s, call.request.path.section(u'/', 2)},
                     {u"query"_s, call.request.query}});
    StandinAnswer answer;
    answer.status = 200;
    answer.headers.append({u"Content-Type"_s, u"text/html; charset=utf-8"_s});
    answer.body = "<!doctype html><title>Ad</title><p>Ad landing page</p>";
    return answer;
  });
  routes.add(u"GET"_s, u"/baidu-adv.html"_s, [](const StandinRouteCall&) -> std::optional<StandinAnswer> {
    return webTestPage(u"baidu-adv"_s, QString::fromLatin1(kOutsideAdBody));
  });
  routes.add(u"GET"_s, u"/advertisement/frequency"_s, [state](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    call.log.append({{u"route"_s, u"advertisement/frequency"_s}});
    QMutexLocker lock(&state->mutex);
    return jsonAnswer(200, state->frequency.value_or(state->seeded.value(u"frequency"_s).toObject()));
  });
}

}  // namespace vn::backend
