#pragma once

#ifndef Q_MOC_RUN
#include "client_dataset.h"
#include "filtrowanie.h"
#include "mgrid_eksport.h"
#include "mgrid_filtry.h"
#include "mgrid_konfig.h"
#include "mgrid_szukaj.h"
#include "mgrid_wydruk.h"
#include <tdm_types.h>
#endif

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;

namespace vimo::db {
class Connection;
}

namespace vimo::grids {

class TJvDBGrid;
class TColumn;
class TSumator;

// The environment of a grid.
struct TpyxParamsRec
{
    QDate ParamDataDruku = QDate::currentDate();
    int ParamFontSize = 10;
    int ParamUserId = 0;
    QString ParamUserName = QStringLiteral("default");
    int ParamStationId = 0;
    QString ParamStationName = QStringLiteral("default");
    QString ParamFirmaNazwa, ParamFirmaNip, ParamFirmaMiasto;
    TColor ParamDefaultCOlor = 0xFFFBF0; // cream
    int ParamColumnHeaderAlignment = 2;
    bool IsKalkulator = false;
    db::Connection *GridFBConnection = nullptr;
};

// What the colouring event hands back; 0 keeps the drawing's own value.
struct tcellkolor
{
    TColor cell_kolor = 0;
    TColor font_kolor = 0;
    bool bold = false;
    void init() { *this = {}; }
};

// One filter group above the grid: the button that switches the whole group
// off (disabled on a group the screen fixed) and the group's description.
class PanelGrupyFiltrow : public QWidget
{
    Q_OBJECT
public:
    PanelGrupyFiltrow(QWidget *rodzic, const QString &opis, bool usuwalna);
    QToolButton *FimgDelete = nullptr;
    QLabel *FlabelInfo = nullptr;
};

// One quick-filter box: the edit, the switch between rows that contain the
// text and rows that do not, and the button that closes the box.
class BoxFiltra : public QWidget
{
    Q_OBJECT
public:
    explicit BoxFiltra(QWidget *rodzic);
    void pokazZawiera(bool zawiera);
    QLineEdit *edit = nullptr;
    QToolButton *FBtnPlusMinus = nullptr;
    QToolButton *FBtnClose = nullptr;
};

class TMgrid;
using TWarunek = std::function<tcellkolor(TMgrid &, TColumn &)>;

// A screen command button.
class TMToolButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    QString shortkey; // characters of the virtual-key codes ("\r" for Enter)
    Qt::KeyboardModifiers shift;
    bool addToPopUpMenu = false;
};

// The newer list widget: title, command bar, quick-filter bar, filter
// panels, the data grid with coloured cells, a record counter, an optional
// sum panel and screen commands. It is not a control itself: it owns
// basePanel, which fills the parent.
class TMgrid : public QObject
{
    Q_OBJECT
public:
    TMgrid(QWidget *aParent, const QString &name, const QString &user = {});
    ~TMgrid() override;

    // ---- binding and configuration ----
    void setDataSet(dane::ClientDataSet *ds);
    dane::ClientDataSet *DataSet() const { return Fdataset; }
    void setTitle(const QString &t);
    Tgridconfig &konfig() { return Fkonfig; }
    void konfiguruj(const Tgridconfig *konf = nullptr);
    void setDefaultConfig();
    void setDeafultColumsOrder();
    void clearKonfig() { Fkonfig = Tgridconfig(); }
    void setSumator(TSumator *s);
    TSumator *sumator() const { return Fsumator; }
    void sumuj();
    bool isSuma() const;
    void setExecTime(double dni);

    // ---- columns ----
    // In display order.
    std::vector<TMycolumn *> columns();
    TMycolumn *currentColumn();
    TMycolumn *FindColumn(const QString &aFieldName);
    QString currentCellAsText() const;
    // The colouring event's view of the row being painted (the dataset's
    // cursor stays where it is while the grid paints).
    db::Value wartoscRysowana(const QString &pole) const;
    TJvDBGrid *dbgrid() const { return Fgrid; }

    // ---- layout file ----
    void loadLayout();
    void saveLayout();

    // ---- commands ----
    TMToolButton *addAction(const QString &aCaption, std::function<void()> aAction, const QString &aShortKey,
                            Qt::KeyboardModifiers aShift, bool addToPopUpMenu, int aToolBarIndex = 0);
    void clearActions();
    void addPopUpMenuItem(const QString &aCaption, std::function<void()> aAction);
    // The context menu as it would open now (the caller owns it).
    QMenu *zbudujMenu();
    // The grid's key handling (the data grid's key-down); returns whether it
    // took the key.
    bool klawisz(int key, Qt::KeyboardModifiers mod);
    void tytulKlik(int kolumna);
    void sortowanieDomyslne();
    void setNavigationPanels();

    // Search: the value and options as the search dialog answers them.
    struct Pytanie
    {
        QString Value;
        bool ok = false;
        Money odchylenie;
        bool caseSensitive = false, fromLeft = false, onlyDigitsAndLetters = false, skipSpaces = true;
    };
    // Asks with the search dialog; a test may replace it.
    std::function<Pytanie(const Pytanie &, TMgrid &)> pytajSzukanie;
    void szukaj();
    void kontynuuj();
    const QString &komunikatSzukania() const { return m_komunikat; }

    // ---- filters ----
    dane::TFiltrowanie *filtr() const { return m_filtr.get(); }
    QString saveUserfilters();
    QString restoreUserfilters();
    void loadFiltersFromDB();
    void saveFiltersToDB();
    std::vector<TGridFilter> GridFilters;
    // The filter-set dialog (can be replaced by a test driving it).
    void zestawyFiltrow();
    // The filter dialog for the list's filter manager.
    void filtruj();
    // The column and print settings dialog.
    void konfiguracjaTabeli();
    // The current row as a form.
    void pokazWFormularzu();
    // The print command: onprint when some column is printed, else the
    // offer to mark columns first.
    void drukuj();
    // With summary lines, asks for the summary alone or a page range of
    // the table (into param_stamp); false: cancelled.
    bool pytajRodzajWydruku();

