// The program's own lookup of its parts, run on the built program and on a
// tree installed by `cmake --install`: posto and the e-services library
// beside it, the engine's backup tool, every schema it validates with in its data folder. No
// variable points anywhere: what the program finds, it finds by itself.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <elf.h>

#include <cstring>
#include <optional>
#include <vector>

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

// What a program's or library's dynamic section names: the run paths
// (RUNPATH and the older RPATH, each element) and the libraries it needs.
struct Dynamiczne
{
    QStringList sciezki;
    QStringList potrzebne;
};

// The dynamic section of an ELF file of the machine's own kind (64-bit,
// little-endian); nothing for another file (an object, a script, data).
std::optional<Dynamiczne> czytajDynamiczne(const QString &plik)
{
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    Elf64_Ehdr e{};
    if (f.read(reinterpret_cast<char *>(&e), sizeof e) != qint64(sizeof e) || std::memcmp(e.e_ident, ELFMAG, SELFMAG) != 0
        || e.e_ident[EI_CLASS] != ELFCLASS64 || (e.e_type != ET_EXEC && e.e_type != ET_DYN))
        return std::nullopt;
    const QByteArray calosc = f.readAll().prepend(reinterpret_cast<const char *>(&e), sizeof e);
    if (e.e_phoff + size_t(e.e_phnum) * e.e_phentsize > size_t(calosc.size()) || e.e_phentsize < sizeof(Elf64_Phdr))
        return std::nullopt;
    auto naglowek = [&](size_t i) {
        Elf64_Phdr p{};
        std::memcpy(&p, calosc.constData() + e.e_phoff + i * e.e_phentsize, sizeof p);
        return p;
    };
    // an address of the loaded image as an offset in the file
    auto wPliku = [&](Elf64_Addr adres) -> qint64 {
        for (size_t i = 0; i < e.e_phnum; ++i)
            if (const Elf64_Phdr p = naglowek(i); p.p_type == PT_LOAD && adres >= p.p_vaddr && adres < p.p_vaddr + p.p_filesz)
                return qint64(adres - p.p_vaddr + p.p_offset);
        return -1;
    };
    Dynamiczne d;
    for (size_t i = 0; i < e.e_phnum; ++i) {
        const Elf64_Phdr p = naglowek(i);
        if (p.p_type != PT_DYNAMIC || p.p_offset + p.p_filesz > size_t(calosc.size()))
            continue;
        std::vector<Elf64_Dyn> wpisy(p.p_filesz / sizeof(Elf64_Dyn));
        std::memcpy(wpisy.data(), calosc.constData() + p.p_offset, wpisy.size() * sizeof(Elf64_Dyn));
        qint64 napisy = -1;
        for (const Elf64_Dyn &w : wpisy)
            if (w.d_tag == DT_STRTAB)
                napisy = wPliku(w.d_un.d_ptr);
        if (napisy < 0)
            return d;
        for (const Elf64_Dyn &w : wpisy) {
            if (napisy + qint64(w.d_un.d_val) >= calosc.size())
                continue;
            const QString tekst = QString::fromUtf8(calosc.constData() + napisy + w.d_un.d_val);
            if (w.d_tag == DT_RUNPATH || w.d_tag == DT_RPATH)
                d.sciezki += tekst.split(QLatin1Char(':'));
            else if (w.d_tag == DT_NEEDED)
                d.potrzebne << tekst;
        }
    }
    return d;
}

// Every program and library under `drzewo` whose run path has an element the
// loader would read from the folder the program is started in: an empty one,
// or one relative other than to the program's own folder.
QStringList zleSciezkiUruchomieniowe(const QString &drzewo, int &sprawdzone)
{
    QStringList zle;
    QDirIterator it(drzewo, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString plik = it.next();
        const auto d = czytajDynamiczne(plik);
        if (!d)
            continue;
        ++sprawdzone;
        for (const QString &s : d->sciezki)
            if (!s.startsWith(QLatin1Char('/')) && !s.startsWith(QLatin1String("$ORIGIN"))
                && !s.startsWith(QLatin1String("${ORIGIN}")))
                zle << plik + QStringLiteral(": \"") + d->sciezki.join(QLatin1Char(':')) + QLatin1Char('"');
    }
    zle.removeDuplicates();
    return zle;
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
    // nothing of the tree reads a library from the folder it is started in
    int sprawdzone = 0;
    const QStringList zle = zleSciezkiUruchomieniowe(prefix, sprawdzone);
    EXPECT_TRUE(zle.isEmpty()) << zle.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(sprawdzone, 3) << "the programs and the library were not found under " << prefix.toStdString();
}

} // namespace

