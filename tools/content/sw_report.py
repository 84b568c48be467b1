"""Measures a subject's bank source against its syllabus map and blueprint.

usage: python3 tools/content/sw_report.py data/banks/sw

Prints counts per chapter and type, the points with fewer than 3 chapter questions,
computed points without a computational question, answer-key balance, every worked
equality in an explanation that does not hold, and per paper its points per chapter,
negative stems, computational choice items and case chapters.
"""
import collections
import csv
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bankcsv  # noqa: E402

NEGATIVE = ["不属于", "不正确", "错误的是", "不包括", "不应", "不得", "不符合", "不能", "不需要", "不可以", "无需"]
TYPES = {"1": "单选", "2": "多选", "3": "判断", "5": "不定项"}
RUN = re.compile(r"[0-9.+\-×÷*/()（）〔〕\[\]%＋－ ]+$")
NUMBER = re.compile(r"^\s*[（(]?\s*([-－]?[0-9][0-9,]*(?:\.[0-9]+)?)(\s*[%％])?")


def equalities(text):
    """Yields (expression, stated, computed) for each worked equality of a text."""
    parts = text.replace("＝", "=").split("=")
    for i in range(len(parts) - 1):
        m = RUN.search(parts[i])
        n = NUMBER.match(parts[i + 1])
        if not m or not n:
            continue
        rest = parts[i + 1][n.end():].lstrip()
        if rest[:1] and rest[0] in "+-×÷*/＋－":
            continue  # the right side is itself an expression, checked as the next equality
        expr = m.group(0).strip()
        # trim unbalanced leading brackets
        while expr and expr[0] in ")）〕]+×÷*/＋ %":
            expr = expr[1:]
        if expr[:1] in "-－" and m.start() > 0 and parts[i][m.start() - 1].isdigit():
            expr = expr[1:]
        if not re.search(r"[0-9]\s*[+\-×÷*/＋－]\s*[（(]?\s*[0-9]", expr):
            continue
        py = (expr.replace("×", "*").replace("÷", "/").replace("（", "(").replace("）", ")")
              .replace("＋", "+").replace("－", "-").replace("%", "/100")
              .replace("〔", "(").replace("〕", ")").replace("[", "(").replace("]", ")"))
        while py.count("(") > py.count(")") and py.startswith("("):
            py = py[1:]
        try:
            value = eval(py, {"__builtins__": {}})
        except Exception:
            continue
        stated = float(n.group(1).replace(",", "").replace("－", "-"))
        if n.group(2):
            stated /= 100
        yield expr, stated, value


def is_computational(text, steps=1):
    return sum(1 for _ in equalities(text)) >= steps


def pct(part, whole):
    return 100.0 * part / whole if whole else 0.0


def band(name, value, lo, hi):
    flag = "" if lo <= value <= hi else "   <-- outside %d-%d%%" % (lo, hi)
    print("    %-24s %5.1f%%%s" % (name, value, flag))


def key_balance(rows, label):
    print("  key balance, %s:" % label)
    multi = [r for r in rows if r["type"] == "2"]
    if multi:
        c = collections.Counter(len(r["answer"]) for r in multi)
        band("多选 two keys (%d)" % c[2], pct(c[2], len(multi)), 20, 40)
        band("多选 three keys (%d)" % c[3], pct(c[3], len(multi)), 35, 55)
        band("多选 four keys (%d)" % c[4], pct(c[4], len(multi)), 15, 35)
    judge = [r for r in rows if r["type"] == "3"]
    if judge:
        a = sum(1 for r in judge if r["answer"] == "A")
        band("判断 正确 (%d/%d)" % (a, len(judge)), pct(a, len(judge)), 40, 60)
    single = [r for r in rows if r["type"] == "1"]
    if single:
        c = collections.Counter(r["answer"] for r in single)
        for letter in "ABCD":
            band("单选 %s (%d/%d)" % (letter, c[letter], len(single)), pct(c[letter], len(single)), 18, 32)
    indef = [r for r in rows if r["type"] == "5"]
    if indef:
        several = sum(1 for r in indef if len(r["answer"]) > 1)
        band("不定项 several (%d/%d)" % (several, len(indef)), pct(several, len(indef)), 40, 75)


