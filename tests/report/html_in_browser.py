#!/usr/bin/env python3
"""Opens the HTML report of the sample site in headless Chromium and drives
it (html_report_probe.js): the filter keeps a page's rows when given its name,
the counts follow, the view by target, folding, the links to the files; and
the page fetches nothing and its policy refuses nothing. Exit status 77 (a
skip) when Chromium is not installed.

usage: html_in_browser.py VESTREL_CHECK SAMPLE_SITE_DIR
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
probe_tool = os.path.join(here, "..", "..", "scripts", "report-in-browser.py")


def main():
    check, sample = sys.argv[1:3]
    if not shutil.which("chromium"):
        print("chromium is not installed: skipped")
        sys.exit(77)
    with tempfile.TemporaryDirectory() as work:
        report = os.path.join(work, "report.html")
        status = subprocess.run([check, "--format", "html", "--fragments", "--orphans",
                                 "--external", "--output", report,
                                 os.path.join(sample, "index.html")]).returncode
        if status not in (0, 1):
            sys.exit(f"vestrel-check: exit {status}")
        done = subprocess.run([sys.executable, probe_tool, report,
                               os.path.join(here, "html_report_probe.js")],
                              capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit(done.stderr)
    out = json.loads(done.stdout)
    problems = out["result"] if isinstance(out["result"], list) else [out["result"]]
    problems += [f"fetched {url}" for url in out["fetched"]]
    problems += [f"refused {what}" for what in out["refused"]]
    for problem in problems:
        print(problem, file=sys.stderr)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
