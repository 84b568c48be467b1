"""Reads and writes the bank CSV files in their own style: every field quoted, LF line ends."""
import csv
import io

HEADER = ["id", "type", "chapter", "paper", "question", "A", "B", "C", "D", "E",
          "answer", "explanation", "point", "picture", "case"]


def read(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def dumps(rows, header):
    out = io.StringIO()
    w = csv.writer(out, quoting=csv.QUOTE_ALL, lineterminator="\n")
    w.writerow(header)
    for r in rows:
        w.writerow([r.get(h, "") for h in header])
    return out.getvalue()


def write(path, rows, header=HEADER):
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(dumps(rows, header))
