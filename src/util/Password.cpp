/*
 * Turns passwords into stored text and back, in a weak table-based form of plain hex digits or a
 * strong form that starts with "-" and is keyed by one global password. Public calls first make
 * sure the one-time setup has run, then choose the form from the option when writing and from the
 * leading "-" when reading. Strong calls get the global password through strutil_ensurepasswd,
 * which asks for it and tests it against an encrypted check kept in the profile. The password,
 * derived keys, session salt and flags are shared between threads under one non-recursive lock,
 * which must not be held when calling another function that takes it.
 */
#include "Password.h"

#include "Options.h"
#include "PersMsgBox.h"
#include "Profile.h"
#include "ZAppBase.h"
#include "ZUI.h"

#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/thread.h>

#include <gcrypt.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{

// ----------------------------------------------------------------------------
// state
// ----------------------------------------------------------------------------

// guards the state below: the sending thread decrypts passwords too
std::mutex gs_lock;

// Empty means that no password is known, either because none was asked for yet or because the
// dialog was cancelled; the next strong operation then asks again.
wxString gs_globalPassword;
bool gs_strongCryptOk = false;
bool gs_cryptInitialised = false;

// Unlike the rest of the state, both tables are read without gs_lock: BuildTable fills them once
// under its own once_flag, and every user calls it or strutil_initCrypt before touching them.
unsigned char gs_cryptTable[256];
unsigned char gs_cryptIndex[256];   // the position of each byte in the table

// One remembered result of DeriveKey. Password and salt together are the lookup key, so a changed
// global password can't pick up a key made from the previous one.
struct DerivedKey
{
   std::string password, salt;
   unsigned char key[32];
};
std::vector<DerivedKey> gs_keys;    // the slow derivation is done once per salt
// Empty until the first EncryptStrong. Sharing one salt across a run means the slow derivation is
// paid once for all values written with the same password.
std::string gs_sessionSalt;         // the salt of the values written in this run

// the check of the global password stored as "CryptData" (8 ASCII characters)
const char *VERIFY_TEXT = "Zelmarin";

// The self-test runs with this password in place of the user's; as it isn't empty,
// strutil_ensurepasswd returns at once and no dialog appears.
const char *SELFTEST_PASSWORD = "checkPhrase1";
const char *SELFTEST_TEXT = "The quick brown fox jumps over the lazy dog, 0123456789.";

// the weak table: fixed for ever, stored weak forms are read with it
const int TABLE_SWAPS = 997;
// Changing either start, the step or the swap count gives another table, and weak values already
// in profiles would decode to different text.
const int TABLE_START1 = 61;
const int TABLE_START2 = 200;
const int TABLE_STEP = 211;

// the versioned strong form
const char *V2_PREFIX = "-2:";
// These sizes fix where DecryptNewStrong cuts the stored bytes apart, and the iteration count
// fixes the key. Changing one of them needs a new prefix, or existing values can't be opened.
const size_t V2_SALT = 16;
const size_t V2_NONCE = 12;
const size_t V2_TAG = 16;
const unsigned long V2_ITERATIONS = 200000;

// Writing through a volatile pointer keeps the compiler from dropping the stores as dead when the
// buffer is about to go out of scope.
void Wipe(void *p, size_t len)
{
   volatile unsigned char *v = static_cast<volatile unsigned char *>(p);
   while ( len-- )
      *v++ = 0;
}

void Wipe(std::string& s)
{
   // The bytes must be overwritten before clear(), which only sets the length to zero; the guard
   // avoids handing out a pointer for an empty string.
   if ( !s.empty() )
      Wipe(&s[0], s.size());
   s.clear();
}

// The returned string is built before the lock is released, so callers can go on to slow work or
// dialogs without holding it.
wxString GetGlobalPassword()
{
   std::lock_guard<std::mutex> lock(gs_lock);
   return gs_globalPassword;
}

void SetGlobalPassword(const wxString& password)
{
   std::lock_guard<std::mutex> lock(gs_lock);
   gs_globalPassword = password;
}

bool IsStrongCryptOk()
{
   std::lock_guard<std::mutex> lock(gs_lock);
   return gs_strongCryptOk;
}

// Has to run before any other libgcrypt call, so each function here that opens a cipher, derives a
// key or draws random bytes goes through it first. Threads arriving at the same time wait until
// the first one has finished.
void InitGcrypt()
{
   static std::once_flag s_once;
   std::call_once(s_once, []
   {
      // Another user of the library in the same process may have completed the setup already, and
      // it must not be repeated. Otherwise the version check comes first, and secure memory has to
      // be switched off before initialisation is declared finished.
      if ( !gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P) )
      {
         gcry_check_version(nullptr);
         gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
         gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
      }
   });
}

