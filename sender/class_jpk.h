#pragma once
// The sending job: one document of one working folder taken through loading,
// signing, sending and the receipt, one step per call of action. Everything
// it learns goes back into the folder (dokument.ini, log.INI) for the
// desktop program. No widgets: the dialogs are handed in as functions.

#include <blokada_folderu.h>
#include <money.h>

#include <QDate>
#include <QDateTime>
#include <QDomDocument>
#include <QString>
#include <QStringList>
#include <QTime>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace posto {

// posto's exit code when an answer of the gateway's (from the send on) could
// not be written into the working folder: the desktop program takes the filing as sent, its
// reference unknown, and never sends it again on its own.
inline constexpr int KOD_BEZ_ZAPISU_ODPOWIEDZI = 3;
// posto's exit code when the working folder's lock could not be taken at all
// (its file system takes no locks): nothing was signed nor sent, and the
// desktop program notes why beside the row.
inline constexpr int KOD_BEZ_BLOKADY_FOLDERU = 4;

// A send cancelled once its request may have reached the gateway: the
// journal's first line, and what the window says before it goes.
inline constexpr const char *PRZERWANO_PO_WYSLANIU =
    "Wysyłanie przerwano po wysłaniu dokumentu do bramki: mógł on do niej dotrzeć. "
    "Nie zostanie wysłany ponownie bez Twojej decyzji.";
// Whether a job of this process failed to write its answer.
bool odpowiedzNiezapisana();
// A job of this process found that its folder's lock cannot be taken.
bool folderBezBlokady();

struct TCertificate {
    int id = 0;          // the index in the library's list
    QString name, dateFrom, dateTo, serial;
};

// The receipt summary. Przyjeto: "tak" or "nie", empty when the receipt has
// no such field.
struct TUPORec {
    bool serwerProducyjny = false;
    bool Status = false;
    QString NazwaPodmiotuPrzyjmujacego, NumerReferencyjny, SkrotDokumentu, SkrotZlozonejStruktury,
        NazwaStrukturyLogicznej, DataWplyniecia, DataICzas, StempelCzasu, NIP1, NIP2, dataOd, dataDo, nazwaPodmiotu,
        KodUrzedu, KodFormularza, Przyjeto;
};

// The filing a receipt must prove: its reference number, and what the
// document says of itself: the taxpayer's NIP, the codes its form goes by
// (the system code "VAT-7 (20)", the name without its version "VAT-7", the
// element's text "JPK_VAT"), the schema it was written to (the form's code
// and variant, "JPK_V7M (2)", and the document's namespace) and the day it
// was sent. `bezNip`: the sent document was read and names no NIP of its
// taxpayer: then no receipt proves the filing. A folder that records no
// sending (one rebuilt from the firm database) compares no date.
// `edeklaracja`: the filing is an e-declaration, whose receipt's format may
// hold no Przyjeto (a JPK file's receipt must). `pobrano`: the day the
// receipt came (invalid: today).
struct Zlozenie {
    QString ref;
    QString nip;
    QStringList kodyFormularza;
    bool bezNip = false;
    QString struktura;
    QString przestrzen;
    QDate wyslano;
    bool edeklaracja = false;
    QDate pobrano;
    // the sending's moment where the folder records its time (invalid: the
    // day alone is known), and the tax office the document is filed with
    QDateTime wyslanoCzas{};
    QString kodUrzedu{};
};

// What a receipt says of filing `z`. Its Potwierdzenie (the root, as the
// test gateway sends it, or in the ds:Object of the enveloping ds:Signature,
// as production does) must hold once each, as its children (an element of
// that name deeper down is no field of the receipt): NumerReferencyjny (this
// filing's), SkrotDokumentu, NazwaStrukturyLogicznej (the schema of the
// document sent), DataWplyniecia (no earlier than the day before the
// sending, and where the sending's time is known no more than 16 hours
// before it: a station's clock may be off by hours, never by a day; no
// later than the day after the receipt came), KodUrzedu where it has one
// (the office the document names), the taxpayer's
// NIP1 (the filing's; a PESEL1 or another number in its place is another
// taxpayer), KodFormularza (the filing's form) and, in a JPK file's
// receipt, Przyjeto. A Przyjeto there, at most one, must be true; one that
// is no xsd:boolean says nothing, and false is the ministry's refusal of
// the document. The
// fields decide, not the schema: the test gateway's receipt does not meet
// its fixed values.
struct OcenaUpo {
    // why the receipt does not prove the filing; empty when it does
    QString braki;
    // the filing's own whole receipt says that the ministry did not accept
    // the document: a refusal, not a receipt to wait for again
    bool nieprzyjety = false;
    QStringList bledy;  // the receipt's Blad texts: the ministry's reasons
    // what could not be checked of a receipt taken (no KodUrzedu where the
    // document names its office): the confirmed row's note; empty for none
    QString uwaga;
    // "Ministerstwo nie przyjęło dokumentu: <reason>; <reason>", empty
    // unless `nieprzyjety`
    QString opisOdmowy() const;
};
OcenaUpo ocenUpo(const QByteArray &upo, const Zlozenie &z);
// ocenUpo's `braki`.
QString brakiUpo(const QByteArray &upo, const Zlozenie &z);

