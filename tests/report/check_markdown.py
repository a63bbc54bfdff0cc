#!/usr/bin/env python3
"""Renders vestrel-check's Markdown report with cmark-gfm (GitHub's CommonMark
with its table extension) and reads it back: every cell, heading and list
item of a value must equal the JSON report's value of the same finding, the
report must name no directory of this machine, and values must bring no
markup of their own. Then the budget: a generated site with thousands of
findings stays within --max-bytes and ends with the line saying what was cut,
and every finding it shows is one of the JSON report's.

usage: check_markdown.py VESTREL_CHECK CMARK_GFM
"""
import collections
import html.parser
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

from check_reports import hostile_site

# The elements the report itself writes; a value that brought one of its own
# (raw HTML, emphasis, a link) would add another.
ALLOWED = {"h2", "h3", "h4", "p", "table", "thead", "tbody", "tr", "th", "td", "code", "strong",
           "ul", "li", "details", "summary", "blockquote"}


class Blocks(html.parser.HTMLParser):
    """The rendered report as its headings, tables and list items."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.blocks = []  # ("h3"|"h4"|"li"|"p", text, codes) or ("table", header, rows)
        self.tags = collections.Counter()
        self.stack = []
        self.text = None
        self.codes = None
        self.row = None
        self.table = None

    def handle_starttag(self, tag, attrs):
        self.tags[tag] += 1
        self.stack.append(tag)
        if tag in ("h2", "h3", "h4", "li", "p", "td", "th"):
            self.text, self.codes = "", []
        elif tag == "code":
            self.codes.append("")
        elif tag == "table":
            self.table = []
        elif tag == "tr":
            self.row = []

    def handle_endtag(self, tag):
        while self.stack and self.stack.pop() != tag:
            pass
        if tag in ("td", "th"):
            self.row.append(self.text)
        elif tag == "tr":
            self.table.append(self.row)
        elif tag == "table":
            self.blocks.append(("table", self.table[0], self.table[1:]))
        elif tag in ("h3", "h4", "li", "p"):
            self.blocks.append((tag, self.text, self.codes))

    def handle_data(self, data):
        if self.text is not None:
            self.text += data
        if "code" in self.stack:
            self.codes[-1] += data


def shown(value):
    """A JSON value as the Markdown report shows it: C0 controls, DEL and
    U+FFFE/U+FFFF written \\xHH."""
    out = []
    for ch in value:
        if ord(ch) < 0x20 or ord(ch) == 0x7F or ord(ch) in (0xFFFE, 0xFFFF):
            out.extend("\\x%02X" % b for b in ch.encode())
        else:
            out.append(ch)
    return "".join(out)


def run(check, args, cwd):
    result = subprocess.run([check, *args], capture_output=True, cwd=cwd)
    if result.returncode not in (0, 1):
        sys.exit(f"{args}: exit {result.returncode}: {result.stderr.decode(errors='replace')}")
    return result.stdout.decode("utf-8")


def render(cmark, markdown):
    return subprocess.run([cmark, "-e", "table", "--unsafe"], input=markdown.encode(),
                          capture_output=True, check=True).stdout.decode("utf-8")


def sections(blocks):
    """The findings of each section, read back: {heading: [tuple, ...]}."""
    found = collections.defaultdict(list)
    section = target = None
    for block in blocks:
        if block[0] == "h3":
            section, target = re.sub(r" \(\d+\)$", "", block[1]), None
        elif block[0] == "h4":
            target = block[2][0]
        elif block[0] == "li" and section:
            found[section].append((block[2][0],))
        elif block[0] == "table" and section:
            for row in block[2]:
                found[section].append(tuple(row) + ((target,) if target is not None else ()))
    return found


def expected(report):
    """The same findings from the JSON report."""
    def link(item, target):
        values = (item["page"]["relative"], f"{item['line']}:{item['column']}", item["link"])
        return tuple(map(shown, values + ((item["target"]["relative"],) if target else ())))

    def external(item, verdict):
        values = (item["page"]["relative"], f"{item['line']}:{item['column']}", item["url"])
        if verdict:
            confirmed = item["confirmed"]
            values += ("confirmed" if confirmed else "unconfirmed", item.get("reason", ""))
        return tuple(map(shown, values))

    found = {
        "Broken links": [link(i, True) for i in report["brokenLinks"]],
        "Links written as local file URLs": [link(i, False) for i in report["fileUrlWarnings"]],
        "Missing fragments": [link(i, False) for i in report.get("missingFragments", [])],
        "Broken links in orphan pages": [link(i, True) for i in report.get("orphanBrokenLinks",
                                                                           [])],
        "Unused files": [(shown(i["relative"]),) for i in report.get("unusedFiles", [])],
        "Unused directories": [(shown(i["relative"]),) for i in
                               report.get("unusedDirectories", [])],
        "External links": [external(i, False) for i in report.get("externalLinks", [])],
        "Could not be read": [(shown(i["path"]["relative"]), shown(i["reason"]))
                              for i in report.get("unreadable", [])],
    }
    return {name: rows for name, rows in found.items() if rows}


def check_site(check, cmark, cwd, args, name, max_bytes=None):
    """Problems of one site's Markdown report."""
    problems = []
    budget = ["--max-bytes", str(max_bytes or 0)]
    markdown = run(check, ["--format", "markdown", *budget, *args], cwd)
    report = json.loads(run(check, ["--format", "json", *args], cwd))
    if cwd in markdown or os.path.realpath(cwd) in markdown:
        problems.append(f"{name}: the report names the directory {cwd}")
    parsed = Blocks()
    parsed.feed(render(cmark, markdown))
    if set(parsed.tags) - ALLOWED:
        problems.append(f"{name}: markup of a value: {set(parsed.tags) - ALLOWED}")
    got, want = sections(parsed.blocks), expected(report)
    cut = markdown.rstrip("\n").rsplit("\n", 1)[-1]
    if max_bytes is None or len(markdown.encode()) <= max_bytes and not cut.startswith("**Not"):
        for section in want:
            if sorted(got.get(section, [])) != sorted(want[section]):
                missing = set(want[section]) - set(got.get(section, []))
                extra = set(got.get(section, [])) - set(want[section])
                problems.append(f"{name}: {section}: missing {list(missing)[:3]}, "
                                f"not in the JSON report {list(extra)[:3]}")
        return problems, markdown
    if len(markdown.encode()) > max_bytes:
        problems.append(f"{name}: {len(markdown.encode())} bytes, over {max_bytes}")
    if not cut.startswith(f"**Not shown**, to stay within `--max-bytes {max_bytes}`:"):
        problems.append(f"{name}: the last line does not say what was cut: {cut[:200]}")
    for section, rows in got.items():
        if section in want and not set(rows) <= set(want[section]):
            problems.append(f"{name}: {section}: rows not in the JSON report")
        left = re.search(re.escape(section[0].lower() + section[1:]) + r" (\d+) of (\d+)", cut)
        total = len(want.get(section, []))
        if left and (int(left[2]) != total or int(left[1]) + len(rows) != total):
            problems.append(f"{name}: {section}: {len(rows)} shown, cut line says {left[0]}")
    return problems, markdown


