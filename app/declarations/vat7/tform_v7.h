#pragma once

#include "pola_v7.h"
#include "przelicz_v7.h"

#include <tdm.h>

#include <QMap>
#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QToolButton;

namespace vimo::dialogi { class PoleDaty; }
namespace vimo::kwoty { class PoleKwoty; }
namespace vimo::vat7 {

// The version sheet of a VAT-7 / VAT-7K declaration: one class for every
// version 15..22, its pages and boxes laid out from the column table (the
// box numbers and labels of the version). It shows what the screen holds
// and hands back what was typed; the screen keeps the amounts.
class TForm_V7 : public QWidget
{
    Q_OBJECT
public:
    TForm_V7(int wersja, int rok, QWidget *rodzic = nullptr);

    int wersja() const { return m_wersja; }

    // Writes the amounts and the typed values into the sheet.
    void pokaz(const vat7::KwotyV7 &k, const vat7::ArkuszV7 &a, const std::array<bool, 51> &rk);
    // Reads what the user typed or chose back into `a`.
    void czytaj(vat7::ArkuszV7 &a) const;
    // Every entry control of the pages read-only (a view) or writable.
    void ustawTylkoOdczyt(bool tylko);
    // Records-only month: only the identification and the JPK page.
    void tylkoJpk();

    QTabWidget *PC = nullptr;
    QLineEdit *Edit_nazwa_zu = nullptr, *Edit_imie_zu = nullptr, *Edit_REGON_zu = nullptr;
    dialogi::PoleDaty *DE_data_ur = nullptr;
    QLabel *Label_imie_ZU = nullptr, *Label_regon = nullptr, *Label_data_ur = nullptr;
    QLabel *Label_RODZAJ = nullptr, *Label_nazwa_zu = nullptr, *Label_uwaga_proc = nullptr,
           *Label_zwrot_uwaga = nullptr, *Label_komunikat1 = nullptr, *Label_nnp = nullptr,
           *Label_dno = nullptr;
    QCheckBox *CB_nadwyzka = nullptr, *CB_przyszle_zobow = nullptr;
    QGroupBox *GB_do_zwr = nullptr;
    QPlainTextEdit *Memo_uzasadnienie = nullptr, *Memo_JPK = nullptr;
    QLabel *Label_podsum_jpk = nullptr, *Label_edycja = nullptr, *Label_zmieniono = nullptr;
    QPushButton *Button_edytuj_JPK = nullptr;
    QPushButton *Button_proc = nullptr; // "Wylicz %", up to version 20

    // The currency edit of a column, the label of an amount; nullptr when
    // the version has none.
    kwoty::PoleKwoty *pole(const QString &kolumna) const { return m_pola.value(kolumna); }
    QLabel *etykieta(const QString &kolumna) const { return m_etykiety.value(kolumna); }
    QCheckBox *flaga(const QString &kolumna) const { return m_flagi.value(kolumna); }
    QRadioButton *trasa(vat7::Trasa t) const;

    // A yes/no pair ("tak" / "nie" in its group); all nullptr when the
    // version has none.
    struct ParaTakNie
    {
        QGroupBox *grupa = nullptr;
        QRadioButton *tak = nullptr, *nie = nullptr;
    };
    ParaTakNie para(const QString &kolumna) const { return m_pary.value(kolumna); }

    // The breakdowns of part 2 that fold away: fixed assets, the other
    // acquisitions, art. 89b ust. 1 and (from version 17) ust. 4.
    struct Sekcja
    {
        QToolButton *przycisk = nullptr; // "Zwiń" while open, "Rozwiń" folded
        QWidget *panel = nullptr;
    };
    Sekcja sekcja(int nr) const { return nr >= 1 && nr <= 4 ? m_sekcje[size_t(nr - 1)] : Sekcja{}; }
    void przelaczSekcje(int nr);

    // Attachments (page 4): ORD-ZU of a correction; up to version 18 the
    // reasons of VAT-ZZ and VAT-ZT while their requests are made.
    QWidget *Panel_uzasadnienie = nullptr, *Panel_ZZ = nullptr, *Panel_ZT = nullptr;
    QComboBox *CB_ZZ = nullptr;
    QPlainTextEdit *Memo_ZZ = nullptr, *Memo_ZT = nullptr;
    // ORD-ZU belongs to a correction only.
    void ustawKorekte(bool korekta);

    // The bad-debt relief rows of the declaration (VAT-ZD), their number of
    // attachments and the sums of those that lower the tax base.
    QWidget *Panel_ZD = nullptr;
    QTableWidget *grid_zd = nullptr;
    QLabel *Label_liczba_ZD = nullptr, *Label_nZD = nullptr, *Label_vZD = nullptr; // up to 20
    void pokazZd(const std::vector<Tdm::rvat_zd> &zd);

    // The taxpayer's ticks in their groups (nullptr where the version
    // has none): GB_korzysta in 18..21, GB_wyk in 21 and 22.
    QGroupBox *grupa(const QString &nazwa) const { return m_grupy.value(nazwa); }

    QLineEdit *Edit_email = nullptr;  // 18..20
    QCheckBox *CB_zwrot_rachVAT = nullptr;

    void Button_edytuj_JPKClick();

signals:
    // A currency edit was left with a value other than on entry.
    void kwotaZmieniona(vat7::Zrodlo zrodlo);
    // A key the screen handles (Esc, F9, Alt with a digit).
    void klawiszEkranu(int klawisz, Qt::KeyboardModifiers mod);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QWidget *strona(const QString &nazwa, const QString &tytul, const QString &sb);
    void dodajPole(const vat7::PoleV7 &p);
    // The row's caption label (nullptr without a caption).
    QLabel *dodajWiersz(QWidget *strona, int pozycja, const QString &etykieta, QWidget *wartosc, QLabel *rk = nullptr);
    QWidget *panelSekcji(int nr);
    struct MiejsceFlagi
    {
        QString grupa, tytul, podpis; // no group: the tick on a row of its own
    };
    MiejsceFlagi miejsceFlagi(const QString &kolumna) const;
    void dodajPare(QWidget *strona, int pozycja, const QString &kolumna, const QString &etykieta);
    static void ustawPare(const ParaTakNie &p, QChar wartosc);
    static QChar wartoscPary(const ParaTakNie &p, QChar dotad);
    // Versions 21, 22: a refund opens the choice of its route.
    void odswiezTrasy();
    // Versions 18..20: the request of a VAT-account refund follows its amount.
    void zmianaRachunkuVat();
    void kolorZwrotuRachVat();
    void sprawdzEmail();
    void pokazZalaczniki();
    bool przejdzEnterem(QWidget *w);

    int m_wersja;
    int m_rok;
    QMap<QString, QWidget *> m_strony;
    QMap<QString, kwoty::PoleKwoty *> m_pola;
    QMap<QString, QLabel *> m_etykiety;
    QMap<QString, QCheckBox *> m_flagi;
    QMap<QString, QLineEdit *> m_teksty;
    QMap<QString, QLabel *> m_rk;
    QMap<int, QRadioButton *> m_trasy;
    QMap<QString, ParaTakNie> m_pary;
    QMap<QString, QGroupBox *> m_grupy;
    std::array<Sekcja, 4> m_sekcje{};
    QString email0; // what Edit_email held when it got the focus
    QSpinBox *CE_ZD = nullptr;
    dialogi::PoleDaty *DE_wypelnienie = nullptr;
    vat7::ArkuszV7 m_arkusz; // what the sheet shows of the settlement beside the edits
    Money m_naWejsciu;
};

} // namespace vimo::vat7
