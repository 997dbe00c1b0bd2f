// The keys the PGP tests check against, made once per test program: the user's
// own key "Test <t@example.org>" (trusted, no passphrase), a key with the
// passphrase "secret", a key that expired, a known key nobody certified and a
// stranger's key that is not in the key ring; and the signed and encrypted
// texts made with them.
#ifndef ZMTEST_GPGKEYS_H
#define ZMTEST_GPGKEYS_H

#include "Fixtures.h"

#include <memory>
#include <string>
#include <vector>

namespace zmtest
{

class GpgKeys
{
public:
   enum Signer { Own, Passphrase, Expired, Untrusted, Stranger };

   static GpgKeys& Shared();

   bool Ok() const { return m_error.empty(); }
   const std::string& Error() const { return m_error; }

   /// The key ring the engine uses (GNUPGHOME).
   const std::string& Home() const { return m_own->Home(); }
   /// "gpg --homedir <home>", for "PGPCommand".
   std::string Command() const;
   /// The long key id of the signer's primary key.
   std::string KeyId(Signer who) const;
   std::string Uid(Signer who) const;
   /// The armoured public key of the signer, as a key server gives it.
   std::string PublicKey(Signer who) const;

   /// An armoured detached signature of the bytes.
   std::string DetachSign(Signer who, const std::string& data);
   /// The text clear-signed.
   std::string ClearSign(Signer who, const std::string& text);
   /// Armoured, encrypted to the own key (or to the passphrase key); signed
   /// by the signer when one is given.
   std::string Encrypt(const std::string& data, bool toPassphraseKey = false,
                       const Signer *signer = nullptr);
   /// Encrypted as it stands: the bytes are OpenPGP packets already.
   std::string EncryptPackets(const std::string& packets);
   /// A binary, uncompressed signed message, the literal data named so.
   std::string SignedPackets(Signer who, const std::string& data,
                             const std::string& fileName);

   /// Turns the agent's passphrase cache off (default-cache-ttl 0).
   bool NoAgentCache();

private:
   GpgKeys();
   int Gpg(const std::vector<std::string>& args, const std::string& in, std::string *out,
           const std::string& home = std::string());
   GpgHome& HomeOf(Signer who) const;

   std::unique_ptr<GpgHome> m_own, m_other, m_stranger;
   std::string m_passId, m_oldId, m_error;
};

/// A key server on 127.0.0.1 (HKP) that gives the keys it was handed.
class HkpServer
{
public:
   HkpServer();
   ~HkpServer();
   HkpServer(const HkpServer&) = delete;
   HkpServer& operator=(const HkpServer&) = delete;

   bool Ok() const { return m_error.empty(); }
   const std::string& Error() const { return m_error; }
   /// "hkp://127.0.0.1:<port>"
   std::string Url() const;
   /// Serves the armoured key under its long key id.
   bool AddKey(const std::string& keyId, const std::string& armoured);
   /// The request paths it got, one a line.
   std::string Requests() const;

private:
   std::string m_dir, m_error;
   pid_t m_pid = 0, m_owner;
   int m_port = 0;
};

} // namespace zmtest

#endif // ZMTEST_GPGKEYS_H
