#pragma once
/*
 * The e-services library: the only header a caller sees.
 *
 * Texts: every text parameter is a NUL-terminated UTF-16 string; a null
 * pointer is allowed where a parameter says so. Texts the library returns
 * through an out-parameter (char16_t **) are allocated by the library, always
 * non-null when set (an empty value is an empty text), and must be released
 * with edekZwolnijTekst. An out-text the call does not set keeps the caller's
 * value, so initialise it to null. Flags are 32-bit: zero false, anything
 * else true.
 *
 * The library is used from one thread at a time, and edekInicjuj comes
 * first. edekPrzerwij alone may be called from another thread while a call
 * of the library runs.
 */
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#define FISKWIRE_API __attribute__((visibility("default")))

#ifdef FISKWIRE_BUILDING
#define FISKWIRE_HOOK __attribute__((weak))
#else
#define FISKWIRE_HOOK
#endif

/* Initialisation. ATransport: 2 the OpenSSL transport, other values the
   default one. ARodzajSHA: 2 SHA-256, other values SHA-1. Reads
   fiskwire.dll.ini of the current directory. Always returns 1. */
FISKWIRE_API uint32_t edekInicjuj(uint32_t AWinHandle, uint32_t ATransport, uint32_t ARodzajSHA);

/* Cancel of the transfers. A non-zero APrzerwij ends the transfer in progress
   at once (within a tenth of a second, whatever its state) and makes every
   later one fail before it connects: each call then fails as it does when the
   service cannot be reached (jpkWyslij and jpkPobierzUPO 0, edekWyslij and
   edekPobierzUPO 3), its last error text ending in "Błąd połączenia HTTP:
   przesyłanie przerwano na żądanie użytkownika" once the cancelled request
   may have started going out (a request the service received, whole or in
   part, may have been acted on there: jpkWyslij then hands back the upload's
   reference when it was FinishUpload's), or in "Błąd połączenia HTTP: nie
   wysłano żądania: przesyłanie przerwano na żądanie użytkownika przed jego
   wysłaniem" when the cancel came before the connection was made and the
   request sent: the service received nothing of it. Zero allows transfers
   again. */
FISKWIRE_API void edekPrzerwij(int32_t APrzerwij);

/* The last error (or status) text. Never null; owned by the library and valid
   until the library next changes it: copy it at once. Not cleared by a call
   that succeeds. */
FISKWIRE_API const char16_t *edekOstatniBladTekst(void);

/* Releases a text returned through an out-parameter; null is ignored. */
FISKWIRE_API void edekZwolnijTekst(char16_t *ATekst);

/* Certificates of the personal store (the data folder's certs/). Every call
   after the first reads the folder again: a file put there since is listed
   (a PKCS#12 file's password asked for then), one taken away is not; the
   files read before keep their place in the name order unasked. */
FISKWIRE_API int32_t edekCertyfikatIlosc(void);
/* ADane: 1 name, 2 valid from (yyyy-mm-dd, UTC), 3 valid to, 4 serial number
   in decimal, other values an empty text. Returns the length of ARes in UTF-16
   units; an index out of range returns 0 and leaves ARes as it was. */
FISKWIRE_API int32_t edekCertyfikatDane(int32_t AIndex, int32_t ADane, char16_t **ARes);
/* Hands the certificate's details to the host's fiskwirePokazCertyfikat. */
FISKWIRE_API void edekCertyfikatPokaz(int32_t AIndex);
/* The files of the store that gave no certificate to the list: a PKCS#12
   file whose password was not given or was wrong, a damaged file. ATekst
   (null allowed) gets one line per such file saying why, an empty text when
   none. Returns how many of them a new listing asks again for: every call of
   edekCertyfikatIlosc after the first asks again for their passwords, and
   those that open join the list at their place (positions after them move). */
FISKWIRE_API int32_t edekCertyfikatPominiete(char16_t **ATekst);

