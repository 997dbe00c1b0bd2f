// The crypto engine behind the module "PGPEngine": for now the least of it, a
// detached signature made by gpg, and the reading of gpg's status lines.
#ifndef MODULES_CRYPT_PGPENGINE_H
#define MODULES_CRYPT_PGPENGINE_H

#include "ZModule.h"

#include <wx/string.h>
#include <wx/arrstr.h>

#include <string>
#include <vector>

class wxWindow;

/// What one engine operation reported: its messages in order and, for a
/// signature, the name of the hash algorithm used.
class CryptoEngineOutputLog
{
public:
   explicit CryptoEngineOutputLog(wxWindow *parent = nullptr) : m_parent(parent) { }

   void AddMessage(const wxString& message) { m_messages.Add(message); }
   size_t GetMessageCount() const { return m_messages.size(); }
   wxString GetMessage(size_t n) const
      { return n < m_messages.size() ? m_messages[n] : wxString(); }

   void SetHashAlgorithm(const wxString& name) { m_hash = name; }
   /// Lower case ("sha256"), empty when none was reported.
   const wxString& GetHashAlgorithm() const { return m_hash; }

   wxWindow *GetParent() const { return m_parent; }

private:
   wxWindow *m_parent;
   wxArrayString m_messages;
   wxString m_hash;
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

   /// Checks a detached signature of the data (one character per byte).
   virtual int VerifyDetachedSignature(const wxString& data, const wxString& signature,
                                       CryptoEngineOutputLog *log)
      { (void)data; (void)signature; (void)log; return NOT_IMPLEMENTED; }
   /// The plain text of an armoured encrypted message.
   virtual int Decrypt(const wxString& encrypted, wxString& decrypted,
                       CryptoEngineOutputLog *log)
      { (void)encrypted; (void)decrypted; (void)log; return NOT_IMPLEMENTED; }

   /// A detached, armoured signature of the text (one character per byte) made as
   /// the user (the default key when empty). 0 on success, non-zero on failure with
   /// the reasons in the log.
   virtual int Sign(const wxString& user, const wxString& text, wxString& signature,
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

#endif // MODULES_CRYPT_PGPENGINE_H
