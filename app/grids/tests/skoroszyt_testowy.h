#pragma once

// A workbook read back as a spreadsheet program reads it: the package
// unzipped with libzip, the first sheet's XML parsed, each cell by its
// reference with the text it holds (a number as the sheet writes it, a
// text from the shared strings or inline).

#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <zip.h>

#include <map>
#include <vector>

namespace vimo::grids::testy {

// The environment of the outside spreadsheet program a test reads a
// workbook back with: its CSV then writes numbers with a point whatever the
// test's own locale (under the users' pl_PL it writes "12,50").
inline QProcessEnvironment srodowiskoArkusza()
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return e;
}

inline QByteArray wpisSkoroszytu(const QString &xlsx, const char *wpis)
{
    int e = 0;
    zip_t *z = zip_open(QFile::encodeName(xlsx).constData(), ZIP_RDONLY, &e);
    if (!z)
        return {};
    QByteArray w;
    zip_stat_t st;
    if (zip_stat(z, wpis, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
        if (zip_file_t *f = zip_fopen(z, wpis, 0)) {
            w.resize(qsizetype(st.size));
            if (zip_fread(f, w.data(), st.size) != zip_int64_t(st.size))
                w.clear();
            zip_fclose(f);
        }
    }
    zip_discard(z);
    return w;
}

// The texts of <si> elements (rich runs joined).
inline std::vector<QString> teksty(const QByteArray &xml)
{
    std::vector<QString> w;
    QXmlStreamReader r(xml);
    int glebokosc = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"si") {
            w.emplace_back();
            glebokosc = 1;
        } else if (r.isEndElement() && r.name() == u"si") {
            glebokosc = 0;
        } else if (glebokosc && r.isStartElement() && r.name() == u"t") {
            w.back() += r.readElementText();
        }
    }
    return w;
}

// The cells of the first sheet; empty when the package or its XML is broken.
inline std::map<QString, QString> komorkiArkusza(const QString &xlsx)
{
    const std::vector<QString> wspolne = teksty(wpisSkoroszytu(xlsx, "xl/sharedStrings.xml"));
    std::map<QString, QString> w;
    QXmlStreamReader r(wpisSkoroszytu(xlsx, "xl/worksheets/sheet1.xml"));
    QString ref, typ;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == u"c") {
            ref = r.attributes().value(QStringLiteral("r")).toString();
            typ = r.attributes().value(QStringLiteral("t")).toString();
        } else if (r.name() == u"v") {
            const QString v = r.readElementText();
            if (typ == u"s") {
                const size_t i = size_t(v.toInt());
                w[ref] = i < wspolne.size() ? wspolne[i] : QStringLiteral("<brak tekstu>");
            } else {
                w[ref] = v;
            }
        } else if (r.name() == u"t" && typ == u"inlineStr") {
            w[ref] += r.readElementText();
        }
    }
    if (r.hasError())
        return {};
    return w;
}

// Every number of every XML part of the package, attribute or element
// text ("xl/worksheets/sheet1.xml pageMargins@left=0.7", "… v=85.18"),
// the parts' names in the package's order. A number is what has a digit
// and nothing but digits, a sign, a point, a comma and an exponent: a
// decimal comma shows as it was written.
inline QStringList liczbyPaczki(const QString &xlsx)
{
    static const QRegularExpression liczba(QStringLiteral("^[-+]?[0-9]*[.,]?[0-9]+([eE][-+]?[0-9]+)?$"));
    QStringList w;
    int e = 0;
    zip_t *z = zip_open(QFile::encodeName(xlsx).constData(), ZIP_RDONLY, &e);
    if (!z)
        return {QStringLiteral("<brak paczki>")};
    const zip_int64_t n = zip_get_num_entries(z, 0);
    std::vector<QString> nazwy;
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char *nazwa = zip_get_name(z, zip_uint64_t(i), 0))
            nazwy.push_back(QString::fromUtf8(nazwa));
    zip_discard(z);
    for (const QString &nazwa : nazwy) {
        if (!nazwa.endsWith(u".xml") && !nazwa.endsWith(u".rels"))
            continue;
        QXmlStreamReader r(wpisSkoroszytu(xlsx, nazwa.toUtf8().constData()));
        QString element;
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement()) {
                element = r.name().toString();
                for (const QXmlStreamAttribute &a : r.attributes())
                    if (liczba.match(a.value()).hasMatch())
                        w << nazwa + u' ' + element + u'@' + a.name().toString() + u'=' + a.value().toString();
            } else if (r.isCharacters() && !r.isWhitespace() && liczba.match(r.text()).hasMatch()) {
                w << nazwa + u' ' + element + u'=' + r.text().toString();
            }
        }
        if (r.hasError())
            w << nazwa + QStringLiteral(" <błąd XML: ") + r.errorString() + u'>';
    }
    return w;
}

} // namespace vimo::grids::testy