/* XAdES-BES enveloping signature. ACertSerialNo (decimal, or null) must match
   a certificate of the store when given: the one at ACertIdx when its serial
   matches, else the only one with that serial (a serial shared by
   certificates of different issuers without the index of one of them is
   refused). Without a serial the certificate at ACertIdx (negative: the
   first). The store is the one edekCertyfikatIlosc last listed (each PKCS#12
   file's password is asked when the file is first listed) and a key once
   unlocked is kept; a key still locked is
   asked for at every call, a wrong password again up to three times.
   0 written; 1 failure (certificate not found, ambiguous serial, key not RSA,
   key not matching, key damaged); 2 the key's password was not given or was
   wrong (also when the certificate is missing and a file of the store was
   left out for want of its password). No output file is written on failure. */
FISKWIRE_API int32_t edekPodpisz(const char16_t *APlikWej, const char16_t *APlikWyj, int32_t ACertIdx,
                                 const char16_t *ACertSerialNo);
/* The canonical document with the authorisation data as the root's last
   child. 0 written, 1 failure. Null values give empty elements. */
FISKWIRE_API int32_t edekPodpiszAut(const char16_t *APlikWej, const char16_t *APlikWyj, const char16_t *ANip,
                                    const char16_t *AImie, const char16_t *ANazwisko, const char16_t *ADataUr,
                                    const char16_t *AKwota);

/* e-Deklaracje gateway. edekWyslij: 0 answered (AStatus: the gateway's
   three-digit status), 1 file missing, 2 no gateway or no answer, 3 unexpected
   failure, a SOAP fault, a malformed answer (status missing or not a
   three-digit number) or a base address that is not https; ARefId, AStatus
   and AStatusOpis are set only with 0. */
FISKWIRE_API int32_t edekWyslij(const char16_t *APlikDek, int32_t ABramkaTestowa, int32_t APodpis, char16_t **ARefId,
                                int32_t *AStatus, char16_t **AStatusOpis);
/* 0 answered (AStatus: the gateway's status; the receipt written to APlikWyj
   when the answer holds one), 2 no gateway or no answer, 3 as edekWyslij;
   AStatus and AStatusOpis only with 0. */
FISKWIRE_API int32_t edekPobierzUPO(const char16_t *ARefId, int32_t ABramkaTestowa, const char16_t *APlikWyj,
                                    int32_t *AStatus, char16_t **AStatusOpis);

/* JPK upload preparation: 0 ready (APlikWej + ".env.sig" written); 1 a
   preparation step or the signature failed; 2 an error was raised (a file not
   readable) or the key's password was not given; 3 the key or the
   authorisation data could not be encrypted (the ministry's certificate of
   [CertyfikatyMF] missing: the last error text names the setting). A failed
   preparation removes the archive, encrypted part and envelope it wrote. */
FISKWIRE_API int32_t jpkPodpisz(const char16_t *APlikWej, int32_t ACertyfikat, int32_t ATestowa,
                                const char16_t *ACertSerialNo);
FISKWIRE_API int32_t jpkPodpisz2(const char16_t *APlikWej, int32_t ACertyfikat, int32_t ATestowa, int32_t ADoraznie,
                                 const char16_t *ACertSerialNo);
FISKWIRE_API int32_t jpkPodpiszAut(const char16_t *APlikWej, int32_t ATestowa, int32_t ADoraznie,
                                   const char16_t *ADaNip, const char16_t *ADaImie, const char16_t *ADaNazwisko,
                                   const char16_t *ADaData, const char16_t *ADaKwota);

/* JPK upload: 200 finished (ANrRef set, only then). Otherwise:
   the HTTP status of InitUploadSigned or FinishUpload when either was refused
   (any value but 200 and 503; the last error text holds the service's answer,
   or "Usługa odrzuciła żądanie <krok> (HTTP n)" when it was empty), or of a
   part's storage request answered other than 201 ("Plik nie został przyjęty
   (HTTP n)"); 0 no answer, or 503 from any step; 2 a file not readable;
   3 unexpected failure, an answer that cannot be acted on, or a base address
   that is not https; 4 a part's storage request was answered with 200; 5 the
   service named no part to store. Every result below 100 means that nothing
   was sent to completion, except a 0 with ANrRef set: FinishUpload itself went
   out and got no answer, and the upload of that reference may have been
   finished. */
