#!/usr/bin/env python3
"""Runs vestrel-check over the sample site, over a site of hostile names and
links and over a Shift_JIS site made here: validates the JSON reports against
docs/report-schema.json, and parses every other format back (SARIF as JSON,
JUnit as XML, HTML by its parser), each as strict UTF-8. The Shift_JIS site's
links come decoded, naming their encoding, in the machine formats, and as
their bytes in the text report.

usage: check_reports.py VESTREL_CHECK SCHEMA SAMPLE_SITE_DIR
"""
import base64
import hashlib
import html.parser
import json
import os
import re
import subprocess
import sys
import tempfile

import xml.etree.ElementTree as ElementTree

import jsonschema


def run_format(check, fmt, args):
    result = subprocess.run([check, "--format", fmt, *args], capture_output=True)
    if result.returncode not in (0, 1):
        sys.exit(f"{fmt}: exit {result.returncode}: {result.stderr.decode(errors='replace')}")
    # strict UTF-8: a report that is not valid UTF-8 fails here
    return result.stdout.decode("utf-8")


def run(check, args):
    return json.loads(run_format(check, "json", args))


class ScriptCounter(html.parser.HTMLParser):
    """The scripts of a page, what it would fetch (links to files are not
    fetched but followed on a click) and the hashes its policy lets run."""

    def __init__(self):
        super().__init__()
        self.scripts = []
        self.in_script = False
        self.outside = []
        self.allowed = []

    def handle_starttag(self, tag, attrs):
        self.in_script = tag == "script"
        if self.in_script:
            self.scripts.append("")
        attrs = dict(attrs)
        if tag == "meta" and attrs.get("http-equiv") == "Content-Security-Policy":
            policy = dict(d.strip().split(" ", 1) for d in attrs["content"].split(";"))
            if policy.get("default-src") != "'none'":
                self.outside.append("policy " + attrs["content"])
            self.allowed = re.findall(r"'sha256-([^']+)'", policy.get("script-src", ""))
        for name, value in attrs.items():
            if name == "src" or (name == "href" and not value.startswith("file:///")):
                self.outside.append(value)

    def handle_data(self, data):
        if self.in_script:
            self.scripts[-1] += data

    def handle_endtag(self, tag):
        self.in_script = False

    def script_hashes(self):
        return [base64.b64encode(hashlib.sha256(s.encode()).digest()).decode()
                for s in self.scripts]


def check_other_formats(check, args, name):
    """Problems found in the non-JSON formats of one site."""
    problems = []
    sarif = json.loads(run_format(check, "sarif", args))
    if sarif.get("version") != "2.1.0" or not sarif["runs"][0]["results"]:
        problems.append(f"{name}: sarif has no results")
    for rule in sarif["runs"][0]["tool"]["driver"]["rules"]:
        if not rule.get("fullDescription", {}).get("text") \
                or not rule.get("help", {}).get("markdown"):
            problems.append(f"{name}: sarif rule {rule['id']} has no full description or help")
    for result in sarif["runs"][0]["results"]:
        location = result["locations"][0]["physicalLocation"]
        if location.get("region", {}).get("startLine", 0) < 1 \
                or not result.get("partialFingerprints", {}).get("vestrelFinding/v1"):
            problems.append(f"{name}: sarif result without a region or a fingerprint: {result}")
        uri = location["artifactLocation"]["uri"]
        if any(c in uri for c in ' "<>\\^`{|}') or any(ord(c) > 126 or ord(c) < 33 for c in uri):
            problems.append(f"{name}: sarif uri not a URI: {uri[:200]}")
    junit = ElementTree.fromstring(run_format(check, "junit", args).encode("utf-8"))
    if not junit.findall(".//testcase") or not junit.findall(".//failure"):
        problems.append(f"{name}: junit has no test cases or failures")
    for line in run_format(check, "github", args).splitlines():
        if line.startswith("::"):
            head = line.split("::")[1]
            if not head.split(" ")[0] in ("error", "warning", "notice"):
                problems.append(f"{name}: github command {line[:200]}")
    counter = ScriptCounter()
    counter.feed(run_format(check, "html", args))
    if len(counter.scripts) != 1 or counter.outside or counter.script_hashes() != counter.allowed:
        problems.append(f"{name}: html has {len(counter.scripts)} scripts (hashes "
                        f"{counter.script_hashes()}, allowed {counter.allowed}), "
                        f"fetches {counter.outside}")
    run_format(check, "markdown", args)
    return problems


