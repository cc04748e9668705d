#!/usr/bin/env python3
"""Writes the layout of the VAT-UE form report (druki.Raport_VUE_3.json)
beside this script: pages 1-2 the declaration, 3-4 attachment /A, 5-6 /B,
7-8 /C, 9-10 the correction. The JSON file is what the program reads."""
import os
import sys

TU = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(TU, "..", "..", "wspolne", "szablony"))

from elementy import pole, ramka, tekst, zapisz  # noqa: E402


def naglowek(el, tytul, zalacznik=False):
    el.append(ramka(0, 0, 190, 277, 0.8))
    el.append(tekst(2, 2, 70, 4, "1. Numer Identyfikacyjny Podatnika", 6))
    el.append(pole(2, 6, 70, 6, "nip", 11))
    el.append(tekst(110, 2, 60, 4, "Nr dokumentu / referencja", 6))
    el.append(pole(110, 6, 78, 5, "edek", 7))
    el.append(tekst(2, 14, 120, 8, tytul, 14, True))
    el.append(tekst(125, 14, 14, 4, "Miesiąc", 6))
    el.append(pole(139, 14, 10, 4, "mc", 9))
    el.append(tekst(150, 14, 14, 4, "Kwartał", 6))
    el.append(pole(164, 14, 10, 4, "kw", 9))
    el.append(tekst(125, 19, 14, 4, "Rok", 6))
    el.append(pole(139, 19, 20, 4, "rok", 9))
    if zalacznik:
        el.append(tekst(160, 19, 14, 4, "Nr", 6))
        el.append(pole(170, 19, 18, 4, "nr_zal", 9))
    y = 25
    if not zalacznik:
        el.append(tekst(2, y, 40, 4, "Urząd skarbowy", 6))
        el.append(pole(42, y, 146, 4, "us", 8))
        y += 6
    el.append(ramka(2, y, 4, 4))
    el.append(pole(2, y, 4, 4, "rodzaj_1", 8, "srodek"))
    el.append(tekst(7, y, 60, 4, "1. podatnik niebędący osobą fizyczną", 6.5))
    el.append(ramka(70, y, 4, 4))
    el.append(pole(70, y, 4, 4, "rodzaj_2", 8, "srodek"))
    el.append(tekst(75, y, 40, 4, "2. osoba fizyczna", 6.5))
    y += 6
    el.append(pole(2, y, 186, 4, "opis_podatnika", 6.5))
    el.append(pole(2, y + 4, 186, 5, "tresc_podatnika", 9))
    return y + 11


def tabela(el, y, tytul, pre, n, flaga, dy=4.2):
    el.append(ramka(0, y, 190, 6, 0.5))
    el.append(tekst(2, y + 1, 186, 4, tytul, 7.5, True))
    y += 7
    el.append(tekst(2, y, 10, 4, "Lp.", 6))
    el.append(tekst(14, y, 16, 4, "Kod kraju", 6))
    el.append(tekst(32, y, 60, 4, "Numer identyfikacyjny VAT", 6))
    el.append(tekst(96, y, 36, 4, "Kwota", 6))
    if flaga:
        el.append(tekst(136, y, 30, 4, "Transakcja trójstronna", 6))
    y += 4.5
    for i in range(1, n + 1):
        el.append(tekst(2, y, 10, dy, str(i), 7))
        el.append(pole(14, y, 16, dy, pre + "kod_" + str(i), 8))
        el.append(pole(32, y, 60, dy, pre + "nip_" + str(i), 8))
        el.append(pole(96, y, 36, dy, pre + "kwota_" + str(i), 8, "prawo"))
        if flaga:
            el.append(pole(140, y, 6, dy, pre + "tr_" + str(i), 8, "srodek"))
        y += dy
    return y + 2


def podpis(el, y):
    el.append(ramka(0, y, 190, 6, 0.5))
    el.append(tekst(2, y + 1, 186, 4, "PODPIS PODATNIKA LUB OSOBY REPREZENTUJĄCEJ PODATNIKA", 7.5, True))
    y += 8
    for x, etykieta, p in ((2, "Imię", "imie"), (50, "Nazwisko", "nazwisko"), (100, "Telefon", "tel"),
                           (145, "Data wypełnienia", "wypelnienie")):
        el.append(tekst(x, y, 45, 4, etykieta, 6))
        el.append(pole(x, y + 4, 45, 5, p, 9))


def kontynuacja(el, tytul):
    el.append(ramka(0, 0, 190, 277, 0.8))
    el.append(tekst(2, 2, 186, 6, tytul + " (strona 2)", 10, True))
    el.append(pole(2, 10, 70, 6, "nip", 11))


