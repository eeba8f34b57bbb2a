#include "webview_scripts.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonValue>

using namespace Qt::Literals::StringLiterals;

namespace {

QString jsText(const QString& text) {
  return QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

}  // namespace

namespace WebviewScripts {

QString xhrInterceptor(const QString& tag, const QString& skipHost) {
  return uR"JS((function () {
  if (window.__vnXhrInterceptor) return;
  window.__vnXhrInterceptor = true;
  var TAG = )JS"_s + jsText(tag) + uR"JS(, SKIP = )JS"_s + jsText(skipHost) + uR"JS(;
  function post(event, data) {
    try { if (window.WebChannel) window.WebChannel.postMessage(JSON.stringify({ event: event, data: data })); } catch (e) {}
  }
  function skipped(url) {
    if (!SKIP) return false;
    try { return new URL(url, location.href).host === SKIP; } catch (e) { return false; }
  }
  function headersOf(xhr) {
    var map = {};
    (xhr.getAllResponseHeaders() || '').trim().split(/[\r\n]+/).forEach(function (line) {
      var at = line.indexOf(':');
      if (at > 0) map[line.slice(0, at).trim().toLowerCase()] = line.slice(at + 1).trim();
    });
    return map;
  }
  function errorOf(text) {
    try {
      var j = JSON.parse(text);
      var d = j && j.data;
      return (j && (j.error || j.message)) || (d && (d.error || d.message)) || '';
    } catch (e) { return ''; }
  }
  var open = XMLHttpRequest.prototype.open, send = XMLHttpRequest.prototype.send;
  XMLHttpRequest.prototype.open = function (method, url) {
    this.__vnMethod = String(method).toUpperCase();
    this.__vnUrl = String(url);
    return open.apply(this, arguments);
  };
  XMLHttpRequest.prototype.send = function () {
    var xhr = this, method = xhr.__vnMethod, url = xhr.__vnUrl;
    if (!skipped(url)) {
      post('web_http_request', { method: method, url: url });
      xhr.addEventListener('loadend', function () {
        var error = '';
        try { error = errorOf(xhr.responseType === '' || xhr.responseType === 'text' ? xhr.responseText : ''); } catch (e) {}
        var message = '[xhrInterceptor][' + TAG + '][http_response]: ' + method + ' ' + url + ', statusCode: ' + xhr.status;
        if (error) message += ', error:' + error;
        post('writeLog', { level: xhr.status >= 300 ? 'error' : 'info', message: message });
        post('web_http_response', { method: method, url: url, status: xhr.status, headers: headersOf(xhr) });
      });
    }
    return send.apply(this, arguments);
  };
})();
)JS"_s;
}

QString contextMenuBlocker() {
  // Run again on the same document (after a load and by a timer), it adds its listener once.
  return uR"JS((function () {
  if (window.__vnContextMenuBlocker) return;
  window.__vnContextMenuBlocker = true;
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); }, true);
})();
)JS"_s;
}

QString zoomBlocker() {
  return uR"JS((function () {
  if (window.__vnZoomBlocker) return;
  window.__vnZoomBlocker = true;
  window.addEventListener('wheel', function (e) {
    if ((e.wheelDelta && e.ctrlKey) || e.detail) e.preventDefault();
  }, { passive: false, capture: true });
  window.addEventListener('keydown', function (e) {
    var codes = [61, 107, 173, 109, 187, 189];
    if ((e.ctrlKey || e.metaKey) && codes.indexOf(e.which || e.keyCode) >= 0) e.preventDefault();
  }, true);
})();
)JS"_s;
}

QString blankLinkOpener() {
  // Run again on the same page, it swaps its one click listener for itself (the handler is kept
  // in window.uikitClickFn), so a click still posts once.
  return uR"JS((function () {
  function bridge() {
    return window.messageHandlers && window.messageHandlers['WebChannel'];
  }
  function post(event, data) {
    var b = bridge();
    if (b) b.postMessage(JSON.stringify({ event: event, data: data }));
  }
  if (!window.uikitClickFn) {
    window.uikitClickFn = function (e) {
      var node = e.target;
      while (node && !(node.tagName && node.tagName.toUpperCase() === 'A')) node = node.parentNode;
      if (!node || node.nodeType !== 1 || !node.getAttribute) return;
      var href = node.getAttribute('href') || '';
      if (node.getAttribute('target') !== '_blank') return;
      var schemes = ['http', 'vornic://', 'vncc://', 'vnrc://'];
      var qualifies = false;
      for (var i = 0; i < schemes.length; ++i) if (href.indexOf(schemes[i]) >= 0) qualifies = true;
      if (!qualifies) return;
      e.preventDefault();
      post('vnrc_framework_openBlankUrl', { url: href });
      node.setAttribute('is-bind-event', 'true');
    };
  }
  if (document.body) {
    document.body.removeEventListener('click', window.uikitClickFn, true);
    document.body.addEventListener('click', window.uikitClickFn, true);
  }
  if (!window.__vnOriginalOpen) window.__vnOriginalOpen = window.open;
  var original = window.__vnOriginalOpen;
  window.open = function (url, target) {
    try {
      if (url !== undefined && target !== '_self') {
        var absolute = new URL(String(url), location.href).href;
        if (bridge()) {
          post('openUrl', { url: absolute });
          return null;
        }
      }
    } catch (e) {}
    return original.apply(window, arguments);
  };
})();
)JS"_s;
}

QString callPageFunction(const QString& function, const QString& event, const QString& json) {
  return function + u"(\""_s + event + u"\","_s + json + u")"_s;
}

}  // namespace WebviewScripts
