#pragma once
// Client of the e-Deklaracje SOAP gateway: sending a document and asking
// for its receipt.
#include <cstdint>
#include <string>

namespace fw {

// 0 answered (the out values set), 1 file missing, 2 no response element in
// the answer, 3 any other failure (transport, SOAP fault, malformed answer);
// the last-error text says why. APlikDek is a UTF-8 path.
int edekWyslij(const std::string &APlikDek, bool ABramkaTestowa, bool APodpis, std::string &ARefId, int32_t &AStatus,
               std::string &AStatusOpis);
// 0 answered, 2 no response element, 3 any other failure. An empty receipt
// leaves APlikWyj untouched.
int edekPobierzUPO(const std::string &ARefId, bool ABramkaTestowa, const std::string &APlikWyj, int32_t &AStatus,
                   std::string &AStatusOpis);

} // namespace fw
