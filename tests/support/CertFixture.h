// Certificates made for one test, for the peers whose certificates are the point:
// a root authority of the test's own, an intermediate issued by it, and server
// certificates issued by either, with the names and validity the test asks for.
//   zmtest::TestPKI pki;
//   pki.MakeServer("cn-only", "mail.test", "", true);       // no subjectAltName
//   zmtest::DovecotOptions o{pki.ChainFile("cn-only"), pki.KeyFile("cn-only")};
//   zmtest::TrustedCertFile trust(pki.RootFile());
#ifndef ZMTEST_CERTFIXTURE_H
#define ZMTEST_CERTFIXTURE_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace zmtest
{

class TestPKI
{
public:
   TestPKI();
   ~TestPKI();
   TestPKI(const TestPKI&) = delete;
   TestPKI& operator=(const TestPKI&) = delete;

   bool Ok() const { return m_error.empty(); }
   const std::string& Error() const { return m_error; }

   /// The root to trust, and the intermediate it issued.
   std::string RootFile() const { return m_dir + "/root.crt"; }
   std::string IntermediateFile() const { return m_dir + "/intermediate.crt"; }

   /// A server certificate for the subject common name cn, with the extension lines
   /// given ("subjectAltName=DNS:mail.test", say; serverAuth comes by itself), issued
   /// by the intermediate or by the root, valid from now for days (a negative number
   /// makes it expired a day ago). False, with Error() saying why, on failure.
   bool MakeServer(const std::string& name, const std::string& cn,
                   const std::string& extensions, bool byIntermediate, int days = 30);
   /// Its files: the certificate alone, the certificate followed by its issuer when
   /// that is the intermediate (else alone), the key.
   std::string CertFile(const std::string& name) const { return m_dir + "/" + name + ".crt"; }
   std::string ChainFile(const std::string& name) const
   { return m_dir + "/" + name + "-chain.crt"; }
   std::string KeyFile(const std::string& name) const { return m_dir + "/" + name + ".key"; }

private:
   bool Openssl(const std::vector<std::string>& args);

   std::string m_dir, m_error, m_openssl;
   pid_t m_owner;
};

/// A name of this machine other than "localhost" that resolves to an address of the
/// loopback range (*address), for a certificate that names a host of its own; empty
/// when there is none.
std::string LoopbackMachineName(std::string *address);

/// Points SSL_CERT_FILE at the file for its lifetime: OpenSSL trusts what it holds
/// and nothing else.
class TrustedCertFile
{
public:
   explicit TrustedCertFile(const std::string& file);
   ~TrustedCertFile();

private:
   bool m_had;
   std::string m_old;
};

} // namespace zmtest

#endif // ZMTEST_CERTFIXTURE_H
