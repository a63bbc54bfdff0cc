// The github format as GitHub's tools read it: each workflow command is
// parsed back the way the runner does (the inverse of @actions/core's
// escaping), @actions/core must write the very same line from the values,
// and each value must give back the bytes the JSON report holds; the job
// summary is appended to the runner's file and its code spans, rendered by
// commonmark.js, hold the targets and pages.
//
//   node github_commands.js VESTREL_CHECK NPM_DIR
//
// NPM_DIR receives the pinned packages on the first run and is reused.
'use strict';

const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [check, npmDir] = process.argv.slice(2).map((p) => path.resolve(p));
const kPackages = ['@actions/core@1.11.1', 'commonmark@0.31.2'];

function requirePinned(name) {
  const dir = path.join(npmDir, 'node_modules', name);
  if (!fs.existsSync(dir)) {
    childProcess.execFileSync(
        'npm', ['install', '--no-audit', '--no-fund', '--prefix', npmDir, ...kPackages],
        {stdio: ['ignore', 'ignore', 'inherit']});
  }
  return require(dir);
}
const command = requirePinned('@actions/core/lib/command.js');
const commonmark = requirePinned('commonmark');

// A site of 16 broken targets: four hostile ones linked from two pages, so
// that they come first, and 12 plain ones; unused files with hostile names.
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vestrel-github-'));
const site = path.join(work, 'site');
const hostile = [
  'esc\x1b[31mred.html', 'pct%25:,::error::x.html', 'tick`back.html', 'back\\slash.html',
];
const plain = Array.from({length: 12}, (_, i) => `m${i}.html`);
const anchors = (links) => links.map((l) => `<a href="${l}">x</a>\n`).join('');
fs.mkdirSync(site);
fs.writeFileSync(path.join(site, 'index.html'),
                 '<html><body>\n' + anchors([...hostile, ...plain, 'a.html']) + '</body></html>\n');
fs.writeFileSync(path.join(site, 'a.html'), '<p>\n' + anchors(hostile) + '</p>\n');
for (const name of ['u\x1b]0;title\x07.gif', 'co:mma,%.gif', 'line\nend.gif']) {
  fs.writeFileSync(path.join(site, name), 'unused');
}
const summaryFile = path.join(work, 'step_summary');
fs.writeFileSync(summaryFile, 'earlier\n');

function run(format, env) {
  const result = childProcess.spawnSync(check, ['--format', format, 'site/index.html'],
                                        {cwd: work, env: {...process.env, ...env}});
  assert.strictEqual(result.status, 1, `${format}: ${result.stderr}`);
  return result.stdout;
}
const githubBytes = run('github', {GITHUB_STEP_SUMMARY: summaryFile});
const report = JSON.parse(run('json', {GITHUB_STEP_SUMMARY: ''}).toString('utf8'));

/// The bytes a value of the reports stands for: "\\" a backslash, "\xHH" a
/// byte, every other character its UTF-8.
function bytesOf(text) {
  const out = [];
  const utf8 = Buffer.from(text, 'utf8');
  for (let i = 0; i < utf8.length; ++i) {
    if (utf8[i] === 0x5c && utf8[i + 1] === 0x5c) {
      out.push(0x5c);
      ++i;
    } else if (utf8[i] === 0x5c && utf8[i + 1] === 0x78) {
      out.push(parseInt(utf8.subarray(i + 2, i + 4).toString(), 16));
      i += 3;
    } else {
      out.push(utf8[i]);
    }
  }
  return Buffer.from(out).toString('latin1');
}