// Przyjeto's text as xsd:boolean reads it (blanks collapsed): "true" and
// "1" are true, anything else is not.
bool przyjetoTak(const QString &przyjeto);

// One journal entry of log.INI.
struct Toperation {
    int progressStart = 0;
    int progressStop = -1;
    QString name;
    QDate date;
    QTime time;
    QString path;
    QStringList content;
    void saveToIniFile() const;
};

class TJPK {
public:
    // Modal results of the dialogs.
    static constexpr int WYBRANO = 13;
    static constexpr int ANULOWANO = 27;

    TJPK(int aType, int aSerwerType, const QString &aPath);
    ~TJPK();
    TJPK(const TJPK &) = delete;
    TJPK &operator=(const TJPK &) = delete;

    int action();

    // From the window's thread while action waits on the server in another:
    // the transfer ends at once. A send cancelled before its request went out
    // leaves the folder as it was (nothing of it reached the desktop program,
    // and the next run signs and sends again); one cancelled after is a send
    // left unanswered (wyslanoBezOdpowiedzi, przerwanoPoWyslaniu). Kept for
    // the job's lifetime.
    void przerwij();
    bool przerwano() const { return FPrzerwij.load(); }
    // This job's send was cancelled once its request may have reached the gateway.
    bool przerwanoPoWyslaniu() const { return FPrzerwanoPoWyslaniu; }

    // The certificate dialog: WYBRANO with LastSelectedCertificateIndex set,
    // or ANULOWANO. The authorisation-data dialog: WYBRANO with the data set.
    std::function<int(TJPK &)> dialogCertyfikatow;
    std::function<int(TJPK &)> dialogDanych;

    const QString &path() const { return Fpath; }
    const QString &folder() const { return Fpath; }
    bool dirOk() const { return FdirExists; }
    // A folder whose document cannot be read: the job did nothing and
    // writes nothing; the text says why.
    const QString &bladDokumentu() const { return FBladDokumentu; }
    // The last send went out and its answer never came: the gateway may have taken it.
    bool wyslanoBezOdpowiedzi() const { return FWyslanoBezOdpowiedzi; }
    // The folder's lock is not this job's (another posto holds it, or it
    // cannot be taken at all): the job does nothing, `bladDokumentu` says why.
    bool folderZajety() const { return FBlokada && !FBlokada->trzyma(); }
    int serwerType() const { return FserwerType; }
    const QString &filename() const { return FFilename; }
    int progress() const { return FProgress; }
    const QStringList &text() const { return FText; }
    int signMode() const { return FSignMode; }
    void setSignMode(int m) { FSignMode = m; }
    int LastSelectedCertificateIndex() const { return FLastSelectedCertificateIndex; }
    void setLastSelectedCertificateIndex(int i) { FLastSelectedCertificateIndex = i; }
    const QString &refNo() const { return FRefNo; }
    // The reference the gateway gave this file's last upload as it began
    // (InitUploadSigned), kept in dokument.ini (`REF_WYSYLKI`) whatever
    // followed: the desktop program asks the gateway by it when the
    // upload's end went unanswered.
    const QString &refWysylki() const { return FRefWysylki; }
    // The library's hook during this job's upload: the reference kept in the
    // folder before the file goes up; false (the upload stops) when it
    // could not be written.
    bool zapamietajNumerWysylki(const QString &ref);
    const QString &statusCode() const { return FOdpowiedzStatusCode; }
    // Sent and refused for good (a status the desktop program takes as a
    // failure, or the filing's own receipt saying the ministry did not
    // accept the document): asking again changes nothing.
    bool odrzucony() const;
    // the ministry did not accept the document (its receipt says so)
    bool nieprzyjety() const { return FNieprzyjety; }
    // The first answer that could not be written into dokument.ini (empty
    // when every one was): the desktop program cannot learn what the
    // gateway said, so posto says it and ends with KOD_BEZ_ZAPISU_ODPOWIEDZI.
    const QString &bladZapisu() const { return FBladZapisu; }

