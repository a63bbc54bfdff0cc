#!/usr/bin/python3
"""Reads vestrel-check's junit report as CI systems do. The sample site is
checked from a sub-directory of a fresh working directory (a checkout that
builds its site into public/), and a small site whose external links go to a
server started here on loopback is checked with --verify. Each report must
pass xmllint --schema against the Jenkins JUnit schema (junit-jenkins.xsd),
and junitparser, a JUnit reader, must count what the report declares: failures
equal failing cases, tests all cases; every case names a file or directory that
exists (no case for a page that does not), and the pages suite holds a case for
each page read and no other.

usage: junit_consumers.py VESTREL_CHECK SCHEMA SAMPLE_SITE_DIR WORK_DIR XMLLINT
Runs with Debian's python3, whose python3-junitparser it needs.
"""
import http.server
import json
import os
import shutil
import subprocess
import sys
import threading

import junitparser


def run(check, args, cwd, statuses):
    result = subprocess.run([check, *args], cwd=cwd, capture_output=True)
    if result.returncode not in statuses:
        sys.exit(f"{args}: exit {result.returncode}: {result.stderr.decode(errors='replace')}")
    return result.stdout


def schema_problems(xmllint, schema, report_path):
    result = subprocess.run([xmllint, "--noout", "--schema", schema, report_path],
                            capture_output=True, text=True)
    return [] if result.returncode == 0 else [f"{report_path}: {result.stderr.strip()}"]


def unescaped(name):
    """The bytes of a name as the report writes it: a byte that is not UTF-8
    (or that XML cannot hold) is "\\xHH", a backslash "\\\\"."""
    out = bytearray()
    i = 0
    while i < len(name):
        if name.startswith("\\\\", i):
            out += b"\\"
            i += 2
        elif name.startswith("\\x", i):
            out.append(int(name[i + 2:i + 4], 16))
            i += 4
        else:
            out += name[i].encode()
            i += 1
    return bytes(out)


def declared(element):
    return (element.tests, element.failures, element.errors, element.skipped)


def reader_problems(report_path, cwd):
    """What junitparser counts against what the report declares, and the
    cases' locations. Returns (problems, suites by name)."""
    problems = []
    report = junitparser.JUnitXml.fromfile(report_path)
    suites = {}
    total_tests = total_failures = 0
    for suite in report:
        cases = list(suite)
        failing = [c for c in cases if any(isinstance(r, (junitparser.Failure, junitparser.Error))
                                           for r in c.result)]
        skipped = [c for c in cases if c.is_skipped]
        counted = (len(cases), len(failing), 0, len(skipped))
        if declared(suite) != counted:
            problems.append(f"suite {suite.name}: declares {declared(suite)}, has {counted}")
        # The reader's own count of the suite, as its merge and summaries use it.
        suite.update_statistics()
        if declared(suite) != counted:
            problems.append(f"suite {suite.name}: junitparser counts {declared(suite)}")
        for case in cases:
            if len(case.result) > 1:
                problems.append(f"{case.classname} {case.name}: {len(case.result)} results")
            if case.time is None or case.time < 0:
                problems.append(f"{case.classname} {case.name}: no time")
            if not os.path.exists(os.path.join(cwd.encode(), unescaped(case.classname))):
                problems.append(f"suite {suite.name}: a case for a missing {case.classname}")
        total_tests += len(cases)
        total_failures += len(failing)
        suites[suite.name] = cases
    if (report.tests, report.failures) != (total_tests, total_failures):
        problems.append(f"testsuites declares {report.tests} tests, {report.failures} failures; "
                        f"the cases are {total_tests}, {total_failures} failing")
    return problems, suites


def of_type(cases, kind):
    return [c for c in cases if c.result and c.result[0].type == kind]


