#pragma once

#include <QString>

namespace vimo::db {
struct ConnectParams;
}

namespace vimo {

struct PierwszyStart
{
    bool utworzona = false; // a new empty main database was made
    QString blad;           // why it could not be made; empty on success
};

// A new installation starts with one command: when the main database is a
// local file (no "host:") that does not exist yet, it is created here, with
// its folder, page size 4096 and default character set WIN1250, before the
// structure check fills it. A database on a server is never created: a
// missing one there is the server's error at login.
PierwszyStart utworzBazeGlownaGdyBrak(const db::ConnectParams &baza);

} // namespace vimo