// The runner's reading of "::name key=value,...::data".
function unescape(text, mappings) {
  for (const [escaped, raw] of mappings) text = text.split(escaped).join(raw);
  return text;
}
const kData = [['%0D', '\r'], ['%0A', '\n'], ['%25', '%']];
const kProperty = [['%0D', '\r'], ['%0A', '\n'], ['%3A', ':'], ['%2C', ','], ['%25', '%']];
function parse(line) {
  const end = line.indexOf('::', 2);
  const head = line.slice(2, end);
  const space = head.indexOf(' ');
  const name = space < 0 ? head : head.slice(0, space);
  const properties = {};
  if (space >= 0) {
    for (const pair of head.slice(space + 1).split(',')) {
      const eq = pair.indexOf('=');
      properties[pair.slice(0, eq)] = unescape(pair.slice(eq + 1), kProperty);
    }
  }
  return {name, properties, data: unescape(line.slice(end + 2), kData)};
}

/// The line @actions/core writes for a command.
function issued(name, properties, data) {
  const write = process.stdout.write;
  let out = '';
  process.stdout.write = (chunk) => {
    out += chunk;
    return true;
  };
  try {
    command.issueCommand(name, properties, data);
  } finally {
    process.stdout.write = write;
  }
  return out.replace(/\n$/, '');
}

// No control byte but the line ends reaches the log.
assert.ok(!/[\x00-\x08\x0b-\x1f\x7f]/.test(githubBytes.toString('latin1')), 'a raw control byte');
const text = githubBytes.toString('utf8');
const shown = (page) => path.relative(work, page.path);
const counts = {error: 0, warning: 0, notice: 0};
let moreFindings = null;
for (const line of text.split('\n').filter((l) => l.startsWith('::'))) {
  const cmd = parse(line);
  assert.strictEqual(issued(cmd.name, cmd.properties, cmd.data), line, 'as @actions/core');
  counts[cmd.name] += 1;
  const {file, title} = cmd.properties;
  if (title === 'Broken link') {
    const link = report.brokenLinks.find(
        (l) => bytesOf(shown(l.page)) === bytesOf(file) && String(l.line) === cmd.properties.line);
    assert.ok(link, `no broken link at ${file}:${cmd.properties.line}`);
    assert.ok(bytesOf(cmd.data).includes(`'${bytesOf(link.link)}'`), cmd.data);
    assert.ok(bytesOf(cmd.data).includes(bytesOf(link.target.relative)), cmd.data);
  } else if (title === 'Unused file') {
    assert.ok(report.unusedFiles.some((f) => bytesOf(shown(f)) === bytesOf(file)), file);
  } else if (title === 'More findings') {
    moreFindings = cmd.data;
  }
}
assert.deepStrictEqual(counts, {error: 10, warning: 0, notice: 4});
assert.strictEqual(report.brokenLinks.length, 20);
// Two pages link each hostile target: theirs are the first four errors.
const errors = text.split('\n').filter((l) => l.startsWith('::error '));
for (const [i, name] of hostile.entries()) {
  const link = report.brokenLinks.find((l) => bytesOf(l.link) === name);
  assert.ok(bytesOf(parse(errors[i]).data).includes(name), `${i}: ${errors[i]}`);
  assert.ok(parse(errors[i]).data.endsWith(' (and 1 more link to it)'), errors[i]);
  assert.ok(link);
}
assert.strictEqual(moreFindings,
                   'GitHub shows 10 annotations of each level per step: 10 more errors are in ' +
                       'the job summary');

// The summary: appended after what the step wrote, every target and page in
// a code span that renders to its value.
const summary = fs.readFileSync(summaryFile, 'utf8');
assert.ok(summary.startsWith('earlier\n\n## vestrel-check '), summary.slice(0, 100));
const spans = new Set();
const walker = new commonmark.Parser().parse(summary).walker();
for (let event; (event = walker.next());) {
  if (event.entering && event.node.type === 'code') spans.add(bytesOf(event.node.literal));
}
for (const link of report.brokenLinks) {
  assert.ok(spans.has(bytesOf(link.target.relative)), link.target.relative);
  assert.ok(spans.has(bytesOf(shown(link.page))), shown(link.page));
}
for (const file of report.unusedFiles) assert.ok(spans.has(bytesOf(file.relative)), file.relative);

fs.rmSync(work, {recursive: true});
console.log('github commands: %d annotations and the job summary read back', errors.length + 4);
