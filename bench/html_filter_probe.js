// Times keystrokes in the HTML report's filter (run by bench/html_filter.sh
// through scripts/report-in-browser.py): a page name typed a character at a
// time and taken back, in the view by page, then in the view by target. Each
// keystroke is timed from its input event to the end of the style and
// layout it causes (forced here; painting is not counted).
var box = document.getElementById('filter');
var ready = performance.now();
var groups = document.querySelectorAll('#broken-links .by-page details.group');
var page = groups[Math.floor(groups.length / 2)].querySelector('summary code').textContent;
var times = [];
function key(text) {
  var start = performance.now();
  box.value = text;
  box.dispatchEvent(new Event('input'));
  document.body.getBoundingClientRect();
  void document.body.offsetHeight;
  times.push(performance.now() - start);
}
function typeAndTakeBack() {
  for (var i = 1; i <= page.length; ++i) key(page.slice(0, i));
  for (var j = page.length - 1; j >= 0; --j) key(page.slice(0, j));
}
typeAndTakeBack();
var start = performance.now();
document.getElementById('view-target').click();
document.body.getBoundingClientRect();
var toggle = performance.now() - start;
typeAndTakeBack();
times.sort(function (a, b) { return a - b; });
return {
  rows: document.querySelectorAll('#broken-links .by-page tr.finding').length,
  typed: page,
  keystrokes: times.length,
  median_ms: times[Math.floor(times.length / 2)],
  max_ms: times[times.length - 1],
  toggle_ms: toggle,
  loaded_ms: ready
};
