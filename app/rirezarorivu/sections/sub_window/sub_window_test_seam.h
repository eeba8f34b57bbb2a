#pragma once

// End-to-end tests drive a sub-window engine from outside through two window messages of its own,
// registered only when VN_WINDOW_TEST_SEAM is "1" (the window hub's test seam):
// - "testSeamLog" {level, message, trace}: logs the message through this engine's facade;
// - "testSeamPreferences" {op: "get"|"set"|"delete"|"getAndSetIfEmpty", key, value, default}:
//   runs the preference call of this engine and answers its result;
// - "testSeamThemeProbe": paints the page and main-text roles offscreen as a kit widget under the
//   window's theme holder does and answers {mode, page, text} (colours as 0xAARRGGBB integers);
// - "testSeamTexts" {}: every label and button text its shown windows show, [{text, x, y, w, h}];
// - "testSeamGrab" {}: the picture of each shown window as it is painted, [PNG bytes], in the
//   order "testSeamTexts" walks them (positions of both are in the same window pixels);
// - "testSeamUiEvents" {target, answers}: a UI-event listener that answers that target's events
//   with the scripted answers in turn (a value, {"error": text}, or "never" for no answer), so
//   the tool server's command road runs before the session views' own listeners exist.
class SubWindowTestSeam final {
 public:
  SubWindowTestSeam() = delete;

  // Nothing happens unless the seam is switched on.
  static void registerIfEnabled();
};