def deklaracja():
    s1 = []
    y = naglowek(s1, "VAT-UE  INFORMACJA PODSUMOWUJĄCA")
    y = tabela(s1, y, "C. INFORMACJA O WEWNĄTRZWSPÓLNOTOWYCH DOSTAWACH TOWARÓW", "C_", 12, True)
    y = tabela(s1, y, "D. INFORMACJA O WEWNĄTRZWSPÓLNOTOWYCH NABYCIACH TOWARÓW", "D_", 12, True)
    s2 = []
    kontynuacja(s2, "VAT-UE")
    y = tabela(s2, 18, "E. INFORMACJA O WEWNĄTRZWSPÓLNOTOWYM ŚWIADCZENIU USŁUG", "E_", 12, False)
    s2.append(tekst(2, y, 80, 4, "Liczba dołączonych załączników:", 7, True))
    for i, (et, p) in enumerate((("VAT-UE/A", "zal_a"), ("VAT-UE/B", "zal_b"), ("VAT-UE/C", "zal_c"))):
        s2.append(tekst(2 + 60 * i, y + 5, 25, 4, et, 7))
        s2.append(pole(28 + 60 * i, y + 5, 20, 4, p, 9))
    podpis(s2, y + 14)
    return [s1, s2]


def zalacznik(tytul, sekcja, flaga, n):
    pierwsza = n // 2 + 1
    s1 = []
    y = naglowek(s1, tytul, True)
    tabela(s1, y, sekcja, "", 0, flaga)
    y += 7
    s1.append(tekst(2, y, 186, 4, "Lp. 1-" + str(pierwsza), 6))
    s2 = []
    kontynuacja(s2, tytul)
    # one table over both pages: the first half on page 1, the rest on page 2
    el1, el2 = [], []
    yy = y + 5
    for i in range(1, n + 1):
        cel, yy0 = (el1, yy) if i <= pierwsza else (el2, 18 + (i - pierwsza - 1) * 4.2)
        cel.append(tekst(2, yy0, 10, 4.2, str(i), 7))
        cel.append(pole(14, yy0, 16, 4.2, "kod_" + str(i), 8))
        cel.append(pole(32, yy0, 60, 4.2, "nip_" + str(i), 8))
        cel.append(pole(96, yy0, 36, 4.2, "kwota_" + str(i), 8, "prawo"))
        if flaga:
            cel.append(pole(140, yy0, 6, 4.2, "tr_" + str(i), 8, "srodek"))
        if i <= pierwsza:
            yy += 4.2
    return [s1 + el1, s2 + el2]


def korekta():
    s1 = []
    y = naglowek(s1, "VAT-UEK  KOREKTA INFORMACJI PODSUMOWUJĄCEJ", True)
    s1.append(tekst(2, y, 30, 4, "Urząd skarbowy", 6))
    s1.append(pole(32, y, 156, 4, "us", 8))
    y += 6
    for s, tytul, flaga in (("C", "C. KOREKTA INFORMACJI O WEWNĄTRZWSPÓLNOTOWYCH DOSTAWACH TOWARÓW", True),
                            ("D", "D. KOREKTA INFORMACJI O WEWNĄTRZWSPÓLNOTOWYCH NABYCIACH TOWARÓW", True)):
        y = tabela_korekty(s1, y, tytul, s, flaga)
    s2 = []
    kontynuacja(s2, "VAT-UEK")
    y = tabela_korekty(s2, 18, "E. KOREKTA INFORMACJI O WEWNĄTRZWSPÓLNOTOWYM ŚWIADCZENIU USŁUG", "E", False)
    podpis(s2, y + 4)
    return [s1, s2]


def tabela_korekty(el, y, tytul, s, flaga):
    el.append(ramka(0, y, 190, 6, 0.5))
    el.append(tekst(2, y + 1, 186, 4, tytul, 7.5, True))
    y += 7
    el.append(tekst(14, y, 80, 4, "Było", 6, True))
    el.append(tekst(104, y, 80, 4, "Jest", 6, True))
    y += 4.5
    for i in range(1, 7):
        el.append(tekst(2, y, 10, 4.5, str(i), 7))
        for x, h in ((14, "b_"), (104, "j_")):
            el.append(pole(x, y, 10, 4.5, s + h + "kod_" + str(i), 8))
            el.append(pole(x + 10, y, 40, 4.5, s + h + "nip_" + str(i), 8))
            el.append(pole(x + 50, y, 28, 4.5, s + h + "kwota_" + str(i), 8, "prawo"))
            if flaga:
                el.append(pole(x + 80, y, 5, 4.5, s + h + "tr_" + str(i), 8, "srodek"))
        y += 4.5
    return y + 2


def main():
    strony = deklaracja()
    strony += zalacznik("VAT-UE/A", "C. INFORMACJA O WEWNĄTRZWSPÓLNOTOWYCH DOSTAWACH TOWARÓW", True, 59)
    strony += zalacznik("VAT-UE/B", "D. INFORMACJA O WEWNĄTRZWSPÓLNOTOWYCH NABYCIACH TOWARÓW", True, 59)
    strony += zalacznik("VAT-UE/C", "E. INFORMACJA O WEWNĄTRZWSPÓLNOTOWYM ŚWIADCZENIU USŁUG", False, 54)
    strony += korekta()
    zapisz(TU, "Raport_VUE_3", strony)


if __name__ == "__main__":
    main()