def write(root, name, data):
    path = os.path.join(root.encode(), name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def many_findings_site(root):
    """200 pages, each with 30 broken links to 60 targets in all, and 2000
    unused files."""
    links = b"".join(b'<a href="gone/%d.html">x</a>\n' % (i % 60) for i in range(30))
    pages = b"".join(b'<a href="p%d.html">p</a>\n' % i for i in range(200))
    write(root, b"index.html", pages)
    for i in range(200):
        write(root, b"p%d.html" % i, links)
    for i in range(2000):
        write(root, b"unused/file-%04d.txt" % i, b"")


def main():
    check, cmark = os.path.realpath(sys.argv[1]), shutil.which(sys.argv[2])
    if cmark is None:
        sys.exit(f"{sys.argv[2]} not found: scripts/setup.sh installs cmark-gfm")
    problems = []
    with tempfile.TemporaryDirectory() as cwd:
        site = os.path.join(cwd, "public")
        os.makedirs(site)
        hostile_site(site)
        # Names a code span must fence or pad, and a pipe in a table cell.
        for name in (b"tick`s``x.html", b"`lead.html", b"a|b\\|c.html", b"  two  .html"):
            write(site, name, b"")
        write(site, b"ticks.html", b'<a href="gone`s``.html">x</a><a href="|pipe|.html">x</a>'
                                   b'<a href="`">x</a><a href="http://example.com/`x`|y">x</a>')
        with open(os.path.join(site, "index.html"), "ab") as f:
            f.write(b'<a href="ticks.html">t</a>')
        args = ["--orphans", "--fragments", "--external", "public/index.html"]
        found, markdown = check_site(check, cmark, cwd, args, "hostile")
        problems += found
        if "Site `public/` — root page `index.html`" not in markdown:
            problems.append("hostile: the header does not name the site relative to the base")

        many = os.path.join(cwd, "many")
        os.makedirs(many)
        many_findings_site(many)
        args = ["many/index.html"]
        for budget in (None, 60000, 4096):
            found, markdown = check_site(check, cmark, cwd, args, f"budget {budget}", budget)
            problems += found
            if budget and "**Not shown**" not in markdown:
                problems.append(f"budget {budget}: nothing was cut")
        # The default budget is 60000 bytes.
        default = run(check, ["--format", "markdown", *args], cwd)
        if len(default.encode()) > 60000 or "`--max-bytes 60000`" not in default:
            problems.append(f"default budget: {len(default.encode())} bytes")
        # A site outside the working directory is named by its root page only.
        with tempfile.TemporaryDirectory() as elsewhere:
            hostile_site(elsewhere)
            outside = run(check, ["--format", "markdown", os.path.join(elsewhere, "index.html")],
                          cwd)
            if elsewhere in outside or not outside.startswith(
                    "## vestrel-check report\n\nRoot page `index.html` — "):
                problems.append("outside: the report names the site's full path")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
