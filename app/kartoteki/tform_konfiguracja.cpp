/*
 * Lets the user view and change the program settings held in konf through a dialog of three tabs.
 * The constructor only builds the controls. Each showing copies konf into them and ends with a
 * snapshot of their state, m_naWejsciu. Applying goes the other way, from the controls into konf
 * and then to ustawienia::zapisz, and a successful write renews the snapshot that Esc compares
 * against. The MF encryption certificates stay outside this path, because a picked file is
 * registered at once. The third tab opens only after a password prompt.
 */
#include "tform_konfiguracja.h"

#include <stan_pol.h>

#include "ustawienia.h"

#include <certyfikat_mf.h>
#include <pokaz_bledu.h>
#include <sciezki.h>
#include <tdm.h>
#include <tform_haslo.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using vimo::rama::podaj_haslo;

namespace vimo::kartoteki {

namespace {

// The object name is read as Latin-1, while the label is UTF-8 because it carries Polish letters.
// Adding the box to a layout already set on a widget gives it that widget as its parent, so
// nothing here has to delete it.
QCheckBox *poleKonf(const char *nazwa, const char *tekst, QLayout *l)
{
    auto *c = new QCheckBox(QString::fromUtf8(tekst));
    c->setObjectName(QString::fromLatin1(nazwa));
    l->addWidget(c);
    return c;
}

// Returns the layout inside the new group box rather than the box, so the caller goes on adding
// rows straight into the group.
QVBoxLayout *grupaKonf(const char *tytul, QVBoxLayout *strona)
{
    auto *g = new QGroupBox(QString::fromUtf8(tytul));
    auto *l = new QVBoxLayout(g);
    strona->addWidget(g);
    return l;
}

// Pages are numbered by the order of these calls, and PCChange recognises the password-protected
// page by its number, so a page inserted before it means changing the number there too.
QVBoxLayout *stronaKonf(QTabWidget *pc, const char *tytul)
{
    auto *sa = new QScrollArea;
    // Lets the content widget follow the size of the scroll area; without it the page would keep
    // its own size when the dialog is resized.
    sa->setWidgetResizable(true);
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    sa->setWidget(w);
    pc->addTab(sa, QString::fromUtf8(tytul));
    return l;
}

} // namespace

TForm_konfiguracja::TForm_konfiguracja(QWidget *owner)
    : dialogi::VDialog(owner)
{
    setObjectName(QStringLiteral("Form_konfiguracja"));
    setWindowTitle(QStringLiteral("Konfiguracja"));
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));

    QVBoxLayout *s1 = stronaKonf(PC, "Podstawowa");
    QVBoxLayout *g = grupaKonf(" Drukowanie ", s1);
    CB_druk_def = poleKonf("CB_druk_def", "Proponuj druk na drukarce domyślnej", g);
    CB_auto_druk_dekr = poleKonf("CB_auto_druk_dekr", "Proponuj wydruk zaksięgowanej poz. (Księga / Inne)", g);
    g = grupaKonf(" Wygląd tabel ", s1);
    CB_grid_zera = poleKonf("CB_grid_zera", "Wyświetlać zera", g);
    auto *hf = new QHBoxLayout;
    hf->addWidget(new QLabel(QStringLiteral("Rozmiar czcionki")));
    CB_grid_font = new QComboBox;
    CB_grid_font->setObjectName(QStringLiteral("CB_grid_font"));
    hf->addWidget(CB_grid_font);
    CB_bold = new QCheckBox(QStringLiteral("Pogrubiona"));
    CB_bold->setObjectName(QStringLiteral("CB_bold"));
    hf->addWidget(CB_bold);
    hf->addStretch(1);
    g->addLayout(hf);
    g = grupaKonf(" Podświetlanie zdublowań w księdze i analizie", s1);
    CB_numer = poleKonf("CB_numer", "Nr dowodu księgowego (również w rejestrach)", g);
    CB_zak = poleKonf("CB_zak", "Kwota zakupu", g);
    CB_sprz = poleKonf("CB_sprz", "Kwota przychodu", g);
    CB_koszt = poleKonf("CB_koszt", "Kwota kosztów", g);
    g = grupaKonf(" Rubryki w księdze ", s1);
    CB_pelna = poleKonf("CB_pelna", "Domyślnie tabela pełna - wszystkie rubryki", g);
    CB_w_rej = poleKonf("CB_w_rej", "Sprawdzanie powiązania zapisu z 2-gim rej.VAT (wydłuża czas)", g);
    // Takes up the spare height, so that the groups stay together at the top of the page.
    s1->addStretch(1);

    QVBoxLayout *s2 = stronaKonf(PC, "Zaawansowana");
    g = grupaKonf(" Ustawienia serwisowe  ", s2);
    CB_servis_jid = poleKonf("CB_servis_jid", "Wyświetlać ID w tabelach (globalne)", g);
    CB_wer_bind = poleKonf("CB_wer_bind", "Użyj alternatywnego sposobu importu danych z JPK", g);
    g = grupaKonf(" Kopia bezpieczeństwa bazy danych ", s2);
    g->addWidget(new QLabel(QStringLiteral("Folder dla wykonania kopii:")));
    DE_backup = new QLineEdit;
    DE_backup->setObjectName(QStringLiteral("DE_backup"));
    g->addWidget(DE_backup);
    auto *hd = new QHBoxLayout;
    hd->addWidget(new QLabel(QStringLiteral("Kopia co")));
    VE_dni = new QSpinBox;
    VE_dni->setObjectName(QStringLiteral("VE_dni"));
    // A spin box clamps what it is given: a stored 12000 would show as 9999, and applying would
    // then write 9999 back to konf.
    VE_dni->setRange(0, 9999);
    hd->addWidget(VE_dni);
    hd->addWidget(new QLabel(QStringLiteral("dni")));
    hd->addStretch(1);
    g->addLayout(hd);
    CB_kopia = poleKonf("CB_kopia", "Rezygnuję z przypomnień o wykonywaniu kopii", g);
    g = grupaKonf(" Parametry usługi wczytywania danych o kontrahentach z bazy GUS ", s2);
    auto *hg = new QHBoxLayout;
    hg->addWidget(new QLabel(QStringLiteral("host")));
    Edit_gus_host = new QLineEdit;
    Edit_gus_host->setObjectName(QStringLiteral("Edit_gus_host"));
    Edit_gus_host->setMaxLength(600);
    hg->addWidget(Edit_gus_host, 1);
    hg->addWidget(new QLabel(QStringLiteral("port")));
    VE_gus_port = new QSpinBox;
    VE_gus_port->setObjectName(QStringLiteral("VE_gus_port"));
    VE_gus_port->setRange(0, 65535);
    hg->addWidget(VE_gus_port);
    g->addLayout(hg);
    g = grupaKonf(" Certyfikat szyfrujący MF ", s2);
    // One pass per gateway, production first and then test. The conditional expressions at the end
    // of the pass choose which member pointers receive the new controls.
    for (bool test : {false, true}) {
        auto *hc = new QHBoxLayout;
        hc->addWidget(new QLabel(test ? QStringLiteral("Bramka testowa") : QStringLiteral("Bramka produkcyjna")));
        auto *e = new QLineEdit;
        e->setObjectName(test ? QStringLiteral("Edit_cert_mf_test") : QStringLiteral("Edit_cert_mf_prod"));
        // The path changes only through the button, so a typed path cannot bypass
        // ustawCertyfikatMf.
        e->setReadOnly(true);
        hc->addWidget(e, 1);
        auto *b = new QPushButton(QStringLiteral("Wybierz..."));
        b->setObjectName(test ? QStringLiteral("Button_cert_mf_test") : QStringLiteral("Button_cert_mf_prod"));
        hc->addWidget(b);
        g->addLayout(hc);
        auto *l = new QLabel;
        l->setObjectName(test ? QStringLiteral("Label_cert_mf_test") : QStringLiteral("Label_cert_mf_prod"));
        l->setWordWrap(true);
        g->addWidget(l);
        (test ? Edit_cert_mf_test : Edit_cert_mf_prod) = e;
        (test ? Button_cert_mf_test : Button_cert_mf_prod) = b;
        (test ? Label_cert_mf_test : Label_cert_mf_prod) = l;
        // The flag is captured by value, since the loop variable no longer exists when the button
        // is clicked.
        connect(b, &QPushButton::clicked, this, [this, test] { wybierzCertyfikatMf(test); });
    }
    s2->addStretch(1);

    QVBoxLayout *s3 = stronaKonf(PC, "Serwisowa");
    CB_edek_test = poleKonf("CB_edek_test", "TESTOWY wyslo elektroniczny", s3);
    s3->addStretch(1);

    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"), this);
    Button_esc->setObjectName(QStringLiteral("Button_esc"));
    Button_zapisz = przycisk(QStringLiteral("Zastosuj i zamknij [PgDn]"), this);
    Button_zapisz->setObjectName(QStringLiteral("Button_zapisz"));
    Button_zastosuj = przycisk(QStringLiteral("Zastosuj"), this);
    Button_zastosuj->setObjectName(QStringLiteral("Button_zastosuj"));

    auto *v = new QVBoxLayout(this);
    v->addWidget(PC, 1);
    auto *h = new QHBoxLayout;
    h->addWidget(Button_zastosuj);
    h->addStretch(1);
    h->addWidget(Button_zapisz);
    h->addWidget(Button_esc);
    v->addLayout(h);
    resize(620, 560);

    // PCChange and wybierzCertyfikatMf call through these two members, so assigning another
    // callable replaces the prompt without touching either method.
    pytajHaslo = [](QWidget *w, const QString &tytul) { return podaj_haslo(w, tytul, QString()); };
    wybierzPlik = [](QWidget *w, const QString &tytul) {
        return QFileDialog::getOpenFileName(w, tytul, QString(), QStringLiteral("Certyfikaty (*.pem *.crt *.cer *.der);;Wszystkie pliki (*)"));
    };
    connect(Button_esc, &QPushButton::clicked, this, &TForm_konfiguracja::Button_escClick);
    connect(Button_zapisz, &QPushButton::clicked, this, &TForm_konfiguracja::Button_zapiszClick);
    connect(Button_zastosuj, &QPushButton::clicked, this, &TForm_konfiguracja::Button_zastosujClick);
    // Connected after the pages are added, because adding the first tab already emits
    // currentChanged.
    connect(PC, &QTabWidget::currentChanged, this, &TForm_konfiguracja::PCChange);
}

