#!/usr/bin/env python3
"""Writes the layouts of the VAT-7 reports (VAT7.Raport_V7.json and
VAT7.Raport_przelew.json) beside this script. Run it after changing the rows
below; the JSON files are what the program reads."""
import json
import os

TU = os.path.dirname(os.path.abspath(__file__))


def tekst(x, y, w, h, t, pt=7, bold=False, wyr=None, wiersze=1):
    e = {"typ": "tekst", "x": x, "y": y, "w": w, "h": h, "tekst": t, "punkty": pt}
    if bold:
        e["pogrubiona"] = True
    if wyr:
        e["wyrownanie"] = wyr
    if wiersze > 1:
        e["wiersze"] = wiersze
    return e


def pole(x, y, w, h, p, pt=9, wyr=None, wiersze=1, czcionka=None):
    e = {"typ": "pole", "x": x, "y": y, "w": w, "h": h, "parametr": p, "punkty": pt}
    if wyr:
        e["wyrownanie"] = wyr
    if wiersze > 1:
        e["wiersze"] = wiersze
    if czcionka:
        e["czcionka"] = czcionka
    return e


def ramka(x, y, w, h, g=0.3):
    return {"typ": "ramka", "x": x, "y": y, "w": w, "h": h, "grubosc": g}


def sekcja(el, y, tytul):
    el.append(ramka(0, y, 190, 6, 0.5))
    el.append(tekst(2, y + 1, 186, 4, tytul, 8, True))
    return y + 7


def wiersz(el, y, etykieta, netto=None, vat=None):
    """One box row: the label, then the net and the tax box with their numbers."""
    el.append(tekst(2, y, 108, 6, etykieta, 6.5, wiersze=2))
    for x, p in ((112, netto), (152, vat)):
        if p:
            el.append(pole(x, y, 8, 3, "poz_" + p, 6))
            el.append(ramka(x, y, 37, 6))
            el.append(pole(x + 1, y + 2, 35, 4, p, 9, "prawo", czcionka="Courier New"))
    return y + 6.5


def flaga(el, x, y, etykieta, p):
    el.append(ramka(x, y, 4, 4))
    el.append(pole(x, y, 4, 4, p, 8, "srodek"))
    el.append(tekst(x + 5, y, 40, 4, etykieta, 6.5))


