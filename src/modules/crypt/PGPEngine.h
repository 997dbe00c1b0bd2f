// The crypto engine behind the module "PGPEngine": gpg run for every operation,
// its status lines read from a pipe of their own, and the verdict they give.
#ifndef MODULES_CRYPT_PGPENGINE_H
#define MODULES_CRYPT_PGPENGINE_H

#include "ZModule.h"

#include <wx/string.h>
#include <wx/arrstr.h>

#include <string>
#include <vector>

class wxWindow;

/// The record of one engine run: the command run and every line gpg wrote to
/// its standard error, and what its status lines named.
class CryptoEngineOutputLog
{
public:
   explicit CryptoEngineOutputLog(wxWindow *parent = nullptr) : m_parent(parent) { }

   void AddLine(const wxString& line) { m_lines.Add(line); }
   size_t GetCount() const { return m_lines.size(); }
   wxString GetLine(size_t n) const
      { return n < m_lines.size() ? m_lines[n] : wxString(); }

   /// The signer's user id as gpg names it ("Name <address>").
   void SetUserID(const wxString& uid) { m_userId = uid; }
   const wxString& GetUserID() const { return m_userId; }
   /// The key id gpg named (a missing key, an imported one).
   void SetPublicKey(const wxString& key) { m_publicKey = key; }
   const wxString& GetPublicKey() const { return m_publicKey; }
   /// Lower case ("sha256"), empty when no signature was made.
   void SetMicalg(const wxString& name) { m_micalg = name; }
   const wxString& GetMicalg() const { return m_micalg; }

   wxWindow *GetParent() const { return m_parent; }

private:
   wxWindow *m_parent;
   wxArrayString m_lines;
   wxString m_userId, m_publicKey, m_micalg;
};

class ZCryptoEngine
{
public:
   /// The result of every operation.
   enum Status
   {
      STATUS_OK,
      OPERATION_FAILED,
      NO_PASSPHRASE,
      BAD_ARMOR,
      NO_PUBLIC_KEY,
      SIGNATURE_EXPIRED,
      SIGNATURE_UNTRUSTED,
      BAD_SIGNATURE,
      SIGNATURE_CHECK_ERROR,
      DECRYPTION_FAILED,
      NO_DATA,
      SIGN_FAILED,
      SIGN_UNSUPPORTED_HASH,
      NOT_IMPLEMENTED,
      NO_STATUS
   };

   virtual ~ZCryptoEngine() { }

   // All texts hold bytes, one character per byte.

   /// The plain text of an armoured encrypted message. When the decrypted data
   /// were signed, the status is that of the signature (STATUS_OK only when it is
   /// good); a status from NO_PUBLIC_KEY to SIGNATURE_CHECK_ERROR means the
   /// decryption itself succeeded.
   virtual int Decrypt(const wxString& encrypted, wxString& decrypted,
                       CryptoEngineOutputLog *log) = 0;
   virtual int Encrypt(const wxString& recipients, const wxString& data,
                       wxString& encrypted, const wxString& user,
                       CryptoEngineOutputLog *log)
      { (void)recipients; (void)data; (void)encrypted; (void)user; (void)log;
        return NOT_IMPLEMENTED; }
   /// A detached, armoured signature of the text made as the user (the default
   /// key when empty); the log's micalg names its hash.
   virtual int Sign(const wxString& user, const wxString& text, wxString& signature,
                    CryptoEngineOutputLog *log) = 0;
   /// Checks a clear-signed text; the output is the text without the armour.
   virtual int VerifySignature(const wxString& text, wxString& output,
                               CryptoEngineOutputLog *log) = 0;
   /// Checks a detached signature of the data.
   virtual int VerifyDetachedSignature(const wxString& data, const wxString& signature,
                                       CryptoEngineOutputLog *log) = 0;
   /// Fetches the key from the key server into the key ring.
   virtual int GetPublicKey(const wxString& keyId, const wxString& keyServer,
                            CryptoEngineOutputLog *log) = 0;
};

/// The module: hands out its engine, alive as long as the module.
class ZCryptoEngineFactory : public ZModule
{
public:
   explicit ZCryptoEngineFactory(ZInterface *zif) : ZModule(zif) { }

   virtual ZCryptoEngine *Get() = 0;
};

/// The module's creation function, for the list of built-in modules.
ZModule *PGPEngine_Create(int major, int minor, int release, ZInterface *zif,
                          int *errorCode);

// ----------------------------------------------------------------------------
// gpg's status lines
// ----------------------------------------------------------------------------

/// "[GNUPG:] KEYWORD arg arg ...".
struct GpgStatusLine
{
   std::string keyword;
   std::vector<std::string> args;
};

/// Splits one line (without its line end); false when it is not a status line.
bool GpgParseStatusLine(const char *data, size_t len, GpgStatusLine *line);

/// The hash algorithm's name for gpg's number ("sha256" for 8), empty if unknown.
wxString GpgHashAlgorithmName(long number);

/// The hash name of a SIG_CREATED line; false for any other line or a bad one.
bool GpgSigCreatedHash(const GpgStatusLine& line, wxString *hash);

/// What a run's status lines add up to. A verdict is kept per signature (each
/// NEWSIG starts one) and the worst of them counts: a later good line never
/// lowers a bad one, and a signature is good only with both GOODSIG and VALIDSIG.
class GpgStatusState
{
public:
   enum Operation { Op_Verify, Op_Decrypt, Op_Sign, Op_Import };

   void Feed(const GpgStatusLine& line);
   /// The operation's status, as ZCryptoEngine::Status.
   int Result(Operation op) const;

   /// True when a signature of the run was checked good (and none was worse).
   bool HasGoodSignature() const;
   bool Decrypted() const { return m_decryptionOkay && !m_decryptionFailed; }

   // what the lines named
   std::string userId, publicKey, micalg, signProblem;
   bool badPassphrase = false;

private:
   struct Signature
   {
      bool good = false, valid = false, bad = false, error = false, expired = false,
           untrusted = false, noPubkey = false;
      int Verdict() const;
   };

   Signature& Current();
   int SignatureVerdict() const;

   std::vector<Signature> m_sigs;
   bool m_newSig = false, m_sawNewSig = false;
   bool m_badArmor = false, m_noData = false;
   bool m_decryptionOkay = false, m_decryptionFailed = false;
   bool m_imported = false, m_sigCreated = false, m_unsupportedHash = false;
};

/// A key id or fingerprint as gpg takes it: 8 to 40 hex digits, maybe after "0x".
bool GpgIsKeyId(const wxString& id);

/// The key server as gpg takes it: a host without a scheme becomes "hkps://host".
wxString GpgKeyServerURL(const wxString& server);

// ----------------------------------------------------------------------------
// what the window library gives the engine
// ----------------------------------------------------------------------------

/// Serves the toolkit's events while gpg runs; null: none are served.
void PGPEngine_SetEventHook(void (*hook)());
/// Chooses the program when the configured one cannot run (an open-file box);
/// the chosen path, or empty when cancelled.
typedef wxString (*PGPProgramChooser)(wxWindow *parent, const wxString& message);
void PGPEngine_SetProgramChooser(PGPProgramChooser chooser);
/// The longest one run may take before gpg is stopped (120 seconds).
void PGPEngine_SetTimeout(int seconds);
/// Forgets every passphrase kept in memory.
void PGPEngine_ForgetPassphrases();

#endif // MODULES_CRYPT_PGPENGINE_H
