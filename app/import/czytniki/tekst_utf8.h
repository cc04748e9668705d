#pragma once

// A file's text made UTF-8 as it is read, so that what scans, parses and
// checks it reads one encoding whatever the file is written in.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace vimo::import::czytniki_p {

// The text of a file read block by block, in UTF-8. Its encoding is found
// as XML finds it: the byte order mark or the first bytes of UTF-16, and
// the encoding of the XML declaration. A file in UTF-8 (declared so, or
// not declared) is its own text, checked as it comes in; one in UTF-16, or
// in an encoding its declaration names, is converted, its declaration then
// naming UTF-8 (in the same line, so that every line stays where it was).
// A file whose bytes are not characters of its encoding, whose declaration
// names an encoding its bytes are not written in, or written in an encoding
// the program does not read, is refused (odmowa()) at the first place
// where that is known; the text before that place stays readable.
class TekstUtf8
{
public:
    // `plik` is open for reading; no more than its size at the start is read.
    explicit TekstUtf8(QFile &plik);
    ~TekstUtf8();
    TekstUtf8(const TekstUtf8 &) = delete;
    TekstUtf8 &operator=(const TekstUtf8 &) = delete;

    // Reads up to `n` more bytes of the file. False once the file has
    // ended, or has been refused.
    bool czytaj(qint64 n);
    qint64 przeczytane() const { return m_przeczytane; }
    qint64 rozmiar() const { return m_rozmiar; }
    // The text read so far that is known to be the file's, in UTF-8.
    std::string_view tekst() const { return {m_t.constData(), m_gotowe}; }
    // The text's first byte while the text is the file's own bytes (in
    // UTF-8): they are read into room kept for the whole file, so that
    // none of them moves as more come in. Null while it is not known, or
    // when the text is converted (it grows as it likes).
    const char *staly() const { return m_tryb == Tryb::Utf8 ? m_t.constData() : nullptr; }
    // Why the file is refused (the bookkeeper's sentence first), or empty.
    const QString &odmowa() const { return m_odmowa; }
    // The whole text, once the file has ended; nothing is left here.
    QByteArray wez();

private:
    enum class Tryb { Nieznany, Utf8, Przekodowanie };
    void rozpoznaj(bool koniec);
    void sprawdzUtf8(bool koniec);
    void przekoduj(bool koniec);
    void bladZnaku(size_t gdzie, std::string_view bajty);

    QFile &m_plik;
    const qint64 m_rozmiar;
    qint64 m_przeczytane = 0;
    Tryb m_tryb = Tryb::Nieznany;
    bool m_koniec = false;
    // The text: the file's bytes themselves while they are taken as UTF-8,
    // else what they were converted to; `m_dl` bytes of it are in use, the
    // first `m_gotowe` known to be the file's.
    QByteArray m_t;
    size_t m_dl = 0, m_gotowe = 0;
    // The bytes read and not yet converted (a character a block split).
    std::string m_surowe;
    void *m_iconv = nullptr;
    // The bytes of a character's first unit in the encoding converted from.
    size_t m_jednostka = 1;
    // The encoding as the refusals name it, and whether the file declares it.
    QString m_kodowanie;
    bool m_deklarowane = false;
    QString m_odmowa;
};

} // namespace vimo::import::czytniki_p
