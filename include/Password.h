// Passwords kept in the configuration: the only way one is written there or
// read from it, and the global password that protects the strong form.
//
// Stored forms:
// - weak: hexadecimal groups of 4 digits, a keyless scrambling of the UTF-8
//   bytes of the text (the default; it only hides the text from a glance);
// - strong: "-2:" and the hexadecimal salt, nonce, AES-256-GCM ciphertext and
//   tag, under a key derived from the whole global password (PBKDF2-HMAC-SHA256);
// - the older strong form "-" and the hexadecimal Twofish ciphertext is still
//   read, and replaced by the newer one when the value is next saved.
#ifndef PASSWORD_H
#define PASSWORD_H

#include <wx/string.h>

#include <cstddef>

/// The stored form of the password; empty when the strong form was chosen and
/// could not be made (the caller must then keep the old value).
wxString strutil_encrypt(const wxString& password);
/// The same, telling success: *stored is set only when it succeeds.
bool strutil_encrypt(const wxString& password, wxString *stored);

/// The password of a stored form; empty for an empty or unusable one.
wxString strutil_decrypt(const wxString& stored);

/// The strong form of the text under the global password, asking for it when
/// needed; empty on failure.
wxString strutil_encrypt_tf(const wxString& text);
/// The text of a strong form (either version); empty on failure.
wxString strutil_decrypt_tf(const wxString& stored);

/// Makes sure the global password of this run is known, asking the user (on the
/// GUI thread only) when it isn't; true when it is.
bool strutil_ensurepasswd();

/// Whether the candidate is the global password the stored check was made with
/// ("CryptData" must not be empty).
bool strutil_checkpasswd(const wxString& candidate);

/// Makes the password the global one and stores a fresh check of it; false
/// (nothing changed) when the check could not be made or stored.
bool strutil_setpasswd(const wxString& password);

/// The global password of this run, empty when none was given.
wxString strutil_getpasswd();

/// The text of a stored form of either kind, a strong one under the given
/// global password rather than this run's; false (text untouched, the trouble
/// reported) when it can't be read. Used to re-protect values when the global
/// password changes, without touching this run's password.
bool strutil_decrypt_with(const wxString& stored, const wxString& password,
                          wxString *text);
/// The stored form of the text: the strong one under the given password, or the
/// weak one; false (nothing set) when it can't be made.
bool strutil_encrypt_with(const wxString& text, bool strong, const wxString& password,
                          wxString *stored);

/// Builds the weak form's table and settles whether the strong form can be used
/// (a self-test, once per configuration); run by the first encryption.
void strutil_initCrypt();

/// Forgets the global password and every key derived from it, and the settled
/// state (at the end of the program).
void strutil_cleanupCrypt();

/// Twofish with a 128-bit key in ECB mode over len bytes (a multiple of 16).
bool strutil_twofish128(const unsigned char key[16], const unsigned char *in,
                        unsigned char *out, size_t len, bool decrypt);

#endif // PASSWORD_H
