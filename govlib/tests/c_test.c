/* Compiled as C: the installed header is plain C and links every export. */
#include "fiskwire.h"

#include <stdio.h>

/* The host hooks, as a C host program defines them. */
int32_t fiskwireHasloKlucza(const char16_t *APlik, int32_t APonownie, char16_t *AHaslo, int32_t ARozmiar)
{
    (void)APlik;
    (void)APonownie;
    (void)AHaslo;
    (void)ARozmiar;
    return 0;
}

void fiskwirePokazCertyfikat(const char16_t *ASzczegoly)
{
    (void)ASzczegoly;
}

typedef void (*Fn)(void);

int main(void)
{
    /* Taking the addresses makes the linker resolve each listed name, so a missing export already
       stops the build. The common function type only lets them share an array; nothing may be
       called through it. */
    const Fn all[] = {
        (Fn)edekInicjuj, (Fn)edekOstatniBladTekst, (Fn)edekZwolnijTekst, (Fn)edekCertyfikatIlosc,
        (Fn)edekCertyfikatDane, (Fn)edekCertyfikatPokaz, (Fn)edekCertyfikatPominiete, (Fn)edekPodpisz, (Fn)edekPodpiszAut, (Fn)edekWyslij,
        (Fn)edekPobierzUPO, (Fn)jpkPodpisz, (Fn)jpkPodpisz2, (Fn)jpkPodpiszAut, (Fn)jpkWyslij, (Fn)jpkWyslij2,
        (Fn)jpkPobierzUPO, (Fn)jpkMicroPodpisz, (Fn)jpkMicroWyslij, (Fn)jpkMicroPobierzUPO, (Fn)mfSprawdzVAT,
        (Fn)edekWeryfikuj, (Fn)edekPrzerwij,
    };
    for (unsigned i = 0; i < sizeof all / sizeof all[0]; ++i) {
        if (!all[i]) {
            fprintf(stderr, "export %u missing\n", i);
            return 1;
        }
    }
    /* Has to come before the first call that can fail, since it expects a valid pointer to an
       empty text. */
    const char16_t *blad = edekOstatniBladTekst();
    if (!blad || blad[0] != 0) {
        fprintf(stderr, "last error text not empty before any failure\n");
        return 1;
    }
    if (edekInicjuj(0, 2, 2) != 1)
        return 1;
    /* Zero is a null pointer here: releasing no text has to be harmless. */
    edekZwolnijTekst(0);
    /* A missing input file fails with its text. */
    static const char16_t brak[] = u"/nonexistent/plik.xml";
    static const char16_t wyj[] = u"/nonexistent/plik.xml.sig";
    if (edekPodpisz(brak, wyj, 0, 0) != 1)
        return 1;
    /* The text is fetched again after the failure, and its first letter is enough to show that it
       was filled in. */
    blad = edekOstatniBladTekst();
    if (!blad || blad[0] != u'N')
        return 1;
    puts("ok");
    return 0;
}