// ----------------------------------------------------------------------------
// text and bytes
// ----------------------------------------------------------------------------

std::string ToBytes(const wxString& text)
{
   const wxScopedCharBuffer utf8 = text.utf8_str();
   return std::string(utf8.data(), utf8.length());
}

/// The text of decrypted bytes: UTF-8, else (values stored from 8-bit text)
/// Latin-1.
wxString FromBytes(const std::string& bytes)
{
   // FromUTF8 gives an empty string for invalid input, so an empty result from non-empty bytes is
   // the sign to fall back. A lone byte 0xE9, for instance, isn't valid UTF-8 and is read as
   // Latin-1.
   wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
   if ( text.empty() && !bytes.empty() )
      text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
   return text;
}

std::string ToHex(const unsigned char *p, size_t len)
{
   static const char digits[] = "0123456789abcdef";
   std::string hex;
   hex.reserve(2 * len);
   for ( size_t n = 0; n < len; n++ )
   {
      hex += digits[p[n] >> 4];
      hex += digits[p[n] & 0xf];
   }
   return hex;
}

int HexDigit(wxUniChar ch)
{
   if ( ch >= '0' && ch <= '9' )
      return ch - '0';
   if ( ch >= 'a' && ch <= 'f' )
      return ch - 'a' + 10;
   if ( ch >= 'A' && ch <= 'F' )
      return ch - 'A' + 10;
   return -1;
}

/// The bytes of a hexadecimal text; false when it isn't one.
bool FromHex(const wxString& hex, std::string *bytes)
{
   // An even length is what makes hex[n + 1] below valid. An empty text passes and gives no bytes,
   // so callers that need data check the size themselves; after a false return the output may hold
   // a part of the bytes.
   if ( hex.length() % 2 )
      return false;

   bytes->clear();
   bytes->reserve(hex.length() / 2);
   for ( size_t n = 0; n < hex.length(); n += 2 )
   {
      // Both digits are checked before they are joined: "3f" gives 3 and 15, hence 0x3f, while a
      // -1 from either one would spoil the shift and the OR.
      const int hi = HexDigit(hex[n]), lo = HexDigit(hex[n + 1]);
      if ( hi < 0 || lo < 0 )
         return false;
      *bytes += char(hi << 4 | lo);
   }
   return true;
}

void LogIllegal()
{
   wxLogWarning(_("Decrypt function called with illegal string."));
}

// ----------------------------------------------------------------------------
// the weak form
// ----------------------------------------------------------------------------

void BuildTable()
{
   static std::once_flag s_once;
   std::call_once(s_once, []
   {
      for ( int n = 0; n < 256; n++ )
         gs_cryptTable[n] = static_cast<unsigned char>(n);

      // The two positions move by the same step, so they stay 139 apart modulo 256 and never meet.
      // The first swap is 61 with 200, the second 16 with 155, as 61 + 211 = 272 and 200 + 211 =
      // 411 wrap round. Swapping alone keeps the table a permutation of all 256 byte values.
      int a = TABLE_START1, b = TABLE_START2;
      for ( int n = 0; n < TABLE_SWAPS; n++ )
      {
         std::swap(gs_cryptTable[a], gs_cryptTable[b]);
         a = (a + TABLE_STEP) % 256;
         b = (b + TABLE_STEP) % 256;
      }

      // This inverse exists for every byte because the table is a permutation; ScramblePair needs
      // it to find a byte's row and column without searching.
      for ( int n = 0; n < 256; n++ )
         gs_cryptIndex[gs_cryptTable[n]] = static_cast<unsigned char>(n);
   });
}

/// Its own inverse: the pair takes the other corners of the rectangle that the
/// two bytes span in the 16 x 16 table.
void ScramblePair(unsigned char& a, unsigned char& b)
{
   // Each byte keeps its column and takes the other's row. Positions 18 and 52 are row 1, column 2
   // and row 3, column 4; they become 50 (row 3, column 2) and 20 (row 1, column 4). A second pass
   // leads from 50 and 20 back to 18 and 52.
   const int pa = gs_cryptIndex[a], pb = gs_cryptIndex[b];
   const int ra = pa / 16, ca = pa % 16, rb = pb / 16, cb = pb % 16;
   a = gs_cryptTable[rb * 16 + ca];
   b = gs_cryptTable[ra * 16 + cb];
}