def raport_v7():
    s1 = []
    s1.append(ramka(0, 0, 190, 277, 0.8))
    s1.append(tekst(2, 2, 60, 4, "1. Numer Identyfikacyjny Podatnika", 6))
    s1.append(pole(2, 6, 60, 6, "nip", 11, czcionka="Courier New"))
    s1.append(tekst(120, 2, 60, 4, "Nr dokumentu / referencja", 6))
    s1.append(pole(120, 6, 68, 5, "edek", 8))
    s1.append(tekst(2, 14, 30, 8, "VAT-7", 18, True))
    s1.append(pole(32, 14, 8, 8, "vat7", 18))
    s1.append(tekst(42, 14, 60, 8, "DEKLARACJA DLA PODATKU OD TOWARÓW I USŁUG", 9, True, wiersze=2))
    s1.append(pole(110, 14, 20, 4, "okres", 7))
    s1.append(pole(130, 14, 12, 4, "mc_kw", 10, czcionka="Courier New"))
    s1.append(tekst(145, 14, 10, 4, "Rok", 7))
    s1.append(pole(155, 14, 20, 4, "rok", 10, czcionka="Courier New"))
    s1.append(tekst(110, 19, 20, 4, "Wersja", 7))
    s1.append(pole(130, 19, 12, 4, "ver", 10))
    s1.append(tekst(2, 24, 30, 4, "Podstawa prawna:", 6.5, True))
    s1.append(pole(32, 24, 156, 8, "podstawa", 6.5, wiersze=2))
    s1.append(tekst(2, 32, 30, 4, "Składający:", 6.5, True))
    s1.append(pole(32, 32, 156, 8, "skladajacy", 6.5, wiersze=2))
    y = sekcja(s1, 41, "A. MIEJSCE I CEL SKŁADANIA DEKLARACJI")
    s1.append(tekst(2, y, 50, 4, "Urząd skarbowy, do którego adresowana jest deklaracja", 6.5))
    s1.append(pole(60, y, 128, 5, "us", 9))
    y += 6
    flaga(s1, 2, y, "złożenie deklaracji", "cel_1")
    flaga(s1, 60, y, "korekta deklaracji", "cel_2")
    y = sekcja(s1, y + 6, "B. DANE IDENTYFIKACYJNE PODATNIKA")
    flaga(s1, 2, y, "podatnik niebędący osobą fizyczną", "rodzaj_1")
    flaga(s1, 80, y, "osoba fizyczna", "rodzaj_2")
    y += 5
    s1.append(pole(2, y, 186, 4, "opis9", 6.5))
    s1.append(pole(2, y + 4, 186, 5, "tresc9", 10))
    y = sekcja(s1, y + 10, "C. ROZLICZENIE PODATKU NALEŻNEGO")
    s1.append(tekst(112, y, 37, 4, "Podstawa opodatkowania w zł", 6, wyr="srodek"))
    s1.append(tekst(152, y, 37, 4, "Podatek należny w zł", 6, wyr="srodek"))
    y += 4.5
    for etk, n, v in (
            ("Dostawa towarów oraz świadczenie usług na terytorium kraju, zwolnione od podatku", "nzw", None),
            ("Dostawa towarów oraz świadczenie usług poza terytorium kraju", "nptk", None),
            ("- w tym świadczenie usług, o których mowa w art. 100 ust. 1 pkt 4 ustawy", "a100", None),
            ("Dostawa towarów oraz świadczenie usług na terytorium kraju, opodatkowane stawką 0%", "n0", None),
            ("- w tym dostawa towarów, o której mowa w art. 129 ustawy", "a129", None),
            ("Dostawa towarów oraz świadczenie usług na terytorium kraju, opodatkowane stawką 5%", "nc", "vc"),
            ("Dostawa towarów oraz świadczenie usług na terytorium kraju, opodatkowane stawką 8%", "nb", "vb"),
            ("Dostawa towarów oraz świadczenie usług na terytorium kraju, opodatkowane stawką 23%", "na", "va"),
            ("Wewnątrzwspólnotowa dostawa towarów", "ue", None),
            ("Eksport towarów", "exp", None),
            ("Wewnątrzwspólnotowe nabycie towarów", "nwnt", "vwnt"),
            ("Import towarów podlegający rozliczeniu zgodnie z art. 33a ustawy", "nit", "vit"),
            ("Import usług z wyłączeniem usług nabywanych od podatników podatku od wartości dodanej, do których stosuje się art. 28b ustawy", "niu", "viu"),
            ("Import usług nabywanych od podatników podatku od wartości dodanej, do których stosuje się art. 28b ustawy", "n28b", "v28b"),
            ("Dostawa towarów oraz świadczenie usług, dla których podatnikiem jest nabywca zgodnie z art. 17 ust. 1 pkt 7 lub 8 ustawy (wypełnia dostawca)", "npjn_sp", None),
            ("Dostawa towarów, dla których podatnikiem jest nabywca zgodnie z art. 17 ust. 1 pkt 5 ustawy (wypełnia nabywca)", "npjn_tp", "vpjn_tp"),
            ("Dostawa towarów oraz świadczenie usług, dla których podatnikiem jest nabywca zgodnie z art. 17 ust. 1 pkt 7 lub 8 ustawy (wypełnia nabywca)", "npjn_rc", "vpjn_rc"),
            ("Kwota podatku należnego od towarów i usług objętych spisem z natury, o którym mowa w art. 14 ust. 5 ustawy", None, "rem_s"),
            ("Zwrot odliczonej lub zwróconej kwoty wydatkowanej na zakup kas rejestrujących, o którym mowa w art. 111 ust. 6 ustawy", None, "zwr_kas"),
            ("Kwota podatku należnego od wewnątrzwspólnotowego nabycia środków transportu", None, "transp"),
            ("Kwota podatku od wewnątrzwspólnotowego nabycia paliw silnikowych", None, "paliw"),
            ("Razem", "nrazem_sp", "vrazem_sp")):
        y = wiersz(s1, y, etk, n, v)
    s2 = [ramka(0, 0, 190, 277, 0.8)]
    y = sekcja(s2, 2, "D. ROZLICZENIE PODATKU NALICZONEGO")
    s2.append(tekst(112, y, 37, 4, "Wartość netto w zł", 6, wyr="srodek"))
    s2.append(tekst(152, y, 37, 4, "Podatek naliczony w zł", 6, wyr="srodek"))
    y += 4.5
    for etk, n, v in (
            ("Kwota nadwyżki z poprzedniej deklaracji", None, "z_prz"),
            ("Nabycie towarów i usług zaliczanych u podatnika do środków trwałych", "zn_st", "zv_st"),
            ("Nabycie towarów i usług pozostałych", "zn_in", "zv_in"),
            ("Korekta podatku naliczonego od nabycia środków trwałych", None, "kor_st"),
            ("Korekta podatku naliczonego od pozostałych nabyć", None, "kor_in"),
            ("Korekta podatku naliczonego, o której mowa w art. 89b ust. 1 ustawy", None, "rem_z"),
            ("Korekta podatku naliczonego, o której mowa w art. 89b ust. 4 ustawy", None, "rem_z4"),
            ("Razem kwota podatku naliczonego do odliczenia", None, "zv_razem")):
        y = wiersz(s2, y, etk, n, v)
    y = sekcja(s2, y + 1, "E. OBLICZENIE WYSOKOŚCI ZOBOWIĄZANIA PODATKOWEGO LUB KWOTY ZWROTU")
    for etk, v in (
            ("Kwota wydatkowana na zakup kas rejestrujących, do odliczenia w danym okresie rozliczeniowym", "kas_odl"),
            ("Kwota podatku objęta zaniechaniem poboru", "zaniech"),
            ("Kwota podatku podlegająca wpłacie do urzędu skarbowego", "do_US"),
            ("Kwota wydatkowana na zakup kas rejestrujących, przysługująca do zwrotu w danym okresie rozliczeniowym", "kas_zwr"),
            ("Nadwyżka podatku naliczonego nad należnym", "nadwyzka"),
            ("Kwota do zwrotu na rachunek wskazany przez podatnika", "bank"),
            ("w tym: na rachunek VAT", "rach_vat"),
            ("w terminie 25 dni", "bank25"),
            ("w terminie 60 dni", "bank60"),
            ("w terminie 180 dni", "bank180"),
            ("Kwota do przeniesienia na następny okres rozliczeniowy", "do_przen")):
        y = wiersz(s2, y, etk, None, v)
    y = sekcja(s2, y + 1, "F. INFORMACJE DODATKOWE")
    flaga(s2, 2, y, "art. 119", "a119")
    flaga(s2, 50, y, "art. 120 ust. 4 lub 5", "a120")
    flaga(s2, 98, y, "art. 122", "a122")
    flaga(s2, 146, y, "art. 136", "a136")
    y += 5
    flaga(s2, 2, y, "obniżenie (art. 108d)", "art108d")
    flaga(s2, 50, y, "zwrot na rachunek VAT", "jwn_zwr_vat")
    flaga(s2, 98, y, "MPP", "j_mpp")
    y = sekcja(s2, y + 6, "G. INFORMACJA O ZAŁĄCZNIKACH")
    flaga(s2, 2, y, "VAT-ZZ: tak", "zwrot_1")
    flaga(s2, 50, y, "nie", "zwrot_2")
    flaga(s2, 98, y, "VAT-ZT: tak", "przysp_1")
    flaga(s2, 146, y, "nie", "przysp_2")
    y += 5
    flaga(s2, 2, y, "VAT-ZD: tak", "zd_1")
    flaga(s2, 50, y, "nie", "zd_2")
    s2.append(tekst(98, y, 30, 4, "Liczba VAT-ZD", 6.5))
    s2.append(pole(130, y, 10, 4, "ZD", 8))
    y = sekcja(s2, y + 6, "H. KONTAKT Z PODATNIKIEM I OŚWIADCZENIE")
    for x, etk, p in ((2, "Imię", "imie"), (50, "Nazwisko", "nazwisko"), (98, "Telefon", "tel"),
                      (146, "Data wypełnienia", "wypelnienie")):
        s2.append(tekst(x, y, 46, 3, etk, 6))
        s2.append(pole(x, y + 3, 46, 5, p, 9))
    y += 9
    s2.append(tekst(2, y, 46, 3, "E-mail", 6))
    s2.append(pole(2, y + 3, 90, 5, "email", 9))
    return {"nazwa": "Raport_V7", "strony": [{"elementy": s1}, {"elementy": s2}]}