TEST(InstalacjaProgramu, TheBuiltProgramFindsItsPartsBesideItself)
{
    const QString bin = QFileInfo(QStringLiteral(VIMO_PROGRAM)).absolutePath();
    sprawdzDrzewo(QDir::cleanPath(bin + QStringLiteral("/..")));
}

// Every program, test program and library built, wherever the build put it.
TEST(InstalacjaProgramu, NoBuiltProgramOrLibraryReadsTheStartFolder)
{
    int sprawdzone = 0;
    const QStringList zle = zleSciezkiUruchomieniowe(QStringLiteral(VIMO_DRZEWO), sprawdzone);
    EXPECT_TRUE(zle.isEmpty()) << zle.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(sprawdzone, 10);
}

// A folder holding a library under the name of one the program needs
// directly and posto through the e-services library, as a bookkeeper's
// Downloads may: the program and posto started there take none of it (a
// library loaded runs its constructor, which leaves a mark), and both work.
TEST(InstalacjaProgramu, ALibraryPlantedInTheStartFolderIsNotLoaded)
{
    QTemporaryDir start;
    ASSERT_TRUE(start.isValid());
    const QString slad = start.filePath(QStringLiteral("podrzucona-zaladowana"));
    const QString nazwa = QStringLiteral("libzip.so.4");
    for (const QString &potrzebuje :
         {QStringLiteral(VIMO_PROGRAM),
          QFileInfo(QStringLiteral(VIMO_PROGRAM)).absolutePath() + QStringLiteral("/../lib/libfiskwire.so")}) {
        const auto d = czytajDynamiczne(potrzebuje);
        ASSERT_TRUE(d && d->potrzebne.contains(nazwa)) << potrzebuje.toStdString() << " needs no " << nazwa.toStdString();
    }
    ASSERT_TRUE(QFile::copy(QStringLiteral(VIMO_PODRZUCONA), start.filePath(nazwa)));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *z : {"LD_LIBRARY_PATH", "VIMO_SCHEMA_DIR", "VIMO_SHARE", "VIMO_POSTO"})
        env.remove(QString::fromLatin1(z));
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(start.path());
        p.start(QStringLiteral(VIMO_PROGRAM), {QStringLiteral("--sprawdz-instalacje")});
        ASSERT_TRUE(p.waitForFinished(120000)) << "VIMO_QX_VZ --sprawdz-instalacje did not end";
        const QString tekst = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 0) << tekst.toStdString();
        EXPECT_TRUE(tekst.contains(QStringLiteral("posto: "))) << tekst.toStdString();
        EXPECT_FALSE(QFileInfo::exists(slad)) << "VIMO_QX_VZ loaded the library of its start folder";
    }
    QFile::remove(slad);
    {
        // posto makes its folder in main, once every library it needs is loaded
        QTemporaryDir dom;
        ASSERT_TRUE(dom.isValid());
        QProcessEnvironment e = env;
        e.insert(QStringLiteral("VIMO_HOME"), dom.path());
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess p;
        p.setProcessEnvironment(e);
        p.setWorkingDirectory(start.path());
        p.start(QStringLiteral(VIMO_POSTO_PROGRAM), {});
        ASSERT_TRUE(p.waitForStarted(60000));
        QElapsedTimer czas;
        czas.start();
        while (!QFileInfo::exists(dom.filePath(QStringLiteral("posto"))) && p.state() == QProcess::Running
               && czas.elapsed() < 120000)
            p.waitForFinished(50);
        const bool doszedl = QFileInfo::exists(dom.filePath(QStringLiteral("posto")));
        p.kill();
        p.waitForFinished(60000);
        EXPECT_TRUE(doszedl) << "posto never came to its main: "
                             << QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).toStdString();
        EXPECT_FALSE(QFileInfo::exists(slad)) << "posto loaded the library of its start folder";
    }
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
