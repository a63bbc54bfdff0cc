#!/usr/bin/env python3
"""Runs a probe inside an HTML report in headless Chromium and prints what it
returns, as JSON, with what the page fetched and what its policy refused.

usage: report-in-browser.py REPORT.html PROBE.js

PROBE.js is the body of a function that runs once the report and its own
script have loaded (synchronously, so that the page's state is what its
script left); its return value is printed under "result". A copy of the report
is loaded, with the probe and a listener for the page's security policy
allowed by their hashes beside the report's own script. Printed:
{"result": ..., "fetched": [URLs], "refused": ["directive: URL"]}.
Exit status 2 when Chromium is missing or fails.
"""
import base64
import hashlib
import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

LISTENER = """
window.probeRefused = [];
document.addEventListener('securitypolicyviolation', function (e) {
  window.probeRefused.push(e.effectiveDirective + ': ' + e.blockedURI);
});
"""

WRAPPER = """
(function () {
  var result;
  try {
    result = (function () {
%s
    })();
  } catch (e) {
    result = { error: String(e) };
  }
  // Written once the page has loaded and the policy's reports, which come
  // as tasks of their own, are in.
  window.addEventListener('load', function () {
    setTimeout(function () {
      var out = document.createElement('pre');
      out.id = 'probe-result';
      out.textContent = JSON.stringify({
        result: result,
        fetched: performance.getEntriesByType('resource').map(function (e) { return e.name; }),
        refused: window.probeRefused
      });
      document.body.appendChild(out);
    }, 0);
  });
})();
"""


def script_hash(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def instrument(report, probe):
    """The report with the listener first in its head and the probe last."""
    wrapper = WRAPPER % probe
    policy = re.search(r"script-src ('sha256-[A-Za-z0-9+/=]+')", report)
    if not policy:
        sys.exit("report-in-browser.py: the report has no script-src hash in its policy")
    report = report.replace(policy.group(0), policy.group(0) + " " + script_hash(LISTENER) + " " +
                            script_hash(wrapper), 1)
    head_end = report.index(">", report.index("Content-Security-Policy")) + 1
    report = report[:head_end] + "\n<script>" + LISTENER + "</script>" + report[head_end:]
    body_end = report.rindex("</body>")
    return report[:body_end] + "<script>" + wrapper + "</script>\n" + report[body_end:]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    browser = shutil.which("chromium")
    if not browser:
        print("report-in-browser.py: chromium is missing: apt-get install chromium", file=sys.stderr)
        sys.exit(2)
    with open(sys.argv[1], encoding="utf-8") as f:
        report = f.read()
    with open(sys.argv[2], encoding="utf-8") as f:
        probe = f.read()
    with tempfile.TemporaryDirectory() as work:
        page = os.path.join(work, "report.html")
        with open(page, "w", encoding="utf-8") as f:
            f.write(instrument(report, probe))
        # Its background services kept off the network; the sandbox off only
        # for root, where it cannot start.
        flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + os.path.join(work, "profile")]
        if os.getuid() == 0:
            flags.append("--no-sandbox")
        done = subprocess.run([browser, *flags, "--dump-dom", "file://" + page],
                              capture_output=True, timeout=300)
        found = re.search(rb'<pre id="probe-result">(.*?)</pre>', done.stdout, re.S)
        if done.returncode != 0 or not found:
            sys.stderr.write(done.stderr.decode(errors="replace")[-4000:])
            print(f"report-in-browser.py: chromium exit {done.returncode}, no probe result",
                  file=sys.stderr)
            sys.exit(2)
        print(html.unescape(found.group(1).decode("utf-8")))


if __name__ == "__main__":
    main()