    QString SignDataNazwisko, SignDataImie, SignDataEmail;
    QDate SignDataUr;
    vimo::Money SignDataKwota;
    // The amount kept in cert.ini could not be unsealed or read: it is
    // asked for again and the file keeps it as it was until then.
    bool SignDataKwotaNieczytelna = false;
    const QString &SignDataNIP() const { return FSignDataNIP; }
    void setSignDataNIP(const QString &t);

    int SHAType() const { return FSHAType; }
    void setSHAType(int);

    int validateWithSchema() { return 0; }
    QString ValidationResultDesc() const { return {}; }
    int ValidationResultCode() const { return 0; }

    QString NIP();
    TUPORec UPOInfo();
    QString nazwaPodmiotu();
    // The filing the receipt of this job must prove.
    Zlozenie zlozenie();
    QString dataOd();
    QString dataDo();

    std::vector<TCertificate> ceryficates;
    // Why files of the store gave no certificate to the list (a password not
    // given or wrong, a damaged file), one line each, and how many of them a
    // new reading asks again for.
    QStringList pominieteCertyfikaty;
    int pominieteDoPonowienia = 0;
    // Reads the list again (the library reads the store's folder again);
    // files left out for want of their password are asked for again. Only
    // signing with a certificate reads it: the store's keys may ask for
    // their passwords.
    void wczytajCertyfikaty();

private:
    void czytajZadanie();
    void czytajCertIni();
    void zapiszCertIni();
    // False when the answer could not be written whole (the folder keeps
    // what it held); the first such failure is kept for the screen.
    bool zapiszOdpowiedz();
    bool bladZapisuOdpowiedzi(const QString &plik, const QString &powod);
    // posto's reason beside the folder's answer, nothing else of it changed
    void zapiszPowodBezOdpowiedzi(const QString &powod);
    bool wczytajDokument(QString *blad = nullptr);
    void krokWczytania();
    void krokPodpisu(Toperation &op);
    void krokWysylki(Toperation &op);
    void krokStatusu();
    // "Status tekst: " + the text, left out when the status has none.
    void dopiszTekstStatusu(const QString &tekst);
    // The files the upload was made of, once the receipt is saved.
    void usunPlikiPosrednie();
    void listaUpo();
    QString sekcjaOdpowiedzi() const { return FserwerType == 0 ? "WysloJPK" : "WysloJPKTest"; }
    QString plikDokumentu() const { return Fpath + FFilename; }
    bool testowy() const { return FserwerType == 1; }
    void okres(QString &od, QString &do_);

    QDomDocument FBody;
    bool FBodyWczytany = false;
    QStringList FText;
    int FserwerType = 1;
    QString FFilename;
    QString Fpath;
    int FProgress = 0;
    QString FRefNo;
    QString FRefWysylki;
    QDate FSendDate, FUpoDate;
    QTime FSendTime, FUpoTime;
    QString FUpoStatus;
    QString FOdpowiedzStatusDescription;
    QString FOdpowiedzStatusCode;
    // why the last step got no answer from the service; empty once one came
    QString FBezOdpowiedzi;
    // The HTTP status with which the service refused the send's request
    // (InitUploadSigned, a part's storage, FinishUpload; a redirect among
    // them): no code of the gateway's processing, so it is kept apart from the codes; 0 when
    // the last send was not refused so.
    int FOdmowaHttp = 0;
    // the filing's own receipt said the ministry did not accept the document
    bool FNieprzyjety = false;
    // OcenaUpo::uwaga of the receipt taken (VIMO_JPK/UWAGA_UPO)
    QString FUwagaUpo;
    // The code and description are the send's answer: the gateway took the
    // document and no receipt question has been answered since. The desktop
    // program reads the filing as sent whatever that code is.
    bool FOdpowiedzWysylki = false;
    // The send's request went out and no answer came (a time-out, a
    // connection closed after it): the gateway may have taken the document,
    // so the desktop program never takes it as a send that reached nothing.
    bool FWyslanoBezOdpowiedzi = false;
    int FSignMode = 0;
    QString FBladZapisu;
    QString FSignDataNIP;
    bool FdirExists = false;
    // held while this job's process lives, whatever becomes of the program
    // that started it
    std::unique_ptr<vimo::pliki::BlokadaFolderu> FBlokada;
    QString FBladDokumentu;
    QString FBladZadania;  // a switch of dokument.ini holding neither 0 nor 1
    int FLastSelectedCertificateIndex = -1;
    int FTYpe = 0;
    int FSHAType = 2;
    std::atomic<bool> FPrzerwij{false};
    bool FPrzerwanoPoWyslaniu = false;
};

} // namespace posto
