#pragma once

// The database layer over the Firebird client library: connections,
// transactions, statements with bound parameters, exact values.
//
//   Connection c(params);            // "path" embedded, "host:path" a server
//   c.open();
//   Transaction t(c, TransactionOptions::waitFor(2));
//   Statement st(t, "SELECT nazwa, kwota FROM t WHERE id = :id");
//   st.bind("id", 5).execute(t);
//   while (st.fetch())
//       use(st["nazwa"].toTrimmed(), st["kwota"].toMoney());
//   t.commit();                      // else rolled back when t goes away
//
// Failures throw DbError with the server's text; isLockConflict() tells
// the ones worth another attempt.
#include <vimo/db/connection.h>
#include <vimo/db/error.h>
#include <vimo/db/metadata.h>
#include <vimo/db/params.h>
#include <vimo/db/row_store.h>
#include <vimo/db/statement.h>
#include <vimo/db/transaction.h>
#include <vimo/db/value.h>