void TForm_konfiguracja::showEvent(QShowEvent *e)
{
    dialogi::VDialog::showEvent(e);
    FormShow();
}

void TForm_konfiguracja::FormShow()
{
    // Going back to the first tab emits currentChanged synchronously; the flag makes PCChange
    // ignore a change made by the code itself.
    m_zmieniam = true;
    PC->setCurrentIndex(0);
    m_zmieniam = false;
    for (QScrollArea *sa : PC->findChildren<QScrollArea *>())
        sa->ensureVisible(0, 0);
    // Set by hand, because PCChange returned early under the flag and did not record the page.
    pokazywany_panel = 0;
    CB_druk_def->setChecked(konf.druk_def);
    CB_auto_druk_dekr->setChecked(konf.auto_druk_dekretu);
    CB_grid_zera->setChecked(konf.grid_zera);
    // The dialog can be shown more than once, and without clearing the sizes would be listed
    // twice.
    CB_grid_font->clear();
    for (const QString &r : ustawienia::rozmiaryCzcionki())
        CB_grid_font->addItem(r);
    // The setting is the position in the list, not the size itself, so reordering rozmiaryCzcionki
    // would change the meaning of saved values.
    CB_grid_font->setCurrentIndex(konf.grid_font);
    CB_bold->setChecked(konf.grid_bold);
    CB_numer->setChecked(konf.zdnr);
    CB_zak->setChecked(konf.zdza);
    CB_sprz->setChecked(konf.zdpr);
    CB_koszt->setChecked(konf.zdko);
    CB_pelna->setChecked(konf.tab_pelna);
    CB_w_rej->setChecked(konf.rej_vat);
    CB_servis_jid->setChecked(konf.show_id);
    // Only 2 ticks the box. Applying writes 2 or 1, so any other stored value becomes 1 when the
    // box is left clear.
    CB_wer_bind->setChecked(konf.wer_bind == 2);
    DE_backup->setText(konf.sciezka_backup);
    VE_dni->setValue(konf.kopia_co_dni);
    // The box says that reminders are given up, the opposite of the setting, so it is negated here
    // and again in zastosuj.
    CB_kopia->setChecked(!konf.kopia_robic);
    Edit_gus_host->setText(konf.gus_host);
    VE_gus_port->setValue(konf.gus_port);
    CB_edek_test->setChecked(konf.edek_test);
    for (bool test : {false, true})
        pokazCertyfikatMf(test, certyfikatMf(katalogProgramu(), test));
    // Must come after the last control is filled, otherwise the loading itself would count as a
    // change at Esc.
    m_naWejsciu = dialogi::stanPol(this);
}

