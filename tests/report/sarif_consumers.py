#!/usr/bin/env python3
"""Runs the SARIF report of vestrel-check through what reads it on GitHub,
with the site in public/ under the working directory (a checkout that builds
its site): the SARIF 2.1.0 schema, the SARIF multitool's GitHub and SARIF
rules, and the upload action's fingerprinting (ported below), which needs a
region and an existing file for every result. Also checks that the report's
own fingerprints do not move when a line does, nor when the checkout does, and
that page names that are not UTF-8 come out as URIs decodeURIComponent takes.

The multitool (which also ships the schema) is installed from npm into
NPM_DIR, and reused when there.

usage: sarif_consumers.py VESTREL_CHECK SAMPLE_SITE_DIR NPM_DIR
"""
import json
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import urllib.parse

import jsonschema

MULTITOOL = "@microsoft/sarif-multitool@5.7.0"
SKIP = 77
DAY_SJIS = "日".encode("cp932")


def install_multitool(npm_dir):
    package = os.path.join(npm_dir, "node_modules", "@microsoft", "sarif-multitool-linux")
    tool = os.path.join(package, "Sarif.Multitool")
    if not os.path.exists(tool):
        if shutil.which("npm") is None:
            print("npm is not installed: the multitool cannot be installed", file=sys.stderr)
            sys.exit(SKIP)
        result = subprocess.run(["npm", "install", "--no-audit", "--no-fund", "--prefix", npm_dir,
                                 MULTITOOL], capture_output=True, text=True)
        if result.returncode != 0 or not os.path.exists(tool):
            print(f"npm install {MULTITOOL} failed: {result.stderr[-2000:]}", file=sys.stderr)
            sys.exit(SKIP)
    # Its install script, which npm may not run, makes it executable.
    os.chmod(tool, os.stat(tool).st_mode | stat.S_IXUSR)
    return tool, os.path.join(package, "sarif-2.1.0.json")


def sarif_of(check, cwd, args):
    result = subprocess.run([check, "--format", "sarif", *args], cwd=cwd, capture_output=True)
    if result.returncode not in (0, 1):
        sys.exit(f"exit {result.returncode}: {result.stderr.decode(errors='replace')}")
    return json.loads(result.stdout.decode("utf-8"))


# The line hash of github/codeql-action's src/fingerprints.ts (MIT licence),
# which the upload action adds to each result as primaryLocationLineHash: a
# rolling hash over the first 100 characters (UTF-16 code units, spaces and
# tabs skipped, line endings as "\n") from the start of each line.
BLOCK = 100
MOD = 37
MASK = (1 << 64) - 1


def line_hashes(path):
    with open(path, "rb") as f:
        text = f.read().decode("utf-8", errors="replace")
    units = text.encode("utf-16-le")
    chars = [int.from_bytes(units[i:i + 2], "little") for i in range(0, len(units), 2)]
    first_mod = pow(MOD, BLOCK, 1 << 64)
    window = [0] * BLOCK
    starts = [-1] * BLOCK
    state = {"hash": 0, "index": 0, "line": 0, "line_start": True, "prev_cr": False}
    counts, hashes = {}, {}

    def output():
        value = format(state["hash"], "x")
        counts[value] = counts.get(value, 0) + 1
        hashes[starts[state["index"]]] = f"{value}:{counts[value]}"
        starts[state["index"]] = -1

    def update(current):
        begin = window[state["index"]]
        window[state["index"]] = current
        state["hash"] = (MOD * state["hash"] + current - first_mod * begin) & MASK
        state["index"] = (state["index"] + 1) % BLOCK

    def process(current):
        if current in (0x20, 0x09) or (state["prev_cr"] and current == 0x0A):
            state["prev_cr"] = False
            return
        state["prev_cr"] = current == 0x0D
        if current == 0x0D:
            current = 0x0A
        if starts[state["index"]] != -1:
            output()
        if state["line_start"]:
            state["line_start"] = False
            state["line"] += 1
            starts[state["index"]] = state["line"]
        if current == 0x0A:
            state["line_start"] = True
        update(current)

    for c in chars:
        process(c)
    process(65535)
    for _ in range(BLOCK):
        if starts[state["index"]] != -1:
            output()
        update(0)
    return hashes


# Hashes the action's own tests expect, to show the port computes the same.
PORT_CASES = [
    (b"", ["c129715d7a2bc9a3:1"]),
    (b" a\nb\n  \t\tc\n d",
     ["271789c17abda88f:1", "54703d4cd895b18:1", "180aee12dab6264:1", "a23a3dc5e078b07b:1"]),
    (b"Lorem ipsum dolor sit amet.\n" * 10,
     ["a7f2ff13bc495cf2:1", "a7f2ff13bc495cf2:2", "a7f2ff13bc495cf2:3", "a7f2ff13bc495cf2:4",
      "a7f2ff13bc495cf2:5", "a7f2ff13bc495cf2:6", "a7f2ff1481e87703:1", "a9cf91f7bbf1862b:1",
      "55ec222b86bcae53:1", "cc97dc7b1d7d8f7b:1", "c129715d7a2bc9a3:1"]),
]


def port_problems(work):
    problems = []
    path = os.path.join(work, "hashed.txt")
    for text, expected in PORT_CASES:
        with open(path, "wb") as f:
            f.write(text)
        hashes = line_hashes(path)
        if [hashes[line] for line in sorted(hashes)] != expected:
            problems.append(f"line hash port: {text[:40]!r}: {hashes}")
    return problems