def main(src):
    manifest = json.load(open(os.path.join(src, "manifest.json"), encoding="utf-8"))
    syllabus = list(csv.DictReader(open(os.path.join(src, "syllabus.csv"), encoding="utf-8")))
    by_text = {s["point"]: s for s in syllabus}
    by_id = {s["id"]: s for s in syllabus}
    points = manifest["examSettings"]["points"]
    type_points = {"1": points["single"], "2": points["multi"], "3": points["judge"], "5": points["indef"]}
    banks = {b["table"]: (b, bankcsv.read(os.path.join(src, b["csv"]))) for b in manifest["banks"]}
    problems = 0

    def entry(r):
        return by_text.get(r["point"]) or by_id.get(r["point"])

    for table, (bank, rows) in banks.items():
        for r in rows:
            if not entry(r):
                print("%s id %s: point %r not in the map" % (bank["csv"], r["id"], r["point"]))
                problems += 1
            for expr, stated, value in equalities(r["explanation"]):
                if abs(value - stated) > 0.0051 * max(1, abs(stated)) and abs(round(value, 2) - stated) > 0.005:
                    print("%s id %s: %s = %s but computes %.4f" % (bank["csv"], r["id"], expr, stated, value))
                    problems += 1

    chapters = [b for b, _ in banks.values() if b["organisedBy"] == "chapters"][0]
    jc = banks[chapters["table"]][1]
    print("chapter bank %s: %d questions" % (chapters["table"], len(jc)))
    cases = collections.defaultdict(list)
    for r in jc:
        if r["case"]:
            cases[r["case"]].append(r)
    for n, name in enumerate(chapters["lists"], 1):
        rows = [r for r in jc if r["chapter"] == str(n)]
        c = collections.Counter(r["type"] for r in rows)
        ccount = collections.Counter(len(v) for v in cases.values() if v[0]["chapter"] == str(n))
        print("  %-22s %4d   " % (name, len(rows)) +
              "  ".join("%s %d" % (TYPES[t], c[t]) for t in TYPES) +
              "   cases " + " ".join("%dx%d" % (k, ccount[k]) for k in sorted(ccount)))
    print("  whole cases of 5: %d of %d" % (sum(1 for v in cases.values() if len(v) == 5), len(cases)))
    count = collections.Counter(entry(r)["id"] for r in jc if entry(r))
    comp = collections.Counter(entry(r)["id"] for r in jc if entry(r) and is_computational(r["explanation"]))
    thin = [s for s in syllabus if count[s["id"]] < 3]
    print("  points: %d in the map, %d with >= 3 chapter questions" % (len(syllabus), len(syllabus) - len(thin)))
    for s in thin:
        print("    thin: %s %s (%d)" % (s["id"], s["point"], count[s["id"]]))
    for s in syllabus:
        if s["computed"] == "1" and comp[s["id"]] == 0:
            print("    computed point without a computational question: %s %s" % (s["id"], s["point"]))
    key_balance(jc, "chapter bank")

    blueprint = {}
    path = os.path.join(src, "blueprint.csv")
    if os.path.exists(path):
        for b in csv.DictReader(open(path, encoding="utf-8")):
            blueprint[int(b["chapter"])] = (int(b["minPoints"]), int(b["maxPoints"]))
    for b, rows in banks.values():
        if b["organisedBy"] != "papers":
            continue
        for n, name in enumerate(b["lists"], 1):
            paper = [r for r in rows if r["paper"] == str(n)]
            c = collections.Counter(r["type"] for r in paper)
            per = collections.Counter()
            for r in paper:
                if entry(r):
                    per[int(entry(r)["chapter"])] += type_points[r["type"]]
            neg = sum(1 for r in paper if r["type"] in "123" and any(w in r["question"] for w in NEGATIVE))
            comp1 = sum(1 for r in paper if r["type"] == "1" and is_computational(r["explanation"], 2))
            comp2 = sum(1 for r in paper if r["type"] == "2" and is_computational(r["explanation"], 2))
            case_ch = sorted({int(entry(r)["chapter"]) for r in paper if r["case"] and entry(r)})
            print("%s: %s" % (name, " ".join("%s %d" % (TYPES[t], c[t]) for t in TYPES)) +
                  "  points %d" % sum(type_points[r["type"]] for r in paper))
            print("    points by chapter: " + " ".join(
                "%d:%d%s" % (ch, per[ch], "" if not blueprint or blueprint[ch][0] <= per[ch] <= blueprint[ch][1]
                             else "(!%d-%d)" % blueprint[ch]) for ch in range(1, 9)))
            print("    negative stems %d, multi-step 单选 %d, 多选 %d, case chapters %s" % (neg, comp1, comp2, case_ch))
            key_balance(paper, name)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "data/banks/sw"))
