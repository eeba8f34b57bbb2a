#pragma once

// The client pages' captcha view ("/appclient.html#/aliyunCaptcha?theme=&scene="), as a test page
// of ours in place of the outside captcha service: while the fragment names it, the page shows
// only a 360 by 38 slider ("captchaSlider"). Dragging or clicking it to the end passes the check:
// the page posts {"event":"AliyunCaptchaSuccess","data":"{\"val\":\"vn-captcha-pass-<n>\",
// \"sceneId\":<scene>}"} on "WebChannel" (n counts the passes of this page) and reports
// "captchaPassed" {"param"} to the call log; "captchaFail" (the control's eval action:
// vnCaptchaFail()) posts "AliyunCaptchaFail". The interface object the app puts into the page
// is reported as "captchaBridge" {"testInterface","testJsInterface"} (booleans) once it is there.
inline constexpr char kCaptchaPageScript[] = R"JS(
<script>
(function () {
  if ((location.hash || '').indexOf('#/aliyunCaptcha') !== 0) return;
  var at = location.hash.indexOf('?');
  var query = new URLSearchParams(at < 0 ? '' : location.hash.slice(at + 1));
  var dark = query.get('theme') === 'dark';
  var scene = query.get('scene') || '';
  var passes = 0;
  function beacon(event, data) {
    navigator.sendBeacon('/webtest/report', JSON.stringify({ page: 'appclient', event: event, data: data, origin: location.origin }));
  }
  document.querySelector('main').style.display = 'none';
  document.body.style.background = dark ? '#232324' : '#f2f3f5';
  var track = document.createElement('div');
  track.id = 'captchaSlider';
  track.style.cssText = 'position:fixed;left:0;top:0;width:360px;height:38px;box-sizing:border-box;border-radius:4px;' +
    'border:1px solid ' + (dark ? '#4e5969' : '#c9cdd4') + ';background:' + (dark ? '#2a2a2b' : '#ffffff') + ';' +
    'font:13px sans-serif;color:' + (dark ? '#c9cdd4' : '#4e5969') + ';line-height:36px;text-align:center;user-select:none';
  var knob = document.createElement('div');
  knob.id = 'captchaKnob';
  knob.style.cssText = 'position:absolute;left:0;top:0;width:44px;height:36px;border-radius:3px;background:#3773f5;cursor:pointer';
  var label = document.createElement('span');
  label.textContent = 'Slide to verify';
  track.appendChild(label);
  track.appendChild(knob);
  document.body.appendChild(track);
  function pass() {
    passes += 1;
    var param = 'vn-captcha-pass-' + passes;
    knob.style.left = '316px';
    label.textContent = 'Verified';
    window.WebChannel.postMessage(JSON.stringify({ event: 'AliyunCaptchaSuccess', data: JSON.stringify({ val: param, sceneId: scene }) }));
    beacon('captchaPassed', { param: param });
  }
  window.vnCaptchaFail = function () {
    knob.style.left = '0px';
    label.textContent = 'Slide to verify';
    window.WebChannel.postMessage(JSON.stringify({ event: 'AliyunCaptchaFail' }));
  };
  var from = null;
  track.addEventListener('mousedown', function (e) { from = e.clientX; });
  track.addEventListener('mouseup', function (e) { if (from !== null) pass(); from = null; });
  var told = false;
  setInterval(function () {
    if (told || !window.testInterface) return;
    told = true;
    beacon('captchaBridge', { testInterface: !!window.testInterface, testJsInterface: window.testJsInterface === window.testInterface });
  }, 100);
})();
</script>
)JS";