wxString EncryptWeak(const wxString& text)
{
   BuildTable();

   std::string bytes = ToBytes(text);
   wxString stored;
   // Bytes go through in pairs, each giving four hex digits, and an odd last byte is paired with
   // zero. A text of three bytes therefore makes two pairs and eight digits.
   for ( size_t n = 0; n < bytes.size(); n += 2 )
   {
      unsigned char a = bytes[n];
      unsigned char b = n + 1 < bytes.size() ? bytes[n + 1] : 0;
      ScramblePair(a, b);
      stored += wxString::Format("%02x%02x", a, b);
   }
   Wipe(bytes);
   return stored;
}

wxString DecryptWeak(const wxString& stored)
{
   BuildTable();

   std::string bytes;
   // Four digits stand for one pair, so a length divisible by four guarantees that bytes[n + 1]
   // exists in the loop below.
   if ( stored.length() % 4 || !FromHex(stored, &bytes) )
   {
      LogIllegal();
      return wxString();
   }

   std::string plain;
   for ( size_t n = 0; n < bytes.size(); n += 2 )
   {
      unsigned char a = bytes[n], b = bytes[n + 1];
      ScramblePair(a, b);
      // A zero byte is the padding that EncryptWeak adds to an odd length, so the text ends there.
      // Either half of a pair can end it.
      if ( !a )
         break;
      plain += char(a);
      if ( !b )
         break;
      plain += char(b);
   }

   const wxString text = FromBytes(plain);
   Wipe(plain);
   Wipe(bytes);
   return text;
}

// ----------------------------------------------------------------------------
// the strong forms
// ----------------------------------------------------------------------------

enum DecryptStatus
{
   // The output text is written only with this status. On the other two it is left as it was,
   // which lets strutil_decrypt_tf return its still empty string.
   Decrypt_Ok,
   Decrypt_Malformed,   // not a form this program writes
   Decrypt_Failed       // another password, or changed
};

/// The first form's key: made from the first four bytes of the password only.
void OldStrongKey(const std::string& password, unsigned char key[16])
{
   int32_t p[4];
   for ( int n = 0; n < 4; n++ )
      p[n] = n < int(password.size()) ? int32_t(static_cast<signed char>(password[n])) : 0;

   for ( int n = 0; n < 4; n++ )
   {
      // The first word is always zero, being p[0] XORed with itself. For "abcd" the words are 0,
      // 3, 2 and 5, stored low byte first. The sign extension above matters too: a second byte
      // 0xE9 after "a" widens to 0xFFFFFFE9 and gives the key bytes 88 FF FF FF. Values already
      // stored depend on both details.
      const uint32_t word = uint32_t(p[n]) ^ uint32_t(p[0]);
      for ( int b = 0; b < 4; b++ )
         key[4 * n + b] = static_cast<unsigned char>(word >> (8 * b));
   }
}

DecryptStatus DecryptOldStrong(const wxString& password, const wxString& stored,
                               wxString *text)
{
   std::string cipher;
   // Mid(1) drops the leading "-"; what follows must be whole 16-byte cipher blocks in hex.
   if ( !FromHex(stored.Mid(1), &cipher) || cipher.empty() || cipher.size() % 16 )
      return Decrypt_Malformed;

   std::string pw = ToBytes(password);
   unsigned char key[16];
   OldStrongKey(pw, key);
   Wipe(pw);

   std::string plain(cipher.size(), '\0');
   const bool ok = strutil_twofish128(key, reinterpret_cast<const unsigned char *>(cipher.data()),
                                      reinterpret_cast<unsigned char *>(&plain[0]),
                                      cipher.size(), true);
   Wipe(key, sizeof(key));
   if ( !ok )
   {
      Wipe(plain);
      return Decrypt_Failed;
   }

   // The text ends at its first zero byte; without one, strlen stops at the terminator that
   // std::string keeps after its last character.
   plain.resize(strlen(plain.c_str()));
   *text = FromBytes(plain);
   Wipe(plain);
   return Decrypt_Ok;
}

