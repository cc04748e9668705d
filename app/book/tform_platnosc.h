#pragma once

#include <tdm_types.h>
#include <vdialog.h>

#include <functional>

class QLabel;
class QPushButton;

namespace vimo::dialogi { class PoleDaty; }
namespace vimo::db {
class Connection;
}

namespace vimo::ksiega {

// The warnings of two payment dates against the booking date: a due date
// before the booking, a due date after the payment. An empty date is not
// compared.
QString uwagiPlatnosci(TDate data_ksiegowania, TDate termin, TDate data_zapl);

// "Płatności": the due date and the payment date of one book row. The
// dialog reads and writes no table; its caller fills the labels and the two
// dates and gives it `zapisz`, which writes what changed when they are
// confirmed.
class TForm_platnosc : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_platnosc(QWidget *owner);

    TDate data_ksiegowania;
    int ico = -1; // 1 confirmed, 0 cancelled
    // The caller's save of the dates confirmed: false keeps the dialog with
    // what was typed (the save has said why).
    std::function<bool()> zapisz;

    QLabel *Label1, *Label2, *Label3, *Label4, *Label_uwaga, *Label_help_data;
    // Either may stay empty: no date.
    dialogi::PoleDaty *DE_termin, *DE_zapl;
    QPushButton *Button_OK, *Button_esc;

    // The date of an edit: an empty TDate for an empty edit.
    static TDate data(const dialogi::PoleDaty *e);
    static void ustaw(dialogi::PoleDaty *e, TDate d);

    void sprawdz_daty();
    void Button_OKClick();
    void Button_escClick();

protected:
    void showEvent(QShowEvent *e) override;
    void pierwszePokazanie() override;
    bool FormKeyDown(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // PgDn: confirms the dates unless one being typed is refused.
    void zatwierdz();

    bool m_odrzucona = false; // a typed date was refused since the last PgDn
    // The dates as the caller filled them (dialogi::stanPol): Esc asks
    // about a change, as an entry form does.
    QStringList m_naWejsciu;
};

// Ctrl+E of the book list on row `id`: the dialog over the row's dates and,
// when they were confirmed changed, both written into the book row and its
// register rows in one transaction. True when something was written.
bool edytuj_platnosci(QWidget *owner, db::Connection &f, int id);

} // namespace vimo::ksiega
