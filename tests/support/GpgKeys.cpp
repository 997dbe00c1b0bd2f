// The PGP tests' keys and texts, made with gpg itself.
#include "GpgKeys.h"

#include "FixtureUtil.h"
#include "TestSupport.h"

#include <unistd.h>

#include <fstream>

namespace zmtest
{

// The keys are made on the first call and reused by every later caller in the process. A failure
// is kept as well: the constructor does not run again, so callers check Ok() before using any key.
GpgKeys& GpgKeys::Shared()
{
   static GpgKeys s_keys;
   return s_keys;
}

// Builds the three homes first, then adds two more keys to the own one. It stops at the first
// failure and leaves the reason in m_error, which is what makes Ok() false.
GpgKeys::GpgKeys()
{
   m_own.reset(new GpgHome("Test <t@example.org>"));
   m_other.reset(new GpgHome("Other <o@example.org>"));
   m_stranger.reset(new GpgHome("Stranger <x@example.org>"));
   for ( GpgHome *h : { m_own.get(), m_other.get(), m_stranger.get() } )
      if ( !h->Ok() )
      {
         m_error = h->Error();
         return;
      }

   // a key with a passphrase, and one made in 2020 that expired in 2021
   std::string out;
   // Gpg() without a home works in the own ring, so both keys land beside the own key. Loopback
   // mode lets the passphrase come from the command line, where gpg would otherwise open a prompt.
   // The faked clock sets the creation date of the second key, so its one year is long over by the
   // real clock.
   if ( Gpg({ "--pinentry-mode", "loopback", "--passphrase", "secret", "--quick-gen-key",
              "Pass <p@example.org>", "future-default", "default", "never" }, "", nullptr) ||
        Gpg({ "--faked-system-time", "20200101T000000!", "--pinentry-mode", "loopback",
              "--passphrase", "", "--quick-gen-key", "Old <old@example.org>",
              "future-default", "default", "1y" }, "", nullptr) )
   {
      m_error = "gpg made no passphrase or expired key";
      return;
   }
   for ( auto& entry : { std::make_pair("p@example.org", &m_passId),
                         std::make_pair("old@example.org", &m_oldId) } )
   {
      out.clear();
      Gpg({ "--with-colons", "--list-keys", entry.first }, "", &out);
      // In the colon listing the fpr record after pub belongs to the primary key, and those of
      // subkeys come later. Searching from pub on therefore picks the primary fingerprint.
      const size_t pub = out.find("pub:");
      const size_t fpr = out.find("\nfpr:", pub);
      if ( pub == std::string::npos || fpr == std::string::npos )
      {
         m_error = std::string("no key listed for ") + entry.first;
         return;
      }
      // The fingerprint follows a run of empty fields, hence the skip over colons. It has 40 hex
      // digits, and the long key id is the last 16 of them: 40 - 16 = 24 is the offset.
      const size_t start = out.find_first_not_of(':', fpr + 5);
      *entry.second = out.substr(start + 24, 16);
   }

   // the other key is known here, but nobody certified it
   const std::string other = PublicKey(Untrusted);
   if ( Gpg({ "--import" }, other, nullptr) )
      m_error = "gpg did not import the other key";
}

std::string GpgKeys::Command() const
{
   return "gpg --homedir " + Home();
}

// The passphrase and expired keys were generated in the own home, so they fall through to m_own
// together with Own.
GpgHome& GpgKeys::HomeOf(Signer who) const
{
   return who == Untrusted ? *m_other : who == Stranger ? *m_stranger : *m_own;
}

// Three keys share the own home, so the home's KeyId() can only stand for one of them. The other
// two ids are those the constructor read from the listing.
std::string GpgKeys::KeyId(Signer who) const
{
   switch ( who )
   {
      case Passphrase: return m_passId;
      case Expired: return m_oldId;
      default: return HomeOf(who).KeyId();
   }
}

std::string GpgKeys::Uid(Signer who) const
{
   switch ( who )
   {
      case Passphrase: return "Pass <p@example.org>";
      case Expired: return "Old <old@example.org>";
      default: return HomeOf(who).Uid();
   }
}

// Runs gpg in the given home, or in the own one when home is empty. The arguments follow the
// common options, so a caller puts its own options first and the command after them. A null out
// discards the output. The result is nonzero on failure.
int GpgKeys::Gpg(const std::vector<std::string>& args, const std::string& in,
                 std::string *out, const std::string& home)
{
   std::vector<std::string> argv = { "gpg", "--batch", "--quiet", "--homedir",
                                     home.empty() ? Home() : home };
   argv.insert(argv.end(), args.begin(), args.end());
   RunOptions options;
   options.input = in;
   std::string ignored;
   return Run(argv, out ? out : &ignored, options);
}

// Exports from the signer's own home, so it also works for keys the own ring does not hold; the
// constructor relies on this to fetch the other key before importing it. The cast is needed only
// because Gpg() is not const.
std::string GpgKeys::PublicKey(Signer who) const
{
   std::string out;
   const_cast<GpgKeys *>(this)->Gpg({ "--armor", "--export", KeyId(who) }, "", &out,
                                    HomeOf(who).Home());
   return out;
}

std::string GpgKeys::DetachSign(Signer who, const std::string& data)
{
   std::vector<std::string> args = { "--armor", "--output", "-", "--local-user", KeyId(who) };
   // gpg will not sign with an expired key. The clock is set to June 2020, inside the key's year
   // from January 2020, so the signature is made while the key is still valid.
   if ( who == Expired )
      args.insert(args.begin(), { "--faked-system-time", "20200601T000000!" });
   args.push_back("--detach-sign");
   std::string out;
   Gpg(args, data, &out, HomeOf(who).Home());
   return out;
}

std::string GpgKeys::ClearSign(Signer who, const std::string& text)
{
   // No --armor here, since a clear-signed text is printable already.
   std::vector<std::string> args = { "--output", "-", "--local-user", KeyId(who) };
   if ( who == Expired )
      args.insert(args.begin(), { "--faked-system-time", "20200601T000000!" });
   args.push_back("--clearsign");
   std::string out;
   Gpg(args, text, &out, HomeOf(who).Home());
   return out;
}

std::string GpgKeys::Encrypt(const std::string& data, bool toPassphraseKey,
                             const Signer *signer)
{
   // Encryption to a key that nobody certified would stop in batch mode, so the trust check is
   // switched off for this call.
   std::vector<std::string> args = { "--armor", "--output", "-", "--trust-model", "always",
                                     "--recipient",
                                     toPassphraseKey ? m_passId : m_own->KeyId() };
   std::string home = Home();
   if ( signer )
   {
      // the signer's own ring must know the recipient
      home = HomeOf(*signer).Home();
      // Own, Passphrase and Expired all resolve to Home(), so the import runs just for Untrusted
      // and Stranger.
      if ( home != Home() )
         Gpg({ "--import" }, PublicKey(Own), nullptr, home);
      args.insert(args.end(), { "--local-user", KeyId(*signer), "--sign" });
   }
   args.push_back("--encrypt");
   std::string out;
   Gpg(args, data, &out, home);
   return out;
}

// Without --no-literal gpg would wrap the input in a literal data packet, and the reader would
// find plain data after decryption. With it, a message from SignedPackets() can be nested directly
// inside the encryption.
std::string GpgKeys::EncryptPackets(const std::string& packets)
{
   std::string out;
   Gpg({ "--no-literal", "--armor", "--output", "-", "--trust-model", "always",
         "--recipient", m_own->KeyId(), "--encrypt" }, packets, &out);
   return out;
}

std::string GpgKeys::SignedPackets(Signer who, const std::string& data,
                                   const std::string& fileName)
{
   std::string out;
   // With compression off, the signature and literal packets stand in the output as they are, not
   // inside a compressed packet. The file name is stored in the literal packet.
   Gpg({ "--compress-algo", "none", "--set-filename", fileName, "--output", "-",
         "--local-user", KeyId(who), "--sign" }, data, &out, HomeOf(who).Home());
   return out;
}

bool GpgKeys::NoAgentCache()
{
   // The temporary stream is closed at the end of this statement, so the file is complete before
   // the agent is told to reload. Any earlier gpg-agent.conf in this home is replaced.
   std::ofstream(Home() + "/gpg-agent.conf") << "default-cache-ttl 0\nmax-cache-ttl 0\n"
                                                "allow-loopback-pinentry\n";
   return Run({ "gpgconf", "--homedir", Home(), "--reload", "gpg-agent" }) == 0;
}

// ----------------------------------------------------------------------------
// HkpServer
// ----------------------------------------------------------------------------

using namespace fixture;

// Remembers the creating process, because the destructor must act in that process alone.
HkpServer::HkpServer()
   : m_owner(getpid())
{
   m_dir = MakeTempDir("hkp");
   if ( m_dir.empty() )
   {
      m_error = "no directory for the key server";
      return;
   }
   int out = -1;
   // The server's output descriptor is used to learn its port, and its log goes to a file in
   // m_dir. If the spawn fails, the port stays 0 and the log text becomes part of the error.
   m_pid = Spawn({ SystemPython(), std::string(ZM_FIXTURES_DIR) + "/hkp_server.py",
                   "--dir", m_dir }, {}, m_dir + "/server.log", &out);
   m_port = m_pid ? ReadReadyPort(out, 15000) : 0;
   if ( m_port <= 0 )
      m_error = "the key server did not start: " + ReadFile(m_dir + "/server.log");
}

HkpServer::~HkpServer()
{
   // A forked child inherits a copy of this object. Without the check, its exit would stop the
   // server and delete the directory while the parent still uses them.
   if ( getpid() != m_owner )
      return;
   if ( m_pid > 0 )
      StopProcess(m_pid, 2000);
   RemoveTempDir(m_dir);
}

std::string HkpServer::Url() const
{
   return "hkp://127.0.0.1:" + std::to_string(m_port);
}

// Stores the key as <keyId>.asc in the directory passed to the server at its start.
bool HkpServer::AddKey(const std::string& keyId, const std::string& armoured)
{
   return WriteFile(m_dir + "/" + keyId + ".asc", armoured);
}

// Reads the log afresh on each call, so the result grows as requests are logged.
std::string HkpServer::Requests() const
{
   return ReadFile(m_dir + "/requests.log");
}

} // namespace zmtest
