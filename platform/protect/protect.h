#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vimo::protect {

// Secrets sealed with a key that only this user of this computer holds: a
// random 256-bit key in a file of mode 0600, and AES-256-GCM, so that a
// sealed text that was changed or sealed under another key never opens.
//
// The key file is $VIMO_PROTECT_KEY when set, else
// $XDG_CONFIG_HOME/vimo-qx/protect.key, else ~/.config/vimo-qx/protect.key.
// It is created (with its folder, mode 0700) on the first seal.
std::filesystem::path domyslnyPlikKlucza();

class Sejf
{
public:
    Sejf();
    explicit Sejf(std::filesystem::path plikKlucza);

    const std::filesystem::path &plikKlucza() const { return m_plik; }

    // The sealed form of `jawny` as printable ASCII (base64 of nonce,
    // ciphertext and tag); nullopt when the key cannot be read or created,
    // `powod` (when given) then saying why, naming the key file. The key
    // file is read only as a regular file of the user's own, never waited
    // on (a fifo, a folder, a device or a link at its name is refused).
    std::optional<std::string> zapiecz(std::string_view jawny, std::string *powod = nullptr) const;
    // The text sealed by zapiecz; nullopt when the text is not a sealed
    // form, was changed, or the key is missing or another one (`powod`, when
    // given, says why the key file could not be read).
    std::optional<std::string> otworz(std::string_view zapieczony, std::string *powod = nullptr) const;

private:
    std::filesystem::path m_plik;
};

} // namespace vimo::protect