/// The key of the password and salt, derived once and then remembered.
bool DeriveKey(const wxString& password, const std::string& salt, unsigned char key[32])
{
   // Fills key with 32 bytes and returns true; on false its content must not be used. The cache is
   // searched under the lock, but the derivation runs without it, so 200000 iterations don't hold
   // up other threads. Two threads missing the same entry both derive it and store equal keys,
   // which does no harm.
   std::string pw = ToBytes(password);
   {
      std::lock_guard<std::mutex> lock(gs_lock);
      for ( const DerivedKey& k : gs_keys )
      {
         if ( k.salt == salt && k.password == pw )
         {
            memcpy(key, k.key, 32);
            Wipe(pw);
            return true;
         }
      }
   }

   InitGcrypt();
   const gpg_error_t err = gcry_kdf_derive(pw.data(), pw.size(), GCRY_KDF_PBKDF2,
                                           GCRY_MD_SHA256, salt.data(), salt.size(),
                                           V2_ITERATIONS, 32, key);
   if ( err )
   {
      Wipe(pw);
      return false;
   }

   std::lock_guard<std::mutex> lock(gs_lock);
   // Each different salt read from a profile adds an entry, so the cache is emptied at 32.
   // Passwords and keys are overwritten first, as clear() would only release their memory.
   if ( gs_keys.size() >= 32 )
   {
      for ( DerivedKey& k : gs_keys )
      {
         Wipe(k.password);
         Wipe(k.key, sizeof(k.key));
      }
      gs_keys.clear();
   }
   gs_keys.push_back(DerivedKey());
   gs_keys.back().password = pw;
   gs_keys.back().salt = salt;
   memcpy(gs_keys.back().key, key, 32);
   Wipe(pw);
   return true;
}

/// The GCM cipher set up for one value.
bool OpenGcm(gcry_cipher_hd_t *h, const unsigned char key[32], const unsigned char *nonce)
{
   // On success the caller owns the handle and must close it; on failure it is already closed or
   // was never opened.
   InitGcrypt();
   if ( gcry_cipher_open(h, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_GCM, 0) )
      return false;

   // The order is fixed by GCM: key, then nonce, then the additional data, all before the first
   // byte of text. The prefix is covered by the tag, so writing and reading must both pass the
   // same one.
   if ( gcry_cipher_setkey(*h, key, 32) ||
        gcry_cipher_setiv(*h, nonce, V2_NONCE) ||
        gcry_cipher_authenticate(*h, V2_PREFIX, strlen(V2_PREFIX)) )
   {
      gcry_cipher_close(*h);
      return false;
   }
   return true;
}

bool EncryptStrong(const wxString& password, const wxString& text, wxString *stored)
{
   InitGcrypt();

   std::string salt;
   {
      std::lock_guard<std::mutex> lock(gs_lock);
      // Testing and filling the salt under one lock keeps two threads from starting the run with
      // different salts. The local copy is needed because DeriveKey takes the same lock.
      if ( gs_sessionSalt.empty() )
      {
         gs_sessionSalt.resize(V2_SALT);
         gcry_randomize(&gs_sessionSalt[0], V2_SALT, GCRY_STRONG_RANDOM);
      }
      salt = gs_sessionSalt;
   }

   unsigned char key[32];
   if ( !DeriveKey(password, salt, key) )
      return false;

   // the text, its terminating zero byte and zero padding to whole blocks
   std::string plain = ToBytes(text);
   // There is always room for at least one zero byte: 5 bytes grow to 16, and 16 grow to 32.
   // Decryption finds the end of the text by that zero, and an empty text still gives one block.
   plain.resize((plain.size() / 16 + 1) * 16, '\0');

   unsigned char nonce[V2_NONCE];
   // The key is the same for many values in a run, and GCM must never see the same key and nonce
   // twice, so every value gets a fresh nonce.
   gcry_create_nonce(nonce, sizeof(nonce));

   std::string cipher(plain.size(), '\0');
   unsigned char tag[V2_TAG];
   gcry_cipher_hd_t h;
   bool ok = OpenGcm(&h, key, nonce);
   // The cipher handle has its own key by now, so this copy is wiped before any return, whether or
   // not opening worked.
   Wipe(key, sizeof(key));
   if ( ok )
   {
      ok = !gcry_cipher_encrypt(h, &cipher[0], cipher.size(), plain.data(), plain.size()) &&
           !gcry_cipher_gettag(h, tag, sizeof(tag));
      gcry_cipher_close(h);
   }
   Wipe(plain);
   if ( !ok )
      return false;

   // The layout is prefix, salt, nonce, cipher text, tag, and DecryptNewStrong reads it by
   // position. A text of 5 bytes gives 3 + 32 + 24 + 32 + 32 = 123 characters.
   std::string hex = V2_PREFIX;
   hex += ToHex(reinterpret_cast<const unsigned char *>(salt.data()), salt.size());
   hex += ToHex(nonce, sizeof(nonce));
   hex += ToHex(reinterpret_cast<const unsigned char *>(cipher.data()), cipher.size());
   hex += ToHex(tag, sizeof(tag));
   *stored = wxString::FromAscii(hex.c_str());
   return true;
}