def check_sample(check, validate, sample, work):
    """The sample site built into public/ of a checkout."""
    checkout = os.path.join(work, "checkout")
    shutil.rmtree(checkout, ignore_errors=True)
    shutil.copytree(sample, os.path.join(checkout, "public"), symlinks=True)
    args = ["--orphans", "--fragments", "--external", "public/index.html"]
    report_path = os.path.join(work, "sample.xml")
    with open(report_path, "wb") as f:
        f.write(run(check, ["--format", "junit", *args], checkout, (1,)))
    facts = json.loads(run(check, ["--format", "json", *args], checkout, (1,)))

    problems = validate(report_path)
    found, suites = reader_problems(report_path, checkout)
    problems += found
    pages = suites.get("pages", [])
    read = {"public/" + p["relative"] for p in facts["pagesScanned"]}
    if {c.classname for c in pages} != read:
        problems.append(f"pages suite: {sorted({c.classname for c in pages} ^ read)} differ "
                        "from the pages read")
    for page in read:
        cases = [c for c in pages if c.classname == page]
        if not any(c.result for c in cases) and len(cases) != 1:
            problems.append(f"{page}: {len(cases)} cases without findings, not one passing")
    counts = {
        "broken-link": (of_type(pages, "broken-link"), facts["brokenLinks"]),
        "missing-fragment": (of_type(pages, "missing-fragment"), facts["missingFragments"]),
        "file-url": (of_type(pages, "file-url"), facts["fileUrlWarnings"]),
        "orphan-broken-link": (of_type(suites.get("orphan pages", []), "orphan-broken-link"),
                               facts["orphanBrokenLinks"]),
        "unused": (suites.get("unused entries", []),
                   facts["unusedFiles"] + facts["unusedDirectories"]),
    }
    for kind, (cases, findings) in counts.items():
        if len(cases) != len(findings) or not findings:
            problems.append(f"{kind}: {len(cases)} cases for {len(findings)} findings")
    # The sample's index links to contact.html, which does not exist: it is a
    # failing case of index.html, never a case of its own.
    if not any(c.name == "contact.html -> contact.html" and c.classname == "public/index.html"
               for c in of_type(pages, "broken-link")):
        problems.append("no failing case for index.html's link to contact.html")
    return problems


class Answers(http.server.BaseHTTPRequestHandler):
    def do_HEAD(self):
        self.send_response(200 if self.path == "/ok" else 404)
        self.send_header("Content-Length", "0")
        self.end_headers()

    do_GET = do_HEAD

    def log_message(self, *args):
        pass


def check_verified(check, validate, work):
    """External links verified against a loopback server: the confirmed one
    passes, the other fails."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Answers)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        checkout = os.path.join(work, "verified")
        os.makedirs(os.path.join(checkout, "site"), exist_ok=True)
        base = f"http://127.0.0.1:{server.server_address[1]}"
        with open(os.path.join(checkout, "site", "index.html"), "w", encoding="utf-8") as f:
            f.write(f'<a href="{base}/ok">ok</a>\n<a href="{base}/gone">gone</a>\n')
        report_path = os.path.join(work, "verified.xml")
        with open(report_path, "wb") as f:
            f.write(run(check, ["--format", "junit", "--verify", "site/index.html"], checkout, (3,)))
    finally:
        server.shutdown()
    problems = validate(report_path)
    found, suites = reader_problems(report_path, checkout)
    problems += found
    external = suites.get("external links", [])
    if [(c.name, bool(c.result)) for c in external] != [(base + "/ok", False),
                                                        (base + "/gone", True)]:
        problems.append(f"external links: {[(c.name, c.result) for c in external]}")
    if [c.name for c in suites.get("pages", [])] != ["links"]:
        problems.append("verified: the page has no one passing case")
    return problems


def main():
    check, schema, sample, work, xmllint = sys.argv[1:6]
    os.makedirs(work, exist_ok=True)

    def validate(report_path):
        return schema_problems(xmllint, schema, report_path)

    problems = check_sample(check, validate, sample, work) + check_verified(check, validate, work)
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