// Shows the path and, below it, one of three texts: that no certificate is chosen, the reading
// error, or the subject with the expiry date. The date is in local time, so an expiry at 23:30 UTC
// on 31 December reads as 1 January at UTC+1.
void TForm_konfiguracja::pokazCertyfikatMf(bool test, const QString &plik)
{
    (test ? Edit_cert_mf_test : Edit_cert_mf_prod)->setText(plik);
    QLabel *l = test ? Label_cert_mf_test : Label_cert_mf_prod;
    if (plik.isEmpty()) {
        l->setText(QStringLiteral("Nie wybrano certyfikatu: wysyłka JPK na tę bramkę nie jest możliwa."));
        return;
    }
    const OpisCertyfikatuMf o = opisCertyfikatuMf(plik);
    l->setText(!o.blad.isEmpty() ? o.blad
                                 : o.podmiot + QStringLiteral(", ważny do ")
                                       + o.waznyDo.toLocalTime().toString(QStringLiteral("yyyy-MM-dd")));
}

// Takes effect immediately, without waiting for Zastosuj, and Esc does not undo it. A cancelled
// file choice or a refused certificate leaves the row as it was.
void TForm_konfiguracja::wybierzCertyfikatMf(bool test)
{
    const QString plik = wybierzPlik(this, test ? QStringLiteral("Certyfikat szyfrujący MF - bramka testowa")
                                                : QStringLiteral("Certyfikat szyfrujący MF - bramka produkcyjna"));
    if (plik.isEmpty())
        return;
    if (const Wynik<> w = ustawCertyfikatMf(katalogProgramu(), test, plik); !w) {
        dialogi::pokazBlad(this, QStringLiteral("Certyfikat szyfrujący MF"), w.blad());
        return;
    }
    // Reads the path back instead of showing the picked one, so the row displays the same thing as
    // at the next opening.
    pokazCertyfikatMf(test, certyfikatMf(katalogProgramu(), test));
}

