// The program's own lookup of its parts, run on the built program and on a
// tree installed by `cmake --install`: posto and the e-services library
// beside it, the engine's backup tool, every schema it validates with in its data folder. No
// variable points anywhere: what the program finds, it finds by itself.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct Wynik
{
    int kod = -1;
    QString tekst;
};

// A process without the override variables of the layout.
Wynik uruchom(const QString &program, const QStringList &argumenty)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *z : {"VIMO_SCHEMA_DIR", "VIMO_SHARE", "VIMO_POSTO", "XML_CATALOG_FILES"})
        env.remove(QString::fromLatin1(z));
    p.setProcessEnvironment(env);
    p.start(program, argumenty);
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

// The self-check of the program under `prefix` reports every part there.
void sprawdzDrzewo(const QString &prefix)
{
    const Wynik w = uruchom(prefix + QStringLiteral("/bin/VIMO_QX_VZ"), {QStringLiteral("--sprawdz-instalacje")});
    EXPECT_EQ(w.kod, 0) << w.tekst.toStdString();
    for (const QString &linia : {QStringLiteral("posto: ") + prefix + QStringLiteral("/bin/posto – jest"),
                                 QStringLiteral("Biblioteka: ") + prefix + QStringLiteral("/lib/libfiskwire.so – jest"),
                                 QStringLiteral("gbak: /usr/bin/gbak – jest"),
                                 QStringLiteral("Schematy: ") + prefix + QStringLiteral("/share/vimo-qx/schematy"),
                                 QStringLiteral("jpk_v7/Schemat_JPK_V7M(2)_v1-0E.xsd – jest"),
                                 QStringLiteral("jpk_pkpir/Schemat_JPK_PKPIR(2)_v1-0.xsd – jest")})
        EXPECT_TRUE(w.tekst.contains(linia)) << linia.toStdString() << "\n" << w.tekst.toStdString();
    EXPECT_FALSE(w.tekst.contains(QStringLiteral("Brak"))) << w.tekst.toStdString();
    // posto reaches the library of its own tree
    const Wynik ldd = uruchom(QStringLiteral("ldd"), {prefix + QStringLiteral("/bin/posto")});
    const QRegularExpression biblioteka(QStringLiteral("libfiskwire\\.so => ") + QRegularExpression::escape(prefix)
                                        + QStringLiteral("/(bin/\\.\\./)?lib/libfiskwire\\.so "));
    EXPECT_TRUE(biblioteka.match(ldd.tekst).hasMatch()) << ldd.tekst.toStdString();
}

} // namespace

TEST(InstalacjaProgramu, TheBuiltProgramFindsItsPartsBesideItself)
{
    const QString bin = QFileInfo(QStringLiteral(VIMO_PROGRAM)).absolutePath();
    sprawdzDrzewo(QDir::cleanPath(bin + QStringLiteral("/..")));
}

// An installed tree finds its own parts, and a schema taken out of it is
// named as the bookkeeper would be told.
TEST(InstalacjaProgramu, AnInstalledTreeFindsItsOwnPartsAndNamesAMissingSchema)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const Wynik inst = uruchom(QStringLiteral(VIMO_CMAKE), {QStringLiteral("--install"), QStringLiteral(VIMO_DRZEWO),
                                                            QStringLiteral("--prefix"), prefix.path()});
    ASSERT_EQ(inst.kod, 0) << inst.tekst.toStdString();
    sprawdzDrzewo(prefix.path());

    ASSERT_TRUE(QFile::remove(prefix.path() + QStringLiteral("/share/vimo-qx/schematy/jpk_v7/Schemat_JPK_V7M(2)_v1-0E.xsd")));
    ASSERT_TRUE(QFile::remove(prefix.path() + QStringLiteral("/share/vimo-qx/schematy/common/KodyKrajow_v4-1E.xsd")));
    const Wynik w = uruchom(prefix.path() + QStringLiteral("/bin/VIMO_QX_VZ"), {QStringLiteral("--sprawdz-instalacje")});
    EXPECT_EQ(w.kod, 1) << w.tekst.toStdString();
    EXPECT_TRUE(w.tekst.contains(QStringLiteral("Brak schematu Schemat_JPK_V7M(2)_v1-0E.xsd – zainstaluj program ponownie")))
        << w.tekst.toStdString();
    // a schema whose import is gone is named by its own file
    EXPECT_TRUE(w.tekst.contains(QStringLiteral("Brak schematu Schemat_JPK_VAT(2)_v1-0.xsd – zainstaluj program ponownie")))
        << w.tekst.toStdString();
}