    // ---- print and export ----
    DaneWydruku daneWydruku() const;
    refekt printTable(const FabrykaPowierzchni &fabryka);
    QString eksportXls(const QString &plik);
    // The export button: asks for the file, writes it and offers to open it.
    void eksportujDoPliku();
    // Opens a written file in the program the desktop has for it; false when
    // none could be started. A test may replace it.
    std::function<bool(const QString &)> otworzWProgramie;
    // "Kolor kolumny": the colour picker for the current column.
    void kolorKolumny();
    // The colours offered for a column, the first being the grid's background.
    std::vector<TColor> paletaKolumn() const;
    // The export command's file name rule: unless the name ends in "xlsx", ".xlsx" is appended.
    static QString nazwaEksportu(const QString &plik);
    // The file name the export proposes: the grid's title (its key when it
    // has none) and the date, with the workbook's extension.
    QString proponowanaNazwaEksportu(const QDate &dzien) const;

    // ---- state ----
    QWidget *basePanel = nullptr;
    QString gname;
    PYXrparamstamp param_stamp;
    bool keepFilters = false;
    QString hardIndexField;
    TpyxParamsRec pyxParamsRec;
    bool dblClickAsReturnEnabled = true;
    bool CtrlDeleteEnabled = false;
    int FpictureToXLS = 1;
    QString FPictureField, FPictureDir;

    TWarunek on_warunek_kolor;
    std::function<void(TMgrid &)> after_filtruj;
    std::function<void(TMgrid &)> onprint;
    std::function<void(TMgrid &, int &key, Qt::KeyboardModifiers)> OnKeyDown;
    std::function<void(TMgrid &)> OnDblClick;

    // Widgets (owned through basePanel).
    QLabel *titleBar = nullptr;
    // The fixed and predefined groups, and the user's own groups with the
    // control that removes them all.
    QWidget *panelHard = nullptr;
    QWidget *panelSoft = nullptr;
    QToolButton *FClearSoftFiltersBtn = nullptr;
    std::vector<PanelGrupyFiltrow *> paneleGrup;
    QWidget *panelBrowse = nullptr;
    QComboBox *cbZakres = nullptr;
    QLabel *labelCounter = nullptr;
    QLabel *label_time = nullptr;
    QLabel *panelSzukajInfo = nullptr;
    // The quick-filter strip's hint: it names Alt+S while the mouse is over a grid that has rows to filter.
    QLabel *labelFiltrInfo = nullptr;
    QPushButton *btnFirst = nullptr, *btnPrior = nullptr, *btnNext = nullptr, *btnLast = nullptr;
    QPushButton *btnForm = nullptr, *btnSearch = nullptr, *btnContinue = nullptr, *btnFilter = nullptr;
    QPushButton *btnFilterSets = nullptr, *btnPrint = nullptr, *btnXls = nullptr, *btnSettings = nullptr;
    std::vector<BoxFiltra *> boxyFiltrow;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // The constructor's steps, in this order.
    void budujNaglowki(QVBoxLayout *v);
    void budujPasekFiltra(QVBoxLayout *v);
    void budujPasekNawigacji(QVBoxLayout *v);
    void budujSiatke(QVBoxLayout *v);
    void ustawDomyslneWywolania();
    void uruchomOdswiezanie();
    void rysujKomorke(const QRect &r, int dataCol, TColumn &c, bool wybrana, bool fokus);
    void poFiltrowaniu();
    void odswiezPanele();
    void odswiezBoksy();
    // The visible quick-filter box shown by widget `nr`, or none.
    dane::TBrowseFilter *boxFiltra(size_t nr) const;
    // Switches off every member of a group: 0 the fixed group, 1 the
    // predefined one, 2 + i the user's group i.
    void wylaczGrupe(size_t grupa);
    TMycolumn *mojaKolumna(const TColumn *c);
    void filtrZKomorki(bool zawiera);
    void ustawKolorTytulow(int wyrozniona, bool malejaco);
    bool saKolumnyDoWydruku();

    dane::ClientDataSet *Fdataset = nullptr;
    TJvDBGrid *Fgrid = nullptr;
    Tgridconfig Fkonfig;
    std::vector<std::unique_ptr<TMycolumn>> m_kolumny;
    std::unique_ptr<dane::TFiltrowanie> m_filtr;
    TSumator *Fsumator = nullptr;
    Tszukaj Fszukaj;
    QString m_komunikat;
    QString FTmpUserFilter;
    std::string FDefdaultIndexName, FDefdaultIndexFIeldNames;
    std::vector<TMToolButton *> m_akcje;
    std::vector<std::pair<QString, std::function<void()>>> m_menu;
    QVBoxLayout *m_akcjeLayout = nullptr;
    QWidget *m_paskiAkcji = nullptr;
    QHBoxLayout *m_boxyLayout = nullptr;
    QVBoxLayout *m_hardLayout = nullptr;
    QVBoxLayout *m_softLayout = nullptr;
    QTimer *m_timer = nullptr;
    bool m_sortowanie = false, m_filtrowanie = false, m_pokazZera = false, m_deleted = false;
    bool m_selectIfNotFocused = true;
    bool m_bladUkladuZgloszony = false;
    QPointer<QWidget> m_baza;
    QPointer<QLabel> m_filtrInfo;
};

} // namespace vimo::grids
