#!/usr/bin/env python3
"""Measures the 经济法基础 sources against their syllabus map and blueprint.

Reports per chapter and type counts, 考点 coverage, computational rows, key balance
(per bank and per paper), per-paper chapter points, negative stems and cases, and
recomputes every worked equality in the explanations.  Exit status 1 when an
equality is wrong or a row's point is not in the map.

usage: jj_measure.py [SRC_DIR]   (default data/banks/jj)
"""
import collections
import csv
import os
import re
import sys

MATH = r"[0-9０-９.\+\-×÷\*/()（）%％‰＋－ ]"
RUN = re.compile(r"(?:%s|[＝=≈])+" % MATH)
NEGATIVE = ("不属于", "不正确", "错误的是", "不包括", "不应", "不得", "不符合", "不能", "不需要", "不可以", "无需")
POINTS = {"1": 2, "2": 2, "3": 1, "5": 2}


def evaluate(expr):
    """The value of a worked arithmetic expression, or None when it is not one."""
    e = expr.strip()
    if not re.search(r"[0-9]", e):
        return None
    table = str.maketrans({"×": "*", "÷": "/", "（": "(", "）": ")", "＋": "+", "－": "-", "％": "%"})
    e = e.translate(table)
    e = e.replace("%", "*0.01").replace("‰", "*0.001")
    e = re.sub(r"(?<![0-9.])0+(?=[0-9])", "", e)
    if e.count("(") != e.count(")"):
        return None
    try:
        return float(eval(e, {"__builtins__": {}}))  # only digits and operators reach here
    except Exception:
        return None


def has_operator(expr):
    return re.search(r"[0-9)）%％‰]\s*[\+\-×÷\*/＋－]\s*[0-9(（]", expr) is not None


def trim_left(expr):
    """Drops opening brackets that belong to the surrounding text, not to the arithmetic."""
    e = expr
    while e.count("(") + e.count("（") > e.count(")") + e.count("）") and e.lstrip()[:1] in "(（":
        e = e.lstrip()[1:]
    while e.count("(") + e.count("（") < e.count(")") + e.count("）") and e.rstrip()[-1:] in ")）":
        e = e.rstrip()[:-1]
    return e


def equalities(text):
    """(left, right, ok) for every equality whose left side is worked arithmetic."""
    found = []
    for m in RUN.finditer(text):
        run = m.group(0)
        if "＝" not in run and "=" not in run and "≈" not in run:
            continue
        parts = re.split(r"[＝=≈]", run)
        for left, right in zip(parts, parts[1:]):
            left = trim_left(left)
            if not has_operator(left):
                continue
            a, b = evaluate(left), evaluate(right)
            if b is None:
                head = re.match(r"\s*[0-9.]+[%％‰]?", right)
                b = evaluate(head.group(0)) if head else None
            if a is None or b is None:
                continue
            ok = abs(round(a, 2) - round(b, 2)) <= 0.011 + 1e-9 * abs(a)
            found.append((left.strip(), right.strip(), ok))
    return found


def read(path):
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.DictReader(f))
    line = 2
    with open(path, encoding="utf-8", newline="") as f:
        reader = csv.reader(f)
        next(reader)
        starts = []
        prev = reader.line_num
        for _ in reader:
            starts.append(prev + 1)
            prev = reader.line_num
    for r, s in zip(rows, starts):
        r["_line"] = s
    return rows


def bigrams(r):
    text = "".join(r[c] for c in ("question", "A", "B", "C", "D", "E"))
    text = re.sub(r"\s+", "", text)
    return collections.Counter(text[i:i + 2] for i in range(len(text) - 1))


def dice(a, b):
    total = sum(a.values()) + sum(b.values())
    return 2.0 * sum((a & b).values()) / total if total else 0.0


def pct(n, d):
    return 100.0 * n / d if d else 0.0


def band(label, n, d, lo, hi, out):
    p = pct(n, d)
    flag = "" if lo <= p <= hi or d == 0 else "   <-- outside %d–%d%%" % (lo, hi)
    out.append("  %s: %d/%d = %.1f%%%s" % (label, n, d, p, flag))


