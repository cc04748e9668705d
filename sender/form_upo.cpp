/*
 * Shows an electronic receipt in a dialog and draws the same record on a printer or into a PDF.
 * The window only displays: setUpoinfo copies the record and fills the grid, while printing is
 * left to a callback set by the window's owner. The printout goes its own way: the caller takes a
 * surface from one of the two surface functions and hands it to drukujUpo, which looks its values
 * up by name in parametryUpo. A field added to the receipt therefore has to be added to both the
 * grid and the printout.
 */
#include "form_upo.h"

#include <surface.h>

#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace posto {

TFUPO::TFUPO(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("FUPO");
    setWindowTitle("UPO");
    resize(927, 469);
    setStyleSheet("QDialog { background: white; }");
    lblInfo = new QLabel(this);
    lblInfo->setObjectName("lblInfo");
    QFont f = lblInfo->font();
    f.setPixelSize(16);
    lblInfo->setFont(f);
    lblInfo->setGeometry(8, 8, 900, 24);
    btnPrint = new QPushButton("Drukuj UPO", this);
    btnPrint->setObjectName("btnPrint");
    btnPrint->setGeometry(8, 40, 140, 25);
    btnClose = new QPushButton("Zamknij", this);
    btnClose->setObjectName("btnClose");
    btnClose->setGeometry(166, 40, 140, 25);
    btnPrint->setAutoDefault(false);
    btnClose->setAutoDefault(false);
    StringGrid1 = new QTableWidget(12, 2, this);
    StringGrid1->setObjectName("StringGrid1");
    QFont g = StringGrid1->font();
    g.setPixelSize(13);
    StringGrid1->setFont(g);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setColumnWidth(0, 600);
    StringGrid1->setColumnWidth(1, 1000);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Calling an empty std::function throws, so with no callback set the button does nothing. The
    // window stays open after printing.
    connect(btnPrint, &QPushButton::clicked, this, [this] {
        if (printUpoProcedure)
            printUpoProcedure();
    });
    connect(btnClose, &QPushButton::clicked, this, [this] { done(13); });
}

// May be called again with another record: setItem deletes the item it replaces, and the row count
// set below drops a verdict row left by the previous receipt. Row 0 stays blank, as the fields
// start at row 1.
void TFUPO::setUpoinfo(const TUPORec &r)
{
    FUPOInfo = r;
    const QString nazwy[] = {
        "Nazwa pełna podmiotu, któremu doręczono dokument elektroniczny:",
        "Identyfikator dokumentu:",
        "Dnia (data,czas):",
        "Skrót złożonego dokumentu - identyczny z wartością użytą do podpisu dokumentu:",
        "Skrót dokumentu w postaci otrzymanej przez system (łącznie z podpisem elektronicznym):",
        "Dokument zweryfikowano pod względem zgodności ze strukturą logiczną:",
        "Identyfikator podatkowy podmiotu występującego jako pierwszy na dokumencie:",
        "Identyfikator podatkowy podmiotu występującego jako drugi na dokumencie:",
        "Urząd skarbowy, do którego został złożony dokument:",
        "Stempel czasu:",
        "Data i czas wystawienia dokumentu"};
    // Matched to the captions by position, so both arrays must keep the same order and the 11
    // entries the loop counts. Entry 1, the reference number, lands in row 2.
    const QString wartosci[] = {r.NazwaPodmiotuPrzyjmujacego, r.NumerReferencyjny, r.DataWplyniecia, r.SkrotDokumentu,
                                r.SkrotZlozonejStruktury, r.NazwaStrukturyLogicznej, r.NIP1, r.NIP2, r.KodUrzedu,
                                r.StempelCzasu, r.DataICzas};
    for (int i = 0; i < 11; ++i) {
        StringGrid1->setItem(i + 1, 0, new QTableWidgetItem(nazwy[i]));
        StringGrid1->setItem(i + 1, 1, new QTableWidgetItem(wartosci[i]));
    }
    // the ministry's verdict on the document, where the receipt gives one
    StringGrid1->setRowCount(r.Przyjeto.isEmpty() ? 12 : 13);
    // Row 12 exists only once the count is 13, so the count has to be set before these items: the
    // table takes no item for a row it lacks.
    if (!r.Przyjeto.isEmpty()) {
        StringGrid1->setItem(12, 0, new QTableWidgetItem(QStringLiteral("Przyjęto:")));
        StringGrid1->setItem(12, 1, new QTableWidgetItem(r.Przyjeto));
    }
    lblInfo->setText(r.serwerProducyjny ? "URZĘDOWE POŚWIADCZENIE ODBIORU DOKUMENTU ELEKTRONICZNEGO"
                                        : "TESTOWE POŚWIADCZENIE ODBIORU DOKUMENTU ELEKTRONICZNEGO");
}

