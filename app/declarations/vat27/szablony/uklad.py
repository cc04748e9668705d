#!/usr/bin/env python3
"""Writes the layout of the VAT-27 form report (druki.Raport_V27_1.json)
beside this script: page 1 the identification and 30 lines of goods, page
2 10 lines of services, the totals and the signature. The JSON file is what
the program reads."""
import os
import sys

TU = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(TU, "..", "..", "wspolne", "szablony"))

from elementy import pole, ramka, tekst, zapisz  # noqa: E402


def znak(el, x, y, p, etykieta):
    el.append(ramka(x, y, 4, 4))
    el.append(pole(x, y, 4, 4, p, 8, "srodek"))
    el.append(tekst(x + 5, y, 60, 4, etykieta, 6.5))


def tabela(el, y, tytul, zm, n_, x_, w_, n, dy):
    el.append(ramka(0, y, 190, 6, 0.5))
    el.append(tekst(2, y + 1, 186, 4, tytul, 7.5, True))
    y += 7
    for x, t in ((2, "Lp."), (10, "Zm."), (18, "Nazwa lub nazwisko i imię nabywcy"), (112, "NIP"), (150, "Łączna wartość")):
        el.append(tekst(x, y, 60, 4, t, 6))
    y += 4.5
    for i in range(1, n + 1):
        s = str(i)
        el.append(tekst(2, y, 8, dy, s, 7))
        el.append(pole(10, y, 6, dy, zm + s, 8, "srodek"))
        el.append(pole(18, y, 92, dy, n_ + s, 7))
        el.append(pole(112, y, 36, dy, x_ + s, 8))
        el.append(pole(150, y, 38, dy, w_ + s, 8, "prawo"))
        y += dy
    return y + 1


def main():
    s1 = [ramka(0, 0, 190, 277, 0.8)]
    s1.append(tekst(2, 2, 70, 4, "1. Numer Identyfikacyjny Podatnika", 6))
    s1.append(pole(2, 6, 70, 6, "nip", 11))
    s1.append(tekst(110, 2, 60, 4, "Nr dokumentu / referencja", 6))
    s1.append(pole(110, 6, 78, 5, "edek", 7))
    s1.append(tekst(2, 14, 110, 8, "VAT-27  INFORMACJA PODSUMOWUJĄCA W OBROCIE KRAJOWYM", 10, True))
    s1.append(pole(115, 14, 20, 4, "okres", 7))
    s1.append(pole(137, 14, 10, 4, "mc_kw", 9))
    s1.append(tekst(150, 14, 10, 4, "Rok", 7))
    s1.append(pole(160, 14, 20, 4, "rok", 9))
    s1.append(tekst(150, 19, 16, 4, "Strona", 7))
    s1.append(pole(166, 19, 20, 4, "nr_zal", 9))
    s1.append(tekst(2, 25, 30, 4, "Urząd skarbowy", 6))
    s1.append(pole(32, 25, 156, 4, "us", 8))
    znak(s1, 2, 31, "cel_1", "złożenie informacji")
    znak(s1, 70, 31, "cel_2", "korekta informacji")
    znak(s1, 2, 37, "rodzaj_1", "1. podatnik niebędący osobą fizyczną")
    znak(s1, 70, 37, "rodzaj_2", "2. osoba fizyczna")
    s1.append(pole(2, 43, 186, 4, "opis10", 6.5))
    s1.append(pole(2, 47, 186, 5, "tresc10", 9))
    y = tabela(s1, 54, "C. INFORMACJA O DOSTAWACH TOWARÓW", "zmiana_", "cn", "cx", "cw", 30, 6.5)
    s1.append(tekst(110, y, 38, 4, "Razem", 7, True))
    s1.append(pole(150, y, 38, 4, "cw", 8, "prawo"))
    s2 = [ramka(0, 0, 190, 277, 0.8)]
    s2.append(tekst(2, 2, 120, 6, "VAT-27 (strona 2)", 10, True))
    s2.append(pole(2, 9, 70, 6, "nip", 11))
    s2.append(pole(166, 9, 20, 4, "nr_zal", 9))
    y = tabela(s2, 18, "D. INFORMACJA O ŚWIADCZONYCH USŁUGACH", "zmiana_D", "dn", "dx", "dw", 10, 6.5)
    s2.append(tekst(110, y, 38, 4, "Razem", 7, True))
    s2.append(pole(150, y, 38, 4, "dw", 8, "prawo"))
    y += 8
    s2.append(ramka(0, y, 190, 6, 0.5))
    s2.append(tekst(2, y + 1, 186, 4, "PODPIS PODATNIKA LUB OSOBY REPREZENTUJĄCEJ PODATNIKA", 7.5, True))
    y += 8
    for x, et, p in ((2, "Imię", "imie"), (50, "Nazwisko", "nazwisko"), (100, "Telefon", "tel"),
                     (145, "Data wypełnienia", "wypelnienie")):
        s2.append(tekst(x, y, 45, 4, et, 6))
        s2.append(pole(x, y + 4, 45, 5, p, 9))
    zapisz(TU, "Raport_V27_1", [s1, s2])


if __name__ == "__main__":
    main()