def balance(rows, out, judge_only=False):
    judge = [r for r in rows if r["type"] == "3"]
    band("判断 正确", sum(r["answer"] == "A" for r in judge), len(judge), 40, 60, out)
    if judge_only:
        return
    multi = [r for r in rows if r["type"] == "2"]
    for k, lo, hi in ((2, 20, 40), (3, 35, 55), (4, 15, 35)):
        band("多选 %d keys" % k, sum(len(r["answer"]) == k for r in multi), len(multi), lo, hi, out)
    single = [r for r in rows if r["type"] == "1"]
    for letter in "ABCD":
        band("单选 %s" % letter, sum(r["answer"] == letter for r in single), len(single), 18, 32, out)
    indef = [r for r in rows if r["type"] == "5"]
    band("不定项 several keys", sum(len(r["answer"]) > 1 for r in indef), len(indef), 40, 75, out)


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else "data/banks/jj"
    syl = list(csv.DictReader(open(os.path.join(src, "syllabus.csv"), encoding="utf-8", newline="")))
    by_text = {s["point"]: s for s in syl}
    by_id = {s["id"]: s for s in syl}
    bank = read(os.path.join(src, "jjjc.csv"))
    papers = read(os.path.join(src, "mnsj.csv"))
    bp = {}
    bp_path = os.path.join(src, "blueprint.csv")
    if os.path.exists(bp_path):
        for r in csv.DictReader(open(bp_path, encoding="utf-8", newline="")):
            bp[r["chapter"]] = (float(r["minPoints"]), float(r["maxPoints"]))
    out, bad = [], 0

    def entry(r, name):
        nonlocal bad
        e = by_text.get(r["point"]) or by_id.get(r["point"])
        if e is None:
            out.append("PROBLEM %s:%d point %r not in the map" % (name, r["_line"], r["point"]))
            bad += 1
        return e

    comp = collections.Counter()
    cover = collections.Counter()
    counts = collections.Counter()
    nequal = 0
    for name, rows in (("jjjc.csv", bank), ("mnsj.csv", papers)):
        for r in rows:
            e = entry(r, name)
            eqs = equalities(r["explanation"])
            nequal += len(eqs)
            for left, right, ok in eqs:
                if not ok:
                    out.append("WRONG %s:%d id %s: %s＝%s (is %s)" % (name, r["_line"], r["id"], left, right, evaluate(left)))
                    bad += 1
            r["_comp"] = bool(eqs)
            r["_multi"] = len(eqs) >= 2
            r["_entry"] = e
            if name == "jjjc.csv" and e:
                cover[e["id"]] += 1
                if eqs:
                    comp[e["id"]] += 1
                counts[(r["chapter"], r["type"])] += 1

    print("== chapter bank: %d rows, %d equalities recomputed" % (len(bank), nequal))
    for ch in sorted({c for c, _ in counts}, key=int):
        print("  chapter %s: %s  total %d, computational %d" % (
            ch, ", ".join("type %s %d" % (t, counts[(ch, t)]) for t in "12356" if counts[(ch, t)]),
            sum(counts[(ch, t)] for t in "12356"),
            sum(1 for r in bank if r["chapter"] == ch and r["_comp"])))
    cases = collections.Counter(r["case"] for r in bank if r["case"])
    print("  whole cases of 4: %d (%s)" % (sum(v == 4 for v in cases.values()),
                                          ", ".join(sorted(k for k, v in cases.items() if v != 4)) or "none partial"))
    print("  type-6 rows: %d" % sum(r["type"] == "6" for r in bank))
    thin = [s["id"] for s in syl if cover[s["id"]] < 3]
    print("  考点 with fewer than 3 questions: %d/%d %s" % (len(thin), len(syl), " ".join("%s(%d)" % (i, cover[i]) for i in thin)))
    cthin = [s["id"] for s in syl if s["computed"] == "1" and comp[s["id"]] < 2]
    print("  computed 考点 with fewer than 2 computational questions: %d/%d %s" % (
        len(cthin), sum(s["computed"] == "1" for s in syl), " ".join("%s(%d)" % (i, comp[i]) for i in cthin)))
    print("  formula form (下列算式中，正确的是): %d" % sum("算式" in r["question"] for r in bank))
    print("== key balance, chapter bank")
    balance(bank, out_ := [])
    print("\n".join(out_))
    print("== key balance, papers (all)")
    balance(papers, out_ := [])
    print("\n".join(out_))
    for p in sorted({r["paper"] for r in papers}, key=int):
        rows = [r for r in papers if r["paper"] == p]
        pts = collections.Counter()
        comp_pts = 0
        for r in rows:
            if r["_entry"]:
                pts[r["_entry"]["id"].split(".")[0][2:]] += POINTS.get(r["type"], 0)
            if r["_comp"]:
                comp_pts += POINTS.get(r["type"], 0)
        tcount = collections.Counter(r["type"] for r in rows)
        neg = sum(1 for r in rows if r["type"] in "123" and any(w in r["question"] for w in NEGATIVE))
        pcases = collections.Counter(r["case"] for r in rows if r["case"])
        case_ch = {c: {r["_entry"]["id"].split(".")[0][2:] for r in rows if r["case"] == c and r["_entry"]} for c in pcases}
        tax = sum(pts[c] for c in "456")
        print("== paper %s: types %s, points %d, tax chapters %d, computational points %d, negative stems %d" % (
            p, dict(sorted(tcount.items())), sum(POINTS.get(r["type"], 0) for r in rows), tax, comp_pts, neg))
        line = []
        for ch in map(str, range(1, 9)):
            lo, hi = bp.get(ch, (None, None))
            mark = "" if lo is None or lo <= pts[ch] <= hi else "!"
            line.append("%s:%d%s" % (ch, pts[ch], mark))
        print("   chapter points " + " ".join(line))
        print("   cases " + " ".join("%s=%d(ch %s)" % (c, n, "/".join(sorted(case_ch[c]))) for c, n in pcases.items()))
        print("   comp 单选 %d, comp 多选 %d" % (sum(r["_comp"] and r["type"] == "1" for r in rows),
                                                 sum(r["_comp"] and r["type"] == "2" for r in rows)))
        balance(rows, out_ := [], judge_only=True)
        print("\n".join(out_))
    grams = [(n, r, bigrams(r)) for n, rows in (("jjjc.csv", bank), ("mnsj.csv", papers)) for r in rows]
    for n, r, g in grams:
        if n != "mnsj.csv":
            continue
        for m, s2, h in grams:
            if s2 is r or (m == n and int(s2["id"]) < int(r["id"])):
                continue
            if r["case"] and r["case"] == s2["case"]:
                continue
            d = dice(g, h)
            if d >= 0.8:
                print("NEAR COPY (%.0f%%) mnsj.csv id %s ~ %s id %s" % (100 * d, r["id"], m, s2["id"]))
    for line in out:
        print(line)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