DecryptStatus DecryptNewStrong(const wxString& password, const wxString& stored,
                               wxString *text)
{
   std::string bytes;
   // The smallest value has 16 + 12 + 16 + 16 = 60 bytes: salt, nonce, one block and the tag.
   // Testing the minimum first keeps the unsigned subtraction on the next line from wrapping
   // round.
   if ( !FromHex(stored.Mid(strlen(V2_PREFIX)), &bytes) ||
        bytes.size() < V2_SALT + V2_NONCE + 16 + V2_TAG ||
        (bytes.size() - V2_SALT - V2_NONCE - V2_TAG) % 16 )
      return Decrypt_Malformed;

   const std::string salt = bytes.substr(0, V2_SALT);
   // This pointer and the two below point into bytes, which therefore has to stay unchanged until
   // the tag is checked.
   const unsigned char *nonce = reinterpret_cast<const unsigned char *>(bytes.data()) + V2_SALT;
   const size_t len = bytes.size() - V2_SALT - V2_NONCE - V2_TAG;
   const char *cipher = bytes.data() + V2_SALT + V2_NONCE;
   const char *tag = cipher + len;

   unsigned char key[32];
   if ( !DeriveKey(password, salt, key) )
      return Decrypt_Failed;

   std::string plain(len, '\0');
   gcry_cipher_hd_t h;
   bool ok = OpenGcm(&h, key, nonce);
   Wipe(key, sizeof(key));
   if ( ok )
   {
      // The tag can be checked only after all the cipher text went through. Until it matches, the
      // plain bytes mean nothing, so on a mismatch they are wiped and never reach the caller.
      ok = !gcry_cipher_decrypt(h, &plain[0], len, cipher, len) &&
           !gcry_cipher_checktag(h, tag, V2_TAG);
      gcry_cipher_close(h);
   }
   if ( !ok )
   {
      Wipe(plain);
      return Decrypt_Failed;
   }

   plain.resize(strlen(plain.c_str()));
   *text = FromBytes(plain);
   Wipe(plain);
   return Decrypt_Ok;
}

DecryptStatus DecryptStrong(const wxString& password, const wxString& stored,
                            wxString *text)
{
   // The two forms can't be confused: after its "-" the older one has hex digits only, and ":"
   // isn't one.
   if ( stored.StartsWith(V2_PREFIX) )
      return DecryptNewStrong(password, stored, text);
   return DecryptOldStrong(password, stored, text);
}

// ----------------------------------------------------------------------------
// the global profile
// ----------------------------------------------------------------------------

Profile *GlobalProfile()
{
   return zApp ? zApp->GetProfile() : nullptr;
}

long ReadNumber(const ZOption& opt)
{
   // Without an application object or profile the option's default applies, so encryption can be
   // used before or without the application.
   Profile *profile = GlobalProfile();
   return profile ? GetNumericOptionValue(profile, opt) : GetNumericOptionDefault(opt);
}

wxString ReadCryptData()
{
   // An empty result means either no check or no profile. In the second case strutil_ensurepasswd
   // still refuses the password, because WriteCryptData fails as well.
   Profile *profile = GlobalProfile();
   return profile ? GetOptionValue(profile, ZOPT_CryptData).GetText() : wxString();
}

bool WriteCryptData(const wxString& data)
{
   Profile *profile = GlobalProfile();
   return profile && profile->writeEntry(GetOptionName(ZOPT_CryptData), data);
}

void LogNoPassword()
{
   CloseSplash();
   wxLogError(_("Impossible to use encryption without password."));
}

/// Whether the password opens the stored check; false whenever it can't be told.
bool VerifiesCheck(const wxString& password, const wxString& check)
{
   wxString text;
   // A check in the weak form is refused outright, since it would decode without any password. The
   // comparison with the known text is needed because an old-form value gives Decrypt_Ok whenever
   // the cipher ran, whatever the password.
   return check.StartsWith("-") &&
          DecryptStrong(password, check, &text) == Decrypt_Ok &&
          text == VERIFY_TEXT;
}

enum ConfirmResult
{
   Confirm_Same,
   Confirm_Different,
   Confirm_Cancelled
};

/// Asks for the password once more, the first answer having matched a check
/// that can't tell it from another with the same first four bytes.
ConfirmResult ConfirmOldCheck(const wxString& password)
{
   wxString again;
   if ( !ZInputBox(&again, _("Global Password:"),
                   _("The stored check of the global password is of an older kind\n"
                     "that can verify only a part of it.\n"
                     "Please enter the global password once more:"),
                   nullptr, nullptr, wxString(), true) )
      return Confirm_Cancelled;

   return again == password ? Confirm_Same : Confirm_Different;
}