def hostile_site(root):
    os.makedirs(os.path.join(root.encode(), b"d\x82\xa0"), exist_ok=True)
    names = [b"q\"uote'.html", b"ctl\x01\x1f.gif", b"]]>.png", b"bad\xff\xfe.html",
             b"back\\slash.gif", b"d\x82\xa0/sjis\x93\xfa.html"]
    for name in names:
        with open(os.path.join(root.encode(), name), "wb") as f:
            f.write(b"<p>unused</p>")
    links = [b"missing\"quote.html", b"</script><script>alert(1)</script>.html",
             b"]]>x.html", b"\x82\xa0\x93\xfa.html", b"\xff\xc0\xed\xa0\x80.html",
             b"tab\there.html", b"back\\slash2.html", b"%00nul.html",
             b"page.html#no-such-anchor", b"a" * 5000 + b".html", b"file:///C:/x.html",
             b"http://example.com/\x01\xff"]
    body = b"<html><body>\n" + b"".join(
        b'<a href="' + link + b'">x</a>\n' for link in links) + b"</body></html>\n"
    page = body.replace(b"page.html#", b"index.html#")
    with open(os.path.join(root.encode(), b"index.html"), "wb") as f:
        f.write(page)
    with open(os.path.join(root.encode(), b"orphan\x8e.html"), "wb") as f:
        f.write(b'<a href="gone\x00.html">x</a>\n')
    # A second name of the root page: its findings carry it, as an alias.
    os.symlink(b"index.html", os.path.join(root.encode(), b"al\xffias.html"))


ORDER_SJIS = "注文.html".encode("cp932")
NOTE_SJIS = "注".encode("cp932")
DAY_SJIS = "日".encode("cp932")


def sjis_site(root):
    """A page declaring Shift_JIS with a broken link to a Japanese name, and a
    page that declares nothing with one."""
    index = (b'<html><head>\n<meta http-equiv="Content-Type" '
             b'content="text/html; charset=Shift_JIS">\n</head><body>\n'
             b'<a href="' + ORDER_SJIS + b'">' + NOTE_SJIS + b'</a>\n'
             b'<a href="' + DAY_SJIS + b'.html">x</a>\n'
             b'<a href="http://example.com/' + NOTE_SJIS + b'">y</a>\n</body></html>\n')
    with open(os.path.join(root.encode(), b"index.html"), "wb") as f:
        f.write(index)
    with open(os.path.join(root.encode(), DAY_SJIS + b".html"), "wb") as f:
        f.write(b'<a href="' + NOTE_SJIS + b'">z</a>\n')


def check_sjis(check, report, args):
    """Problems in the Shift_JIS site's reports."""
    problems = []
    broken = report["brokenLinks"]
    if len(broken) != 2 or broken[0]["link"] != "注文.html" \
            or broken[0]["target"]["relative"] != "注文.html" \
            or broken[0].get("encoding") != "Shift_JIS":
        problems.append("sjis: the declared page's link not decoded: " + json.dumps(broken))
    if len(broken) == 2 and (broken[1]["link"] != "\\x92\\x8D" or "encoding" in broken[1]):
        problems.append("sjis: the undeclared page's link not escaped: " + json.dumps(broken))
    external = report.get("externalLinks", [])
    if [e.get("encoding") for e in external] != ["Shift_JIS"] \
            or external[0]["url"] != "http://example.com/注":
        problems.append("sjis: external link: " + json.dumps(external))
    sarif = json.loads(run_format(check, "sarif", args))
    encodings = [r.get("properties", {}).get("encoding") for r in sarif["runs"][0]["results"]
                 if r["ruleId"] == "broken-link"]
    if encodings != ["Shift_JIS", None]:
        problems.append(f"sjis: sarif encodings {encodings}")
    # The text report writes the bytes as they are.
    text = subprocess.run([check, *args], capture_output=True).stdout
    if ORDER_SJIS not in text or "注文".encode() in text:
        problems.append("sjis: the text report does not hold the page's bytes")
    return problems


def main():
    check, schema_path, sample = sys.argv[1:4]
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    validator = jsonschema.Draft202012Validator(schema)
    sample_args = ["--orphans", "--fragments", "--external", os.path.join(sample, "index.html")]
    reports = {"sample": run(check, sample_args)}
    problems = check_other_formats(check, sample_args, "sample")
    with tempfile.TemporaryDirectory() as root:
        hostile_site(root)
        hostile_args = ["--orphans", "--fragments", "--external", os.path.join(root, "index.html")]
        reports["hostile"] = run(check, hostile_args)
        problems += check_other_formats(check, hostile_args, "hostile")
    with tempfile.TemporaryDirectory() as root:
        sjis_site(root)
        sjis_args = ["--orphans", "--fragments", "--external", os.path.join(root, "index.html")]
        reports["sjis"] = run(check, sjis_args)
        problems += check_other_formats(check, sjis_args, "sjis")
        problems += check_sjis(check, reports["sjis"], sjis_args)
    failed = bool(problems)
    for problem in problems:
        print(problem, file=sys.stderr)
    for name, report in reports.items():
        for error in validator.iter_errors(report):
            print(f"{name}: {error.json_path}: {error.message}", file=sys.stderr)
            failed = True
    sample_report = reports["sample"]
    for section in ("brokenLinks", "unusedFiles", "unusedDirectories", "externalLinks",
                    "fileUrlWarnings"):
        if not sample_report.get(section):
            print(f"sample: {section} is empty", file=sys.stderr)
            failed = True
    hostile = reports["hostile"]
    if len(hostile["brokenLinks"]) < 8 or not hostile["missingFragments"] \
            or not hostile["orphanBrokenLinks"]:
        print("hostile: findings missing: " + json.dumps(hostile)[:2000], file=sys.stderr)
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
