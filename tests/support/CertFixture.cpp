/*
 * Makes throw-away certificates with the openssl program and finds a local host name they can be
 * issued for. Constructing a TestPKI creates a root and an intermediate in a temporary directory,
 * and MakeServer() then issues server certificates from either. The first failure is kept as the
 * error text, and once there is one MakeServer() returns false at once. TrustedCertFile works
 * apart from this, on the environment of the whole process, and puts the old value back when it is
 * destroyed.
 */
#include "CertFixture.h"
#include "Fixtures.h"
#include "FixtureUtil.h"
#include "TestSupport.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace zmtest
{

using namespace fixture;

// The last openssl call signs with the files of the first two, so they are chained with && and a
// failure skips the rest, leaving its reason in m_error.
TestPKI::TestPKI()
   : m_owner(getpid())
{
   m_openssl = FindProgram("openssl");
   m_dir = MakeTempDir("pki");
   if ( m_openssl.empty() || m_dir.empty() )
   {
      m_error = "no openssl or no directory for the certificates";
      return;
   }
   // the servers running as other users read the certificates too
   chmod(m_dir.c_str(), 0755);

   const std::string d = m_dir + "/";
   // These extensions are for the intermediate; the root gets its own through -addext. Without
   // CA:TRUE the intermediate would not be accepted as an issuer when a chain is verified.
   if ( !WriteFileMode(d + "ca.ext", "basicConstraints=critical,CA:TRUE\n"
                                     "keyUsage=critical,keyCertSign,cRLSign\n"
                                     "subjectKeyIdentifier=hash\n"
                                     "authorityKeyIdentifier=keyid\n", 0644) )
   {
      m_error = "cannot write the authority's extensions";
      return;
   }

   // P-256 keys: made in milliseconds
   Openssl({ "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
             "-nodes", "-keyout", d + "root.key", "-out", d + "root.crt", "-days", "30",
             "-subj", "/CN=Throw-away Test Root",
             "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign" }) &&
   Openssl({ "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-keyout", d + "intermediate.key", "-out", d + "intermediate.csr",
             "-subj", "/CN=Throw-away Test Intermediate" }) &&
   Openssl({ "x509", "-req", "-in", d + "intermediate.csr", "-CA", d + "root.crt",
             "-CAkey", d + "root.key", "-CAcreateserial", "-out", d + "intermediate.crt",
             "-days", "30", "-extfile", d + "ca.ext" });
}

TestPKI::~TestPKI()
{
   // A forked child has a copy of this object, and its destructor must not delete files the parent
   // still uses.
   if ( getpid() == m_owner && !m_dir.empty() )
      RemoveTempDir(m_dir);
}

// args must not be empty: its first element is the openssl subcommand and names the failed step in
// the error.
bool TestPKI::Openssl(const std::vector<std::string>& args)
{
   std::vector<std::string> argv = { m_openssl };
   argv.insert(argv.end(), args.begin(), args.end());
   RunOptions quiet;
   // openssl reports its errors on stderr, and they belong in the message below.
   quiet.mergeStderr = true;
   std::string out;
   if ( Run(argv, &out, quiet) == 0 )
      return true;
   if ( m_error.empty() )
      m_error = "openssl " + args[0] + " failed: " + out.substr(0, 2000);
   return false;
}

bool TestPKI::MakeServer(const std::string& name, const std::string& cn,
                         const std::string& extensions, bool byIntermediate, int days)
{
   if ( !Ok() )
      return false;

   const std::string d = m_dir + "/";
   std::string ext = "basicConstraints=CA:FALSE\n"
                     "keyUsage=critical,digitalSignature,keyEncipherment\n"
                     "extendedKeyUsage=serverAuth\n"
                     "subjectKeyIdentifier=hash\n"
                     "authorityKeyIdentifier=keyid\n";
   if ( !extensions.empty() )
      ext += extensions + "\n";
   if ( !WriteFileMode(d + name + ".ext", ext, 0644) )
   {
      m_error = "cannot write the extensions of " + name;
      return false;
   }

   // These are the base names of the constructor's files, so name must be neither "root" nor
   // "intermediate", or it would overwrite them.
   const std::string issuer = byIntermediate ? "intermediate" : "root";
   if ( !Openssl({ "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-keyout", KeyFile(name), "-out", d + name + ".csr",
                   "-subj", "/CN=" + cn }) ||
        !Openssl({ "x509", "-req", "-in", d + name + ".csr", "-CA", d + issuer + ".crt",
                   "-CAkey", d + issuer + ".key", "-CAcreateserial", "-out", CertFile(name),
                   "-days", std::to_string(days), "-extfile", d + name + ".ext" }) )
      return false;

   // TLS wants the server's certificate first and its issuer after it. The root is left out, as
   // the client has to hold it already.
   std::string chain = ReadFile(CertFile(name));
   if ( byIntermediate )
      chain += ReadFile(IntermediateFile());
   if ( !WriteFileMode(ChainFile(name), chain, 0644) )
   {
      m_error = "cannot write the chain of " + name;
      return false;
   }
   // the servers read keys through us or as root
   chmod(KeyFile(name).c_str(), 0600);
   return true;
}

std::string LoopbackMachineName(std::string *address)
{
   char name[256];
   if ( gethostname(name, sizeof(name)) != 0 )
      return std::string();
   // gethostname() may leave a truncated name without its terminator.
   name[sizeof(name) - 1] = '\0';
   if ( !*name || strcasecmp(name, "localhost") == 0 )
      return std::string();

   addrinfo hints;
   memset(&hints, 0, sizeof(hints));
   // IPv4 only, which is what makes the cast to sockaddr_in below valid.
   hints.ai_family = AF_INET;
   hints.ai_socktype = SOCK_STREAM;
   addrinfo *res = nullptr;
   if ( getaddrinfo(name, nullptr, &hints, &res) != 0 || !res )
      return std::string();

   const sockaddr_in *sin = reinterpret_cast<const sockaddr_in *>(res->ai_addr);
   const bool loopback = (ntohl(sin->sin_addr.s_addr) >> 24) == 127;
   char text[INET_ADDRSTRLEN] = "";
   // Copied as text before freeaddrinfo(), since sin points into the result.
   inet_ntop(AF_INET, &sin->sin_addr, text, sizeof(text));
   freeaddrinfo(res);
   if ( !loopback )
      return std::string();

   *address = text;
   return name;
}

TrustedCertFile::TrustedCertFile(const std::string& file)
{
   const char *old = getenv("SSL_CERT_FILE");
   // Tells a variable that was not set from one set to an empty string, so that the destructor
   // restores either exactly.
   m_had = old != nullptr;
   if ( old )
      m_old = old;
   setenv("SSL_CERT_FILE", file.c_str(), 1);
}

TrustedCertFile::~TrustedCertFile()
{
   if ( m_had )
      setenv("SSL_CERT_FILE", m_old.c_str(), 1);
   else
      unsetenv("SSL_CERT_FILE");
}

} // namespace zmtest