// The round trip in strutil_initCrypt goes through the AES form and never touches Twofish.
// Comparing one block with a fixed answer covers the cipher that DecryptOldStrong needs.
bool TwofishKnownAnswer()
{
   static const unsigned char expected[16] =
   {
      0x9F, 0x58, 0x9F, 0x5C, 0xF6, 0x12, 0x2C, 0x32,
      0xB6, 0xBF, 0xEC, 0x2F, 0x2A, 0xE8, 0xC3, 0x5A
   };
   const unsigned char zero[16] = { 0 };
   unsigned char out[16];
   return strutil_twofish128(zero, zero, out, 16, false) &&
          memcmp(out, expected, 16) == 0;
}

} // anonymous namespace

// ============================================================================
// public functions
// ============================================================================

bool strutil_twofish128(const unsigned char key[16], const unsigned char *in,
                        unsigned char *out, size_t len, bool decrypt)
{
   // ECB handles whole blocks only, and out must have room for len bytes. False also stands for
   // any libgcrypt failure, after which out must not be used.
   wxCHECK_MSG( len % 16 == 0, false, "Twofish blocks are 16 bytes" );

   InitGcrypt();
   gcry_cipher_hd_t h;
   if ( gcry_cipher_open(&h, GCRY_CIPHER_TWOFISH128, GCRY_CIPHER_MODE_ECB, 0) )
      return false;

   bool ok = !gcry_cipher_setkey(h, key, 16);
   if ( ok )
      ok = !(decrypt ? gcry_cipher_decrypt(h, out, len, in, len)
                     : gcry_cipher_encrypt(h, out, len, in, len));
   gcry_cipher_close(h);
   return ok;
}

void strutil_initCrypt()
{
   BuildTable();

   Profile *profile = GlobalProfile();
   const long twofishOk = ReadNumber(ZOPT_TwoFishOk);
   // -1 means that the test hasn't run with this profile; its result is then saved as 1 or 0 and
   // later runs only read it.
   if ( twofishOk == -1 )
   {
      const wxString saved = GetGlobalPassword();
      SetGlobalPassword(SELFTEST_PASSWORD);

      // The _tf functions are called directly because strutil_decrypt would enter
      // EnsureInitialised, find the setup unfinished and start it again.
      const wxString encrypted = strutil_encrypt_tf(SELFTEST_TEXT);
      {
         std::lock_guard<std::mutex> lock(gs_lock);
         // Set before the result is known, since strutil_decrypt_tf refuses to work without it; it
         // is taken back below when the test fails.
         gs_strongCryptOk = true;
      }
      const bool works = !encrypted.empty() &&
                         strutil_decrypt_tf(encrypted) == SELFTEST_TEXT &&
                         TwofishKnownAnswer();
      if ( !works )
      {
         ZDialog_Message(_("The secure encryption algorithm included in Zelmarin\n"
                           "does not work on your system and will be replaced with\n"
                           "insecure weak encryption.\n"
                           "Please report this as a bug to the Zelmarin developers,\n"
                           "so that we can fix it."),
                         nullptr, _("Missing feature"), ZMsgBoxName("EncryptionAlgoBroken"));
         std::lock_guard<std::mutex> lock(gs_lock);
         gs_strongCryptOk = false;
      }

      SetGlobalPassword(saved);
      if ( profile )
         profile->writeEntry(GetOptionName(ZOPT_TwoFishOk), works ? 1L : 0L);
   }
   else
   {
      std::lock_guard<std::mutex> lock(gs_lock);
      gs_strongCryptOk = twofishOk != 0;
   }

   std::lock_guard<std::mutex> lock(gs_lock);
   // Set last, so EnsureInitialised doesn't report the setup as done while the self-test is still
   // under way.
   gs_cryptInitialised = true;
}

void strutil_cleanupCrypt()
{
   // Afterwards the module is as before its first use: the next call that needs it runs the setup
   // again, and the next strong encryption draws a new salt. The weak tables stay, as they are
   // built once per process and hold nothing private.
   std::lock_guard<std::mutex> lock(gs_lock);
   for ( DerivedKey& k : gs_keys )
   {
      Wipe(k.password);
      Wipe(k.key, sizeof(k.key));
   }
   gs_keys.clear();
   Wipe(gs_sessionSalt);
   gs_globalPassword.clear();
   gs_strongCryptOk = false;
   gs_cryptInitialised = false;
}

namespace
{

void EnsureInitialised()
{
   bool done;
   {
      std::lock_guard<std::mutex> lock(gs_lock);
      done = gs_cryptInitialised;
   }
   // The lock has to be released by now, because strutil_initCrypt takes it again.
   if ( !done )
      strutil_initCrypt();
}

} // anonymous namespace

