#pragma once

#include <string>

#include <sys/types.h>

namespace vimo::testing {

// The data folder of one test process: a fresh temporary folder named by
// XDG_DATA_HOME, so that logs and settings the code under test writes into
// "the program folder" (also after a test drops its own VIMO_HOME) stay in
// the test's own temporary space. The embedded engine's lock files go there
// too (FIREBIRD_LOCK, unless set). Removed when the process ends, and by a
// watch of its own with the process's test databases' folders when it is
// killed.
class FolderDanychTestow
{
public:
    FolderDanychTestow();
    ~FolderDanychTestow();
    FolderDanychTestow(const FolderDanychTestow &) = delete;
    FolderDanychTestow &operator=(const FolderDanychTestow &) = delete;

    const std::string &sciezka() const { return m_sciezka; }

private:
    std::string m_sciezka;
    pid_t m_straznik = -1;
    int m_rura = -1;
};

// A test program CTest started ends (a TERM) when CTest does: a TERM to
// CTest alone would leave it running on, its attachments holding up the
// stop of the fixture's server. Nothing for a program started otherwise.
void konczZUruchamiajacym();

} // namespace vimo::testing
