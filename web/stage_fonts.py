#!/usr/bin/env python3
"""Cuts the game's fonts down to the characters the game can show, for the browser build's download.

Usage: stage_fonts.py DATA_DIR SOURCE_DIR STAGE_DIR [FONT_PREFIX]
The characters are those of every text in DATA_DIR's JSON files and every character of the
program's sources in SOURCE_DIR (texts still written in the code), with printable ASCII and the
Latin letters. Reads DATA_DIR/fonts.json, writes one cut font per face to STAGE_DIR/fonts/ and
writes STAGE_DIR/data/fonts.json pointing at them as FONT_PREFIX/NAME (default /fonts, where the
page's file system has them).
"""
import json
import pathlib
import subprocess
import sys


def texts(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for v in value:
            yield from texts(v)
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from texts(v)


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    data, source, stage = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    prefix = sys.argv[4].rstrip("/") if len(sys.argv) == 5 else "/fonts"
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for f in sorted(data.rglob("*.json")):
        for t in texts(json.loads(f.read_text(encoding="utf-8"))):
            chars.update(t)
    # Any character of the code: a text the code shows is kept even when no data file has it.
    for f in sorted(source.rglob("*")):
        if f.suffix in (".cpp", ".h"):
            chars.update(c for c in f.read_text(encoding="utf-8") if ord(c) > 0x7F)
    # Texts made at run time (numbers, names) may use any Latin letter, Romanian's included.
    chars.update(chr(c) for c in range(0xA0, 0x180))
    chars.update(chr(c) for c in range(0x218, 0x21C))
    chars = sorted(c for c in chars if c >= " ")
    (stage / "fonts").mkdir(parents=True, exist_ok=True)
    text_file = stage / "fonts" / "characters.txt"
    text_file.write_text("".join(chars), encoding="utf-8")

    fonts = json.loads((data / "fonts.json").read_text(encoding="utf-8"))
    made = {}
    for font in fonts["fonts"].values():
        chain = []
        for face in font["chain"]:
            file, index = (face, 0) if isinstance(face, str) else (face["file"], face.get("index", 0))
            key = (file, index)
            if key not in made:
                src = pathlib.Path(file)
                name = f"{src.stem}-{index}.ttf" if src.suffix == ".ttc" else src.stem + ".ttf"
                if src.suffix in (".otf", ".ttc"):
                    name = name.rsplit(".", 1)[0] + ".otf"
                subprocess.run(["pyftsubset", str(src), f"--font-number={index}", f"--text-file={text_file}",
                                "--layout-features=*", "--no-hinting", "--desubroutinize",
                                f"--output-file={stage / 'fonts' / name}"], check=True)
                made[key] = prefix + "/" + name
            chain.append(made[key])
        font["chain"] = chain
    (stage / "data").mkdir(parents=True, exist_ok=True)
    (stage / "data" / "fonts.json").write_text(json.dumps(fonts, indent=2, ensure_ascii=False) + "\n", encoding="utf-8")
    total = sum(p.stat().st_size for p in (stage / "fonts").glob("*.*tf"))
    print(f"fonts: {len(made)} faces, {len(chars)} characters, {total / 1e6:.1f} MB")


if __name__ == "__main__":
    main()