bool TForm_konfiguracja::zastosuj()
{
    konf.druk_def = CB_druk_def->isChecked();
    konf.auto_druk_dekretu = CB_auto_druk_dekr->isChecked();
    konf.grid_zera = CB_grid_zera->isChecked();
    // With nothing selected the index is -1, which is stored as 0, the first size.
    konf.grid_font = std::max(0, CB_grid_font->currentIndex());
    konf.grid_bold = CB_bold->isChecked();
    konf.zdnr = CB_numer->isChecked();
    konf.zdza = CB_zak->isChecked();
    konf.zdpr = CB_sprz->isChecked();
    konf.zdko = CB_koszt->isChecked();
    konf.tab_pelna = CB_pelna->isChecked();
    konf.rej_vat = CB_w_rej->isChecked();
    konf.show_id = CB_servis_jid->isChecked();
    konf.wer_bind = CB_wer_bind->isChecked() ? 2 : 1;
    konf.sciezka_backup = DE_backup->text().trimmed();
    konf.kopia_co_dni = VE_dni->value();
    konf.kopia_robic = !CB_kopia->isChecked();
    konf.gus_host = Edit_gus_host->text();
    konf.gus_port = VE_gus_port->value();
    konf.edek_test = CB_edek_test->isChecked();
    // Not written, the settings stay asked about at Esc: the writing has
    // said why, and the dialog keeps what was typed.
    if (!ustawienia::zapisz(dm(), konf, nr_stacji, login_operatora))
        return false;
    // What has just been written becomes the new baseline; otherwise Esc after Zastosuj would ask
    // about settings already saved.
    m_naWejsciu = dialogi::stanPol(this);
    return true;
}

void TForm_konfiguracja::Button_zastosujClick()
{
    zastosuj();
}

// Closes only after a successful write, so a failure leaves the dialog open with the entries in
// place.
void TForm_konfiguracja::Button_zapiszClick()
{
    if (zastosuj())
        zamknij(QDialog::Accepted);
}

void TForm_konfiguracja::Button_escClick()
{
    // What was changed and not applied is asked about, as an entry form asks.
    if (dialogi::zamknacBezZmian(this, m_naWejsciu, [this] { Button_zapiszClick(); }))
        zamknij(QDialog::Rejected);
}

// Runs when the tab has already switched, so a refusal is carried out by switching back. Going
// from page 1 to page 2 without the password returns to page 1, and pokazywany_panel stays 1. Each
// entry to page 2 asks again.
void TForm_konfiguracja::PCChange(int strona)
{
    if (m_zmieniam)
        return;
    if (strona == 2) {
        // The upper bound is exclusive, so the number lies between 1 and 9998. It reaches the user
        // through the prompt's title.
        const int numer = QRandomGenerator::global()->bounded(1, 9999);
        if (pytajHaslo(this, ustawienia::tytulHasla(numer)) != 1) {
            m_zmieniam = true;
            PC->setCurrentIndex(pokazywany_panel);
            m_zmieniam = false;
            return;
        }
    }
    pokazywany_panel = PC->currentIndex();
}

// False leaves other keys to the caller.
bool TForm_konfiguracja::FormKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_PageDown)
        return nacisnij(Button_zapisz);
    if (e->key() == Qt::Key_Escape)
        return nacisnij(Button_esc);
    return false;
}

// Blocks until the dialog closes. The result is not passed on, since the changes are left in konf.
void pokaz_konfiguracje(QWidget *owner)
{
    TForm_konfiguracja f(owner);
    f.exec();
}

} // namespace vimo::kartoteki
