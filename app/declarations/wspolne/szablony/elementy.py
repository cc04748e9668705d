"""The elements the VAT-UE and VAT-27 form layouts are drawn with, and the
writing of a layout beside the script that builds it."""
import json
import os


def tekst(x, y, w, h, t, pt=7, bold=False):
    e = {"typ": "tekst", "x": x, "y": y, "w": w, "h": h, "tekst": t, "punkty": pt}
    if bold:
        e["pogrubiona"] = True
    return e


def pole(x, y, w, h, p, pt=8, wyr=None):
    e = {"typ": "pole", "x": x, "y": y, "w": w, "h": h, "parametr": p, "punkty": pt, "czcionka": "Courier New"}
    if wyr:
        e["wyrownanie"] = wyr
    return e


def ramka(x, y, w, h, g=0.3):
    return {"typ": "ramka", "x": x, "y": y, "w": w, "h": h, "grubosc": g}


def zapisz(folder, nazwa, strony):
    """The report `nazwa` with the element lists `strony`, as folder/druki.<nazwa>.json."""
    raport = {"nazwa": nazwa, "strony": [{"elementy": s} for s in strony]}
    with open(os.path.join(folder, "druki." + nazwa + ".json"), "w", encoding="utf-8") as f:
        json.dump(raport, f, ensure_ascii=False, indent=1)
        f.write("\n")