void TFUPO::keyPressEvent(QKeyEvent *e)
{
    // Caught before QDialog, whose own handling of Esc would end with result 0; the caller gets 27
    // here and 13 from the close button.
    if (e->key() == Qt::Key_Escape) {
        done(27);
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFUPO::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    StringGrid1->setGeometry(8, 80, width() - 16, height() - 107 + 80);
}

std::vector<std::pair<QString, QString>> parametryUpo(const TUPORec &r)
{
    std::vector<std::pair<QString, QString>> p = {
        {"upo", r.serwerProducyjny ? "URZĘDOWE POŚWIADCZENIE ODBIORU" : "TESTOWE POŚWIADCZENIE ODBIORU"},
        {"podmiot", r.NazwaPodmiotuPrzyjmujacego},
        {"ident", r.NumerReferencyjny},
        {"dnia", r.DataWplyniecia},
        {"skrot_dok", r.SkrotZlozonejStruktury},
        {"skrot_zloz", r.SkrotDokumentu},
        {"zweryf", r.NazwaStrukturyLogicznej},
        {"nip1", r.NIP1},
    };
    // A code with 0000 anywhere in it gets no "us" entry at all, while one like 1471 does. Readers
    // must cope with the name being absent.
    if (!r.KodUrzedu.contains("0000"))
        p.push_back({"us", r.KodUrzedu});
    p.push_back({"nip2", r.NIP2});
    p.push_back({"stempel", r.StempelCzasu});
    p.push_back({"dataiczas", r.DataICzas});
    p.push_back({"linia1", "Nazwa podmiotu: " + r.nazwaPodmiotu});
    p.push_back({"linia2", "Za okres od: " + r.dataOd + " do: " + r.dataDo});
    return p;
}

std::unique_ptr<vimo::print::Surface> powierzchniaUpo(QPrinter *drukarka, QString *blad)
{
    return vimo::print::powierzchniaDrukarki(drukarka, false, blad);
}

// Differs from the printer's surface only in its target, so drukujUpo draws on either. The caller
// owns the surface and must check it for nullptr before drawing.
std::unique_ptr<vimo::print::Surface> powierzchniaUpoPdf(const QString &plik, QString *blad)
{
    return vimo::print::powierzchniaPdf(plik, false, QStringLiteral("UPO"), blad);
}

bool drukujUpo(vimo::print::Surface &s, const TUPORec &r)
{
    const auto p = parametryUpo(r);
    // A name that is not in the list gives an empty text, which is how an office code left out
    // above reaches the rows below.
    auto wartosc = [&p](const char *nazwa) {
        for (const auto &[n, w] : p)
            if (n == nazwa)
                return w;
        return QString();
    };
    // Values are drawn 10 in from the left, so taking 20 off the page width leaves 10 free on the
    // right as well.
    const double lewy = 0, szer = s.rozmiarStrony().width() - 20;
    double y = 0;
    s.ustawCzcionke("Liberation Sans", 14, true);
    s.tekst(lewy, y, wartosc("upo"));
    y += s.wysokoscLinii();
    s.tekst(lewy, y, "DOKUMENTU ELEKTRONICZNEGO");
    y += 2 * s.wysokoscLinii();
    s.ustawCzcionke("Liberation Sans", 10, false);
    s.tekst(lewy, y, wartosc("linia1"));
    y += s.wysokoscLinii();
    s.tekst(lewy, y, wartosc("linia2"));
    y += 2 * s.wysokoscLinii();
    const std::pair<const char *, const char *> wiersze[] = {
        {"podmiot", "Nazwa pełna podmiotu, któremu doręczono dokument elektroniczny:"},
        {"ident", "Identyfikator dokumentu:"},
        {"dnia", "Dnia (data, czas):"},
        {"skrot_dok", "Skrót złożonego dokumentu:"},
        {"skrot_zloz", "Skrót dokumentu w postaci otrzymanej przez system:"},
        {"zweryf", "Dokument zweryfikowano pod względem zgodności ze strukturą logiczną:"},
        {"nip1", "Identyfikator podatkowy podmiotu występującego jako pierwszy na dokumencie:"},
        {"nip2", "Identyfikator podatkowy podmiotu występującego jako drugi na dokumencie:"},
        {"us", "Urząd skarbowy, do którego został złożony dokument:"},
        {"stempel", "Stempel czasu:"},
        {"dataiczas", "Data i czas wystawienia dokumentu:"},
    };
    for (const auto &[klucz, opis] : wiersze) {
        s.ustawCzcionke("Liberation Sans", 9, true);
        s.tekst(lewy, y, QString::fromUtf8(opis));
        y += s.wysokoscLinii();
        s.ustawCzcionke("Liberation Sans", 10, false);
        // A long digest is cut into lines that fit the page.
        QString reszta = wartosc(klucz);
        // Characters are dropped from the end until the piece fits, so the value's font must be
        // set before measuring. If 40 of a digest's 64 characters fit, the first line takes 40 and
        // the second 24. Stopping at n = 1 makes each pass consume something even on a very narrow
        // page, and an empty value still takes one line.
        do {
            int n = reszta.size();
            while (n > 1 && s.szerokoscTekstu(reszta.left(n)) > szer)
                --n;
            s.tekst(lewy + 10, y, reszta.left(n));
            reszta = reszta.mid(n);
            y += s.wysokoscLinii();
        } while (!reszta.isEmpty());
        y += s.wysokoscLinii() / 2;
    }
    // The drawing calls above are not checked; success is known only from ending the job, so this
    // has to come last.
    return s.zakoncz();
}

} // namespace posto