bool strutil_encrypt(const wxString& password, wxString *stored)
{
   wxCHECK_MSG( stored, false, "NULL pointer in strutil_encrypt (stored)" );

   if ( password.empty() )
   {
      stored->clear();
      return true;
   }

   EnsureInitialised();

   // The strong form needs both the user's option and a passed self-test. Once it is chosen, a
   // failure such as a cancelled password dialog returns false and leaves the output alone rather
   // than falling back to the weak form.
   if ( ReadNumber(ZOPT_CryptAlgo) != 0 && IsStrongCryptOk() )
   {
      const wxString strong = strutil_encrypt_tf(password);
      if ( strong.empty() )
         return false;
      *stored = strong;
      return true;
   }

   *stored = EncryptWeak(password);
   return true;
}

// An empty result can mean an empty password or a failure; callers that must tell them apart need
// the overload with the output pointer.
wxString strutil_encrypt(const wxString& password)
{
   wxString stored;
   strutil_encrypt(password, &stored);
   return stored;
}

wxString strutil_decrypt(const wxString& stored)
{
   if ( stored.empty() )
      return wxString();

   EnsureInitialised();

   // The stored text alone decides the form, not the current option, so values stay readable after
   // the option is changed. Weak values are pure hex and can't start with "-".
   if ( stored.StartsWith("-") )
      return strutil_decrypt_tf(stored);

   return DecryptWeak(stored);
}

// Empty is returned only on failure, as even an empty text encrypts to a non-empty value. The
// self-test relies on this function not looking at the strong-encryption flag.
wxString strutil_encrypt_tf(const wxString& text)
{
   if ( !strutil_ensurepasswd() )
   {
      LogNoPassword();
      return wxString();
   }

   wxString stored;
   if ( !EncryptStrong(GetGlobalPassword(), text, &stored) )
   {
      CloseSplash();
      wxLogError(_("The password could not be encrypted."));
      return wxString();
   }
   return stored;
}

wxString strutil_decrypt_tf(const wxString& stored)
{
   // Tested before the password, so that the user isn't asked for one that couldn't be used.
   if ( !IsStrongCryptOk() )
   {
      CloseSplash();
      wxLogError(_("Strong encryption algorithm not available."));
      return wxString();
   }

   if ( !strutil_ensurepasswd() )
   {
      LogNoPassword();
      return wxString();
   }

   wxString text;
   switch ( DecryptStrong(GetGlobalPassword(), stored, &text) )
   {
      case Decrypt_Ok:
         break;

      case Decrypt_Malformed:
         LogIllegal();
         break;

      case Decrypt_Failed:
         wxLogWarning(_("A stored password could not be decrypted: it was changed "
                        "or made with another global password."));
         break;
   }
   return text;
}

bool strutil_ensurepasswd()
{
   // Returns true only with a global password in place. Otherwise it asks until an answer fits the
   // stored check, a first password is saved with a new check, or the user gives up, which leaves
   // the password empty.
   if ( !GetGlobalPassword().empty() )
      return true;

   // the questions are modal dialogs: another thread gets no answer
   if ( !wxThread::IsMain() )
      return false;

   ZDialog_Message(_("Zelmarin uses a global password to protect sensitive\n"
                     "information in your configuration files.\n\n"
                     "The next dialog will ask you for your global password.\n"
                     "If you have not previously chosen one, please do it\n"
                     "now, otherwise enter the one you chose previously.\n\n"
                     "If you do not want to use a global password, just cancel\n"
                     "the next dialog.\n\n"
                     "(Tick the box below to never see this message again.)"),
                   nullptr, _("Global Password"),
                   ZMsgBoxName(M_MSGBOX_EXPLAIN_GLOBAL_PASSWD));

   for ( ;; )
   {
      wxString password;
      if ( !ZInputBox(&password, _("Global Password:"),
                      _("Please enter the global password:"),
                      nullptr, nullptr, wxString(), true) || password.empty() )
      {
         SetGlobalPassword(wxString());
         return false;
      }

      const wxString check = ReadCryptData();
      if ( check.empty() || !check.StartsWith("-") )
      {
         // the first global password ever chosen (a check in the weak form
         // never protected anything and is replaced as well)
         if ( !check.empty() )
            wxLogWarning(_("The stored check of the global password was not "
                           "protected; it is replaced by a new one."));

         wxString fresh;
         // EncryptStrong gets the password directly; strutil_encrypt_tf would call back into this
         // function. The password is accepted only after its check is stored, or the next run
         // would have nothing to test it against.
         if ( !EncryptStrong(password, VERIFY_TEXT, &fresh) || !WriteCryptData(fresh) )
         {
            CloseSplash();
            wxLogError(_("The global password could not be stored."));
            return false;
         }
         SetGlobalPassword(password);
         return true;
      }

      wxString question = _("The password is wrong.\nDo you want to try again?");
      if ( VerifiesCheck(password, check) )
      {
         // The current form derives its key from the whole password and has a tag, so a match
         // settles it without a second question.
         if ( check.StartsWith(V2_PREFIX) )
         {
            SetGlobalPassword(password);
            return true;
         }

         // a check of the first strong form only proves the first four bytes:
         // a typo beyond them would be taken, and the check renewed under it
         switch ( ConfirmOldCheck(password) )
         {
            case Confirm_Cancelled:
               SetGlobalPassword(wxString());
               return false;

            case Confirm_Same:
            {
               SetGlobalPassword(password);

               // now the check can be renewed in the current form
               wxString fresh;
               // A failed renewal is ignored: the password was confirmed and the older check is
               // still in the profile, so the renewal is tried again the next time the user is
               // asked.
               if ( EncryptStrong(password, VERIFY_TEXT, &fresh) )
                  WriteCryptData(fresh);
               return true;
            }

            // This break leaves only the switch; control goes on to the question below with its
            // text replaced, and a "yes" starts over with a new first entry.
            case Confirm_Different:
               question = _("The two passwords you entered differ.\n"
                            "Do you want to try again?");
               break;
         }
      }

      if ( !ZDialog_YesNoDialog(question, nullptr, _("Please choose")) )
      {
         SetGlobalPassword(wxString());
         return false;
      }
   }
}