FISKWIRE_API int32_t jpkWyslij(const char16_t *APlik, int32_t ATestowa, char16_t **ANrRef);
FISKWIRE_API int32_t jpkWyslij2(const char16_t *APlik, int32_t ATestowa, int32_t AWeryfPodpis, char16_t **ANrRef);
/* Status and receipt query. The service's status code (100-999) when the
   request got HTTP 200 (200: receipt written to APlikWyj); 0 no answer or
   503; 1 the request failed with another HTTP status; 2 unexpected failure,
   a malformed answer (Code missing, of the wrong type or out of range,
   Description or Upo missing) or a base address that is not https. No
   receipt is written unless the result is 200. */
FISKWIRE_API int32_t jpkPobierzUPO(const char16_t *ANrRef, const char16_t *APlikWyj, int32_t ATestowa);

/* JPK micro gateway. jpkMicroPodpisz: 0 written, 1 failure. jpkMicroWyslij
   and jpkMicroPobierzUPO: 0 answered, 1 file missing (sending), 2 failure;
   *AStatusNo is always written: the gateway's status, its Code of an error
   answer, or 0 when no answer came. jpkMicroPobierzUPO refuses (2) an answer
   whose Code is not a three-digit number and then writes no receipt. */
FISKWIRE_API int32_t jpkMicroPodpisz(const char16_t *APlikWej, const char16_t *APlikWyj, const char16_t *ANip,
                                     const char16_t *AImie, const char16_t *ANazwisko, const char16_t *ADataUr,
                                     const char16_t *AKwota, const char16_t *AEmail);
FISKWIRE_API int32_t jpkMicroWyslij(const char16_t *APlikJpk, int32_t ABramkaTestowa, char16_t **ARefId,
                                    int32_t *AStatusNo, char16_t **AStatusOpis);
FISKWIRE_API int32_t jpkMicroPobierzUPO(const char16_t *APlikWyj, const char16_t *ARefId, int32_t ABramkaTestowa,
                                        int32_t *AStatusNo, char16_t **AStatusOpis);

/* VAT-payer status: 1 active VAT payer, 0 not, 2 wrong format, 3 wrong check
   digit, 4 unexpected failure. */
FISKWIRE_API uint32_t mfSprawdzVAT(const char16_t *ANip);

/* Schema validation against local schemas only. 0 valid, 1 invalid, 2 schema
   not loaded, 3 failure, negative: the document is not well-formed. */
FISKWIRE_API int32_t edekWeryfikuj(const char16_t *APlik);

/*
 * Hooks that the host program may define, as plain functions of these names
 * in the program itself; the library calls them when they are present (it
 * opens no windows of its own). They are not exported by the library.
 */

/* Asks for the password of the key in file APlik; APonownie non-zero: the
   password given before for this file was wrong, and the question should say
   so. Writes the password, NUL included, into AHaslo (ARozmiar UTF-16 units at
   most). Returns 1 when a password was given, 0 when the user gave up.
   Without this hook only keys without a password can be used. */
FISKWIRE_HOOK int32_t fiskwireHasloKlucza(const char16_t *APlik, int32_t APonownie, char16_t *AHaslo,
                                          int32_t ARozmiar);

/* Shows the details text of a certificate; returns when the user closed it. */
FISKWIRE_HOOK void fiskwirePokazCertyfikat(const char16_t *ASzczegoly);

/* jpkWyslij hands the upload's reference over the moment InitUploadSigned
   gives it, before any part of the file goes up: whatever follows (an
   unanswered FinishUpload, a process killed meanwhile), the host holds the
   reference its status can be asked by. Returns 1 when the host kept it;
   0 stops the upload there, nothing of the file sent (jpkWyslij then returns
   3, its last error text saying why). Without this hook the upload goes on. */
FISKWIRE_HOOK int32_t fiskwireNumerWysylki(const char16_t *ANrRef);

#ifdef __cplusplus
}
#endif
