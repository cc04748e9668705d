#pragma once

#include <pole_daty_czesciami.h>
#include <tdm_types.h>

namespace vimo::dialogi {

// The one date field of the screens: `daty::PoleDatyCzesciami` (a date
// typed whole or part by part, each key that can make no date refused) with
// the program's dates (`TDate`) and its work year for "15.12"; a key
// refused is said beside the field, as every field's is. Where the column may be NULL the field may stay empty: the
// program's day 0 (1899-12-30) in memory, a blank on the screen; Delete or
// Backspace over the whole text empties it.
class PoleDaty : public daty::PoleDatyCzesciami
{
    Q_OBJECT
public:
    explicit PoleDaty(QWidget *rodzic = nullptr, bool mozeBycPusta = false);
    PoleDaty(const QString &nazwa, bool mozeBycPusta, QWidget *rodzic);

    // The empty date while empty.
    TDate data() const;
    void ustawDate(TDate d);

    // The year "15.12" goes to; 0 (the default) takes the program's work
    // year, or the year on the field when none is open.
    void ustawRokPracy(int rok) { m_rokPracy = rok; }
    int rokPracy() const override;

    // `odrzucono(powod)`: a typed date or part was refused; `powod` is the
    // reason shown.

protected:
    // Said through the data module's box.
    void pokazPoZamknieciu(const QString &powod, const QString &wpisane) override;

private:
    int m_rokPracy = 0;
};

} // namespace vimo::dialogi
