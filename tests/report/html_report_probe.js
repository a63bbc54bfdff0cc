// Drives the HTML report of the sample site as a reader would: types into
// its filter, switches the view of broken links, folds sections and groups.
// Returns the problems found (run by html_in_browser.py through
// scripts/report-in-browser.py).
var problems = [];
function check(ok, what) {
  if (!ok) problems.push(what);
}
var box = document.getElementById('filter');
function type(text) {
  box.value = text;
  box.dispatchEvent(new Event('input'));
}
function shown(el) {
  return el.checkVisibility();
}
function all(root, selector) {
  return Array.from(root.querySelectorAll(selector));
}
function sectionCount(section) {
  return section.querySelector(':scope > summary [data-count]').textContent;
}
function summaryCount(section) {
  return document.querySelector('#summary [data-count="' + section.id + '"]').textContent;
}
// What the filter must keep, worked out here: the rows whose group's name or
// own text contains the query.
function matching(view, query) {
  var n = 0;
  all(view, 'details.group').forEach(function (group) {
    var name = group.querySelector('summary code').textContent;
    all(group, 'tr.finding').forEach(function (row) {
      if ((name + '\n' + row.textContent).toLowerCase().indexOf(query.toLowerCase()) >= 0) ++n;
    });
  });
  return n;
}

var section = document.getElementById('broken-links');
var byPage = section.querySelector('.by-page');
var byTarget = section.querySelector('.by-target');
var total = all(byPage, 'tr.finding').length;
check(total > 2, 'the sample has ' + total + ' broken links');
check(shown(byPage) && !shown(byTarget), 'the report opens on another view than by page');

// A page name keeps that page's rows, and the counts follow.
var page = 'sjis/index.html';
var group = all(byPage, 'details.group').find(function (g) {
  return g.querySelector('summary code').textContent === page;
});
check(group, 'no group of ' + page);
var own = all(group, 'tr.finding');
type(page);
var kept = all(byPage, 'tr.finding').filter(shown).length;
check(own.every(shown), 'typing the page name ' + page + ' hid its own rows');
check(kept === matching(byPage, page) && kept < total,
      'typing ' + page + ' kept ' + kept + ' rows of ' + total + ', not ' + matching(byPage, page));
check(sectionCount(section) === kept + ' of ' + total, 'section count ' + sectionCount(section));
check(summaryCount(section) === kept + ' of ' + total, 'summary count ' + summaryCount(section));
check(group.querySelector('summary .count').textContent === own.length + ' of ' + own.length,
      'group count ' + group.querySelector('summary .count').textContent);
all(byPage, 'details.group').forEach(function (g) {
  if (all(g, 'tr.finding').filter(shown).length === 0)
    check(!shown(g), 'a group with no row left is shown: ' + g.querySelector('code').textContent);
});

// The view by target: the same rows, grouped by what they point at.
document.getElementById('view-target').click();
check(!shown(byPage) && shown(byTarget), 'the target view did not replace the page view');
var keptByTarget = all(byTarget, 'tr.finding').filter(shown);
check(keptByTarget.length === kept, 'the target view keeps ' + keptByTarget.length + ' rows');
check(keptByTarget.filter(function (row) {
  return row.querySelector('code').textContent === page;
}).length === own.length, 'the target view lost rows of ' + page);
check(sectionCount(section) === kept + ' of ' + total, 'target view count ' + sectionCount(section));
var targetGroup = byTarget.querySelector('details.group');
var target = targetGroup.querySelector('summary code').textContent;
type(target);
check(all(targetGroup, 'tr.finding').every(shown), 'typing the target ' + target + ' hid its rows');
check(all(byTarget, 'tr.finding').filter(shown).length === matching(byTarget, target),
      'typing the target ' + target + ' kept other rows than those naming it');
document.getElementById('view-page').click();
check(all(byPage, 'tr.finding').filter(shown).length === matching(byPage, target),
      'the page view was not brought up to date with the filter');

// Nothing matches: every row, group and count goes to nothing; then back.
type('no such text in any row');
check(all(document, 'tr.finding').filter(shown).length === 0, 'rows stay for a query nothing has');
check(sectionCount(section) === '0 of ' + total, 'empty filter count ' + sectionCount(section));
type('');
check(all(byPage, 'tr.finding').every(shown), 'clearing the filter left rows hidden');
check(sectionCount(section) === String(total), 'cleared count ' + sectionCount(section));
check(summaryCount(section) === String(total), 'cleared summary count ' + summaryCount(section));

// Folding: a group folds its own rows only, a section all of its own.
var other = all(byPage, 'details.group').find(function (g) { return g !== group; });
group.open = false;
check(!shown(own[0]) && shown(other.querySelector('tr.finding')), 'folding a group');
group.open = true;
check(shown(own[0]), 'unfolding a group');
section.open = false;
check(all(section, 'tr.finding').filter(shown).length === 0, 'folding a section left rows shown');
check(shown(document.getElementById('file-urls').querySelector('tr.finding')),
      'folding a section hid another');
section.open = true;
check(own.every(shown), 'unfolding a section');

// Every page and target links to its file.
all(document, 'details.group > summary code, td code').forEach(function (code) {
  var link = code.parentElement;
  if (link.tagName !== 'A') return;
  var url = new URL(link.href);
  check(url.protocol === 'file:' &&
        decodeURIComponent(url.pathname).endsWith('/' + code.textContent),
        code.textContent + ' links to ' + link.href);
});
check(all(document, 'details.group > summary > a[href^="file:///"]').length ===
      all(document, 'details.group').length, 'a group name without its link');
return problems;
