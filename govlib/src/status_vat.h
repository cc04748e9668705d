#pragma once
// Whether a NIP belongs to a registered, active VAT payer: checked locally,
// then asked of the ministry's public e-services portal.
#include <cstdint>
#include <string>

namespace fw {

// 1 active VAT payer, 0 not (the portal's sentence in the last-error text),
// 2 not ten digits, 3 wrong check digit, 4 the check failed.
uint32_t mfSprawdzVAT(const std::string &ANip);

std::string TrimNIP(const std::string &tekst);
bool SprawdzNipSum(const std::string &nip10);

class TMFNIPChecker {
public:
    // Throws std::runtime_error when the portal conversation fails.
    static bool CheckNIP(const std::string &ANIP, std::string &AKomunikat);
};

} // namespace fw