def raport_przelew():
    e = [ramka(0, 0, 190, 110, 0.8),
         tekst(4, 2, 150, 6, "POLECENIE PRZELEWU / WPŁATA NA RACHUNEK ORGANU PODATKOWEGO", 9, True),
         tekst(4, 10, 120, 3.5, "nazwa urzędu skarbowego", 6.5),
         pole(4, 14, 150, 5, "US1", 10, czcionka="Courier New"),
         pole(4, 19.5, 150, 5, "US2", 10, czcionka="Courier New"),
         tekst(4, 26, 120, 3.5, "nr rachunku urzędu skarbowego", 6.5),
         pole(4, 30, 150, 5, "kontoUS", 10, czcionka="Courier New"),
         tekst(4, 37, 40, 3.5, "kwota", 6.5),
         pole(4, 41, 80, 5, "kwota", 10, czcionka="Courier New"),
         # "got" marks a transfer and "przel" a cash payment: the parameters keep their names
         ramka(100, 41, 4, 4), pole(100, 41, 4, 4, "got", 8, "srodek"), tekst(105, 41, 20, 4, "przelew", 6.5),
         ramka(130, 41, 4, 4), pole(130, 41, 4, 4, "przel", 8, "srodek"), tekst(135, 41, 20, 4, "wpłata", 6.5),
         pole(4, 48, 150, 3.5, "forma", 6.5),
         pole(4, 52, 180, 5, "kontopdt", 10, czcionka="Courier New"),
         tekst(4, 59, 120, 3.5, "nazwa i adres zobowiązanego", 6.5),
         pole(4, 63, 180, 5, "pdt1", 10, czcionka="Courier New"),
         pole(4, 68.5, 180, 5, "pdt2", 10, czcionka="Courier New"),
         tekst(4, 76, 40, 3.5, "identyfikator (NIP)", 6.5),
         pole(4, 80, 60, 5, "nip", 10, czcionka="Courier New"),
         tekst(70, 76, 30, 3.5, "okres", 6.5),
         pole(70, 80, 30, 5, "okr", 10, czcionka="Courier New"),
         tekst(110, 76, 40, 3.5, "symbol formularza", 6.5),
         pole(110, 80, 40, 5, "formularz", 10, czcionka="Courier New"),
         tekst(4, 88, 120, 3.5, "identyfikacja zobowiązania", 6.5),
         pole(4, 92, 180, 5, "ident_zobow", 10, czcionka="Courier New")]
    return {"nazwa": "Raport_przelew", "strony": [{"elementy": e}]}


