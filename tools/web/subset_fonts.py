#!/usr/bin/env python3
"""Cuts the page's fonts down to the characters the game can show, so the page downloads a few
dozen kilobytes of font instead of two whole DejaVu faces.

  subset_fonts.py OUT_DIR --sources DIR... --fonts FONT.ttf...

The characters: printable ASCII (numbers, names and every text the game builds at run time are
made of it), and every other character the sources write, raw or as a \\u / \\U escape. Each
font is written to OUT_DIR under its own name, and only when its bytes change (the link of the
page's data file depends on it).
"""
import argparse
import io
import logging
import pathlib
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

ESCAPE = re.compile(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})")


def characters(dirs):
    chars = set(range(0x20, 0x7F))
    for d in dirs:
        for path in sorted(pathlib.Path(d).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8")
            chars.update(ord(c) for c in text if ord(c) >= 0x80)
            for m in ESCAPE.finditer(text):
                chars.add(int(m.group(1) or m.group(2), 16))
    return chars


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out_dir")
    parser.add_argument("--sources", nargs="+", required=True)
    parser.add_argument("--fonts", nargs="+", required=True)
    args = parser.parse_args()
    logging.getLogger("fontTools").setLevel(logging.ERROR)  # not each table it drops
    chars = characters(args.sources)
    out_dir = pathlib.Path(args.out_dir)
    out_dir.mkdir(parents=True, exist_ok=True)
    options = subset.Options()  # the defaults keep hinting and kerning: the text looks as before
    for name in args.fonts:
        font = TTFont(name)
        missing = sorted(c for c in chars if c >= 0x80 and c not in font.getBestCmap())
        sub = subset.Subsetter(options)
        sub.populate(unicodes=chars)
        sub.subset(font)
        buffer = io.BytesIO()
        font.save(buffer)
        out = out_dir / pathlib.Path(name).name
        data = buffer.getvalue()
        if not out.exists() or out.read_bytes() != data:
            out.write_bytes(data)
        gone = ", ".join("U+%04X" % c for c in missing)
        print(f"{out.name}: {len(chars)} characters, {pathlib.Path(name).stat().st_size} -> {len(data)} bytes"
              + (f" (the font has no {gone})" if gone else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