// Only tests the candidate: the password in use isn't changed and nothing is asked.
bool strutil_checkpasswd(const wxString& candidate)
{
   const wxString testdata = ReadCryptData();
   wxCHECK_MSG( !testdata.empty(), false, "shouldn't be called if no old password" );

   return VerifiesCheck(candidate, testdata);
}

bool strutil_setpasswd(const wxString& password)
{
   wxCHECK_MSG( !password.empty(), false, "the global password can't be empty" );

   // the check is always in the strong form: a weak one would accept anything
   wxString check;
   if ( !EncryptStrong(password, VERIFY_TEXT, &check) )
   {
      CloseSplash();
      wxLogError(_("The global password could not be stored."));
      return false;
   }

   // The check is written before the password in memory is replaced, so on failure the previous
   // password stays in use. Values stored under that one aren't converted here;
   // strutil_decrypt_with and strutil_encrypt_with take an explicit password for such work.
   if ( !WriteCryptData(check) )
   {
      CloseSplash();
      wxLogError(_("The global password could not be stored."));
      return false;
   }

   SetGlobalPassword(password);
   return true;
}

wxString strutil_getpasswd()
{
   return GetGlobalPassword();
}

// Works with the given password only and never asks for or changes the global one. The output is
// written only on success, and a wrong password gives false without a message.
bool strutil_decrypt_with(const wxString& stored, const wxString& password,
                          wxString *text)
{
   wxCHECK_MSG( text, false, "NULL pointer in strutil_decrypt_with" );

   if ( stored.empty() )
   {
      text->clear();
      return true;
   }

   EnsureInitialised();

   if ( !stored.StartsWith("-") )
   {
      // a non-empty weak form never stands for an empty password
      const wxString plain = DecryptWeak(stored);
      if ( plain.empty() )
         return false;
      *text = plain;
      return true;
   }

   if ( !IsStrongCryptOk() )
   {
      wxLogError(_("Strong encryption algorithm not available."));
      return false;
   }

   wxString plain;
   switch ( DecryptStrong(password, stored, &plain) )
   {
      case Decrypt_Ok:
         *text = plain;
         return true;

      case Decrypt_Malformed:
         LogIllegal();
         break;

      case Decrypt_Failed:
         break;
   }
   return false;
}

bool strutil_encrypt_with(const wxString& text, bool strong, const wxString& password,
                          wxString *stored)
{
   wxCHECK_MSG( stored, false, "NULL pointer in strutil_encrypt_with" );

   if ( text.empty() )
   {
      stored->clear();
      return true;
   }

   EnsureInitialised();

   if ( !strong )
   {
      *stored = EncryptWeak(text);
      return true;
   }

   // Returns false instead of using the weak form, so a caller that asked for strong never gets a
   // weak value unnoticed.
   if ( password.empty() || !IsStrongCryptOk() )
      return false;

   return EncryptStrong(password, text, stored);
}