def zalacznik(nazwa, tytul, pre, n, z_kwota, z_powodem):
    """ORD-ZU, VAT-ZZ, VAT-ZT: the taxpayer's name lines, the amount, the reasons."""
    e = [ramka(0, 0, 190, 277, 0.8),
         tekst(2, 2, 60, 4, "1. Numer Identyfikacyjny Podatnika", 6),
         pole(2, 6, 60, 6, "nip", 11, czcionka="Courier New"),
         tekst(2, 14, 186, 8, tytul, 14, True)]
    y = sekcja(e, 24, "A. DANE IDENTYFIKACYJNE PODATNIKA")
    for i, nr in enumerate((n, n + 1)):
        e.append(pole(2 + 94 * i, y, 90, 3.5, "opis%s%d" % (pre, nr), 6.5))
        e.append(pole(2 + 94 * i, y + 3.5, 90, 5, "tresc%s%d" % (pre, nr), 10))
    e.append(pole(2, y + 10, 90, 5, "tresc%s%d" % (pre, n + 2), 10))
    e.append(pole(96, y + 10, 90, 5, "tresc%s%d" % (pre, n + 3), 10))
    y += 17
    if z_kwota:
        y = sekcja(e, y, "B. KWOTA")
        e.append(pole(2, y, 60, 5, "kwota", 10, czcionka="Courier New"))
        y += 7
    if z_powodem:
        y = sekcja(e, y, "C. PRZYCZYNA ZWROTU")
        e.append(pole(2, y, 186, 16, "powod", 8, wiersze=4))
        y += 18
    y = sekcja(e, y, "UZASADNIENIE")
    e.append(pole(2, y, 186, 180, "uzasadnienie", 8, wiersze=45))
    return {"nazwa": nazwa, "strony": [{"elementy": e}]}