def resolve_uri(artifact, source_root):
    """The file the upload action hashes for a location, or why none:
    resolveUriToFile of the same source."""
    try:
        uri = urllib.parse.unquote(artifact["uri"], errors="strict")
    except UnicodeDecodeError:
        return None, "not a URI decodeURIComponent takes"
    if uri.startswith("file://"):
        uri = uri[len("file://"):]
    if "://" in uri:
        return None, "scheme not file"
    if uri.startswith("/") and not uri.startswith(source_root + "/"):
        return None, "outside the source root"
    if not os.path.isabs(uri):
        uri = source_root + "/" + uri
    if not os.path.exists(uri):
        return None, "no such file"
    return uri, None


def fingerprint_problems(sarif, source_root, name):
    """Every result has a line, resolves to an existing entry and, when that
    is a file, gets the upload action's fingerprint."""
    problems = []
    for result in sarif["runs"][0]["results"]:
        location = result["locations"][0]["physicalLocation"]
        line = location.get("region", {}).get("startLine")
        path, why = resolve_uri(location["artifactLocation"], source_root)
        if line is None or path is None:
            problems.append(f"{name}: {result['ruleId']} {location}: no line or {why}")
        elif os.path.isfile(path) and line not in line_hashes(path):
            problems.append(f"{name}: {result['ruleId']} {location}: no line hash")
        elif not os.path.isfile(path) and result["ruleId"] != "unused-directory":
            problems.append(f"{name}: {result['ruleId']} {location}: not a file")
    return problems


def multitool_problems(tool, sarif_path, name):
    """The multitool's GitHub and SARIF rules: any error, or any warning but
    the one for the tool's informationUri (the project has no public page)."""
    log = sarif_path + ".validation.sarif"
    result = subprocess.run([tool, "validate", "--rule-kind", "Gh;Sarif", "-o", log, sarif_path],
                            capture_output=True, text=True, env={**os.environ, "LC_ALL": "C.UTF-8"})
    if not os.path.exists(log):
        return [f"{name}: multitool wrote no log: {result.stdout[-2000:]} {result.stderr[-2000:]}"]
    with open(log, encoding="utf-8-sig") as f:
        findings = json.load(f)["runs"][0].get("results", [])
    return [f"{name}: multitool {r['ruleId']}: {r['message'].get('text', r['message'])}"
            for r in findings if r["ruleId"] != "SARIF2005"]


def fingerprints_of(sarif):
    return sorted(r["partialFingerprints"]["vestrelFinding/v1"]
                  for r in sarif["runs"][0]["results"])


def sjis_site(root):
    """A page named in Shift_JIS that declares it, and a page whose name is
    not UTF-8 and declares nothing; each with a broken link."""
    os.makedirs(root)
    with open(os.path.join(root, "index.html"), "wb") as f:
        f.write(b'<a href="' + DAY_SJIS + b'.html">a</a>\n<a href="x\xff.html">b</a>\n')
    with open(os.path.join(root.encode(), DAY_SJIS + b".html"), "wb") as f:
        f.write(b'<meta charset="shift_jis">\n<a href="' + DAY_SJIS + b'2.html">c</a>\n')
    with open(os.path.join(root.encode(), b"x\xff.html"), "wb") as f:
        f.write(b'<a href="gone.html">d</a>\n')


def main():
    check, sample, npm_dir = sys.argv[1:4]
    tool, schema_path = install_multitool(npm_dir)
    with open(schema_path, encoding="utf-8-sig") as f:
        validator = jsonschema.Draft202012Validator(json.load(f))
    problems = []
    args = ["--orphans", "--fragments", "public/index.html"]
    with tempfile.TemporaryDirectory() as work:
        problems += port_problems(work)
        checkout = os.path.join(work, "checkout")
        shutil.copytree(sample, os.path.join(checkout, "public"))
        sjis_site(os.path.join(checkout, "sjis"))
        reports = {"sample": sarif_of(check, checkout, args),
                   "sjis": sarif_of(check, checkout, ["sjis/index.html"])}
        for name, sarif in reports.items():
            problems += [f"{name}: schema: {e.json_path}: {e.message}"
                         for e in validator.iter_errors(sarif)]
            path = os.path.join(work, name + ".sarif")
            with open(path, "w", encoding="utf-8") as f:
                json.dump(sarif, f)
            problems += multitool_problems(tool, path, name)
        sample_sarif = reports["sample"]
        if not sample_sarif["runs"][0]["results"]:
            problems.append("sample: no results")
        problems += fingerprint_problems(sample_sarif, checkout, "sample")

        uris = sorted(r["locations"][0]["physicalLocation"]["artifactLocation"]["uri"]
                      for r in reports["sjis"]["runs"][0]["results"])
        try:
            decoded = sorted(urllib.parse.unquote(u, errors="strict") for u in uris)
        except UnicodeDecodeError:
            decoded = uris
        # The declared name decoded; the other one's byte escaped losslessly.
        if decoded != ["sjis/x\\xFF.html", "sjis/日.html"]:
            problems.append(f"sjis: uris {uris}")

        # Fingerprints stay when lines move, and when the checkout does.
        about = os.path.join(checkout, "public", "news.html")
        with open(about, "rb") as f:
            text = f.read()
        with open(about, "wb") as f:
            f.write(b"\n\n" + text)
        moved = os.path.join(work, "elsewhere")
        shutil.move(checkout, moved)
        again = sarif_of(check, moved, args)
        if fingerprints_of(again) != fingerprints_of(sample_sarif):
            problems.append("fingerprints moved with the lines or the checkout")
        lines = sorted(r["locations"][0]["physicalLocation"]["region"]["startLine"]
                       for r in again["runs"][0]["results"])
        first = sorted(r["locations"][0]["physicalLocation"]["region"]["startLine"]
                       for r in sample_sarif["runs"][0]["results"])
        if lines == first:
            problems.append("the lines did not move: the check above proves nothing")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