def raport_vat_zd():
    s1 = [ramka(0, 0, 190, 277, 0.8),
          tekst(2, 2, 60, 4, "1. Numer Identyfikacyjny Podatnika", 6),
          pole(2, 6, 60, 6, "nip", 11, czcionka="Courier New"),
          tekst(120, 2, 30, 4, "Nr załącznika", 6), pole(150, 2, 20, 5, "nr_zal", 10),
          tekst(2, 14, 186, 8, "VAT-ZD ZAWIADOMIENIE O SKORYGOWANIU PODSTAWY OPODATKOWANIA ORAZ KWOTY PODATKU NALEŻNEGO", 9, True, wiersze=2),
          tekst(2, 24, 20, 4, "Miesiąc", 7), pole(22, 24, 12, 4, "mc", 10),
          tekst(40, 24, 20, 4, "Kwartał", 7), pole(60, 24, 12, 4, "kw", 10),
          tekst(80, 24, 12, 4, "Rok", 7), pole(92, 24, 20, 4, "rok", 10)]
    y = sekcja(s1, 30, "A. DANE IDENTYFIKACYJNE PODATNIKA")
    flaga(s1, 2, y, "podatnik niebędący osobą fizyczną", "rodzaj_1")
    flaga(s1, 80, y, "osoba fizyczna", "rodzaj_2")
    s1.append(pole(2, y + 5, 186, 4, "opis9", 6.5))
    s1.append(pole(2, y + 9, 186, 5, "tresc9", 10))
    y = sekcja(s1, y + 16, "B. WIERZYTELNOŚCI")
    kol = (("Dłużnik", "dluznik", 2, 50), ("NIP", "nip", 52, 24), ("Dokument", "dokument", 76, 30),
           ("Data", "data", 106, 18), ("Termin", "termin", 124, 18), ("Netto", "Kwota_netto", 142, 24),
           ("VAT", "Kwota_vat", 166, 22))
    for etk, _, x, w in kol:
        s1.append(tekst(x, y, w, 4, etk, 6.5, True))
    y += 5
    for j in range(1, 9):
        for _, p, x, w in kol:
            s1.append(pole(x, y, w, 5, p + str(j), 7, "prawo" if p.startswith("Kwota") else None))
        y += 6
    s2 = [ramka(0, 0, 190, 277, 0.8)]
    y = sekcja(s2, 2, "C. RAZEM")
    s2.append(tekst(2, y, 60, 5, "Kwota netto razem", 8))
    s2.append(pole(62, y, 40, 5, "Kwota_netto_razem", 10, "prawo", czcionka="Courier New"))
    s2.append(tekst(110, y, 40, 5, "Kwota VAT razem", 8))
    s2.append(pole(148, y, 40, 5, "Kwota_vat_razem", 10, "prawo", czcionka="Courier New"))
    return {"nazwa": "Raport_VAT_ZD_1", "strony": [{"elementy": s1}, {"elementy": s2}]}


for nazwa, uklad in (("VAT7.Raport_V7.json", raport_v7()), ("VAT7.Raport_przelew.json", raport_przelew()),
                     ("VAT7.Raport_ORD_ZU_2.json", zalacznik("Raport_ORD_ZU_2", "ORD-ZU UZASADNIENIE PRZYCZYN KOREKTY", "ZU", 5, False, False)),
                     ("VAT7.Raport_VAT_ZZ.json", zalacznik("Raport_VAT_ZZ", "VAT-ZZ WNIOSEK O ZWROT PODATKU VAT", "ZZ", 4, True, True)),
                     ("VAT7.Raport_VAT_ZT.json", zalacznik("Raport_VAT_ZT", "VAT-ZT WNIOSEK O PRZYSPIESZENIE ZWROTU", "ZT", 4, True, False)),
                     ("VAT7.Raport_VAT_ZD_1.json", raport_vat_zd())):
    with open(os.path.join(TU, nazwa), "w", encoding="utf-8") as f:
        json.dump(uklad, f, ensure_ascii=False, indent=1)
        f.write("\n")
