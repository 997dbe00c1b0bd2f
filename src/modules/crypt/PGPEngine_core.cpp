// The module "PGPEngine": gpg run without a shell for every operation. Its status
// lines come on a pipe of their own (fd 3), so nothing a message puts into gpg's
// other output can pass for one; the data go through private files as bytes; the
// command fd stays open until gpg ends, for the passphrase.
#include "modules/crypt/PGPEngine.h"

#include "Options.h"
#include "Profile.h"
#include "PersMsgBox.h"
#include "PrivateTemp.h"
#include "ZAppBase.h"
#include "ZUI.h"

#include <wx/cmdline.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

// Runs gpg as a child process for an operation and reduces its status lines to one ZCryptoEngine
// status. The GpgEngine methods build the options, ExecCommand adds the common ones and starts a
// GpgRun, and GpgRun::Finish serves the pipes until gpg has ended. On the way each status line is
// parsed, fed to GpgStatusState and then answered where gpg wants a passphrase; the verdict is
// read from that state at the end. The data must be set before Start, and Start must succeed
// before Finish. The event hook, program chooser, timeout and passphrase cache are shared by all
// runs.
extern char **environ;

// ----------------------------------------------------------------------------
// status lines
// ----------------------------------------------------------------------------

bool GpgParseStatusLine(const char *data, size_t len, GpgStatusLine *line)
{
   // The trailing space is part of the prefix, which makes it nine characters; HandleStatusLine
   // cuts the same nine off with substr(9).
   static const char prefix[] = "[GNUPG:] ";
   // sizeof counts the terminating null as well, hence the minus one.
   const size_t plen = sizeof(prefix) - 1;
   if ( !data || len < plen || memcmp(data, prefix, plen) != 0 )
      return false;

   // The caller may reuse one GpgStatusLine, so leftovers of an earlier line must go before
   // arguments are appended.
   line->keyword.clear();
   line->args.clear();

   size_t i = plen;
   bool first = true;
   while ( i < len )
   {
      // Runs of spaces are skipped as one, so no empty argument arises. "[GNUPG:] SIG_CREATED D 1
      // 8" gives the keyword SIG_CREATED and the arguments "D", "1" and "8".
      while ( i < len && data[i] == ' ' )
         i++;
      if ( i >= len )
         break;
      const size_t start = i;
      while ( i < len && data[i] != ' ' )
         i++;
      std::string word(data + start, i - start);
      if ( first )
      {
         line->keyword = word;
         first = false;
      }
      else
      {
         line->args.push_back(word);
      }
   }

   // A bare prefix with nothing after it ends here with an empty keyword and is refused.
   return !line->keyword.empty();
}

wxString GpgHashAlgorithmName(long number)
{
   // Numbers outside the list give an empty name, which GpgSigCreatedHash turns into a false
   // result and Feed into an unsupported hash.
   switch ( number )
   {
      case 1: return "md5";
      case 2: return "sha1";
      case 3: return "ripemd160";
      case 8: return "sha256";
      case 9: return "sha384";
      case 10: return "sha512";
      case 11: return "sha224";
   }
   return wxString();
}

bool GpgSigCreatedHash(const GpgStatusLine& line, wxString *hash)
{
   // SIG_CREATED <type> <pubkey algo> <hash algo> <class> <time> <fingerprint>
   if ( line.keyword != "SIG_CREATED" || line.args.size() < 3 )
      return false;

   // The hash number is the third argument: for "SIG_CREATED D 1 8 ..." this is "8", which becomes
   // "sha256".
   const std::string& number = line.args[2];
   // At most three plain digits pass, so atol below can neither overflow nor stop halfway; "-8"
   // and "8x" are refused.
   if ( number.empty() || number.size() > 3 ||
        number.find_first_not_of("0123456789") != std::string::npos )
      return false;

   *hash = GpgHashAlgorithmName(atol(number.c_str()));
   // For an unknown number the caller's string has been emptied by now, and the result is false.
   return !hash->empty();
}

// ----------------------------------------------------------------------------
// the verdict of a run
// ----------------------------------------------------------------------------

namespace
{

// gpg's error codes (libgpg-error) that its ERROR and FAILURE lines may carry
const long GPG_ERR_BAD_PASSPHRASE = 11;
const long GPG_ERR_NO_DATA = 58;

// how bad a verdict is: a later signature may only make the run's worse
int Severity(int status)
{
   // The ranks are needed because the enum's own order is another one: there NO_PUBLIC_KEY comes
   // before SIGNATURE_EXPIRED and SIGNATURE_UNTRUSTED, while here a missing key weighs more than
   // both.
   switch ( status )
   {
      case ZCryptoEngine::STATUS_OK: return 0;
      case ZCryptoEngine::SIGNATURE_UNTRUSTED: return 1;
      case ZCryptoEngine::SIGNATURE_EXPIRED: return 2;
      case ZCryptoEngine::NO_PUBLIC_KEY: return 3;
      case ZCryptoEngine::SIGNATURE_CHECK_ERROR: return 4;
      // Of the values Verdict can return, BAD_SIGNATURE is the one that lands here, so it outranks
      // the rest.
      default: return 5;
   }
}

// gpg writes "%XX" for the bytes it must not put into a status line
std::string Unescape(const std::string& text)
{
   std::string out;
   out.reserve(text.size());
   for ( size_t n = 0; n < text.size(); n++ )
   {
      // Both digits must lie inside the text, so a "%" or "%4" at its end is copied unchanged. The
      // casts matter because isxdigit is undefined for negative char values.
      if ( text[n] == '%' && n + 2 < text.size() &&
           isxdigit((unsigned char)text[n + 1]) && isxdigit((unsigned char)text[n + 2]) )
      {
         // "%20" is read as hexadecimal 20, which is 32, a space. The extra step of two together
         // with the loop's own increment passes over all three characters.
         out += char(strtol(text.substr(n + 1, 2).c_str(), nullptr, 16));
         n += 2;
      }
      else
      {
         out += text[n];
      }
   }
   return out;
}

// the arguments after the first one, as they stand
std::string ArgsAfterFirst(const GpgStatusLine& line)
{
   std::string rest;
   // Argument 0 is the key id, so the name starts at 1. The parser has already split at spaces;
   // the words are joined again with one space between them.
   for ( size_t n = 1; n < line.args.size(); n++ )
   {
      if ( n > 1 )
         rest += ' ';
      rest += line.args[n];
   }
   // Unescaping comes after the joining, so an escaped space inside a word is kept as the name's
   // own character.
   return Unescape(rest);
}

} // anonymous namespace

// The tests run from worst to best, because one signature can collect several flags. With both
// good and bad set the answer is BAD_SIGNATURE, whatever the order in which gpg wrote the lines.
int GpgStatusState::Signature::Verdict() const
{
   if ( bad )
      return ZCryptoEngine::BAD_SIGNATURE;
   // NO_PUBKEY merely explains an ERRSIG; without the error flag it has no influence on the
   // verdict.
   if ( error )
      return noPubkey ? ZCryptoEngine::NO_PUBLIC_KEY : ZCryptoEngine::SIGNATURE_CHECK_ERROR;
   if ( expired )
      return ZCryptoEngine::SIGNATURE_EXPIRED;
   // GOODSIG alone is not enough, VALIDSIG must have come too. A TRUST_UNDEFINED or TRUST_NEVER
   // line then lowers the result to SIGNATURE_UNTRUSTED.
   if ( good && valid )
      return untrusted ? ZCryptoEngine::SIGNATURE_UNTRUSTED : ZCryptoEngine::STATUS_OK;
   // Reached when the flags do not make a full verdict, for example GOODSIG without VALIDSIG.
   return ZCryptoEngine::SIGNATURE_CHECK_ERROR;
}

// Gives the signature that the present line belongs to. NEWSIG itself just raises m_newSig; the
// entry is made when the first line with something to record arrives. The reference must not be
// kept beyond one Feed call, because a later emplace_back may move the vector's elements.
GpgStatusState::Signature& GpgStatusState::Current()
{
   if ( m_sigs.empty() || m_newSig )
   {
      m_sigs.emplace_back();
      m_newSig = false;
   }
   return m_sigs.back();
}

int GpgStatusState::SignatureVerdict() const
{
   // With no signature at all this stays STATUS_OK, so the callers test m_sigs for being empty
   // first.
   int worst = ZCryptoEngine::STATUS_OK;
   for ( const Signature& sig : m_sigs )
   {
      const int v = sig.Verdict();
      // A strictly greater rank is needed to replace the verdict. An expired signature (2)
      // followed by a good one (0) leaves SIGNATURE_EXPIRED; a bad one (5) after it gives
      // BAD_SIGNATURE.
      if ( Severity(v) > Severity(worst) )
         worst = v;
   }
   return worst;
}

bool GpgStatusState::HasGoodSignature() const
{
   // The first test keeps unsigned data from passing as well signed.
   return !m_sigs.empty() && SignatureVerdict() == ZCryptoEngine::STATUS_OK;
}

// Collects facts from one line without deciding anything; Result weighs them afterwards.
// HandleStatusLine calls this before its own handling, since it reads userId, publicKey, micalg
// and signProblem from here.
void GpgStatusState::Feed(const GpgStatusLine& line)
{
   const std::string& k = line.keyword;
   const std::string first = line.args.empty() ? std::string() : line.args[0];

   if ( k == "NEWSIG" )
   {
      // m_newSig is used up by the next call of Current, while m_sawNewSig stays set for the whole
      // run and records that gpg marks its signatures itself.
      m_newSig = m_sawNewSig = true;
      return;
   }

   // the line that gives a signature its verdict: a second one without NEWSIG
   // (a program other than gpg 2.2) is another signature
   if ( k == "GOODSIG" || k == "BADSIG" || k == "ERRSIG" || k == "EXPSIG" ||
        k == "EXPKEYSIG" || k == "REVKEYSIG" )
   {
      // Applies to a run without any NEWSIG. There GOODSIG followed by BADSIG makes two entries,
      // and the bad one decides. Once NEWSIG has been seen, both lines would go into one entry,
      // where Verdict also prefers bad.
      if ( !m_sigs.empty() && !m_newSig && !m_sawNewSig )
      {
         const Signature& last = m_sigs.back();
         // VALIDSIG and the trust lines are not looked at here, as they add to a verdict and do
         // not start a new signature.
         if ( last.good || last.bad || last.error || last.expired )
            m_newSig = true;
      }
      Signature& sig = Current();
      // A signature by a revoked key counts as bad. The last branch takes EXPSIG and EXPKEYSIG, so
      // an expired signature and an expired key give the same status.
      if ( k == "GOODSIG" )
         sig.good = true;
      else if ( k == "BADSIG" || k == "REVKEYSIG" )
         sig.bad = true;
      else if ( k == "ERRSIG" )
         sig.error = true;
      else
         sig.expired = true;

      // What follows the key id in an ERRSIG line is not a user name, so the last known name is
      // left alone.
      if ( k != "ERRSIG" )
         userId = ArgsAfterFirst(line);
      if ( !first.empty() )
         publicKey = first;
   }
   else if ( k == "VALIDSIG" )
      Current().valid = true;
   else if ( k == "TRUST_UNDEFINED" || k == "TRUST_NEVER" )
      Current().untrusted = true;
   else if ( k == "NO_PUBKEY" )
   {
      // This comes after ERRSIG for the same signature. It is no verdict line, so Current returns
      // the entry that already holds the error flag.
      Current().noPubkey = true;
      publicKey = first;
   }
   else if ( k == "BADARMOR" )
      m_badArmor = true;
   else if ( k == "NODATA" )
      m_noData = true;
   else if ( k == "DECRYPTION_OKAY" )
      m_decryptionOkay = true;
   else if ( k == "DECRYPTION_FAILED" )
      m_decryptionFailed = true;
   else if ( k == "IMPORTED" )
   {
      // Without a name after the key id the line does not count as an import; HandleStatusLine
      // writes a debug message for it.
      if ( line.args.size() >= 2 )
      {
         publicKey = first;
         userId = ArgsAfterFirst(line);
         m_imported = true;
      }
   }
   else if ( k == "IMPORT_OK" )
      m_imported = true;
   else if ( k == "ERROR" || k == "FAILURE" )
   {
      // "<location> <code>": the code's low bits are the error itself
      const long code = line.args.empty() ? 0 : atol(line.args.back().c_str()) & 0xFFFF;
      // libgpg-error keeps the error's source in the high bits. The value 117440570 is 7 * 2^24 +
      // 58, and the mask in the line above leaves 58, which is "no data".
      if ( code == GPG_ERR_NO_DATA )
         m_noData = true;
      else if ( code == GPG_ERR_BAD_PASSPHRASE )
         badPassphrase = true;
   }
   else if ( k == "SIG_CREATED" )
   {
      // Set even when the line turns out to be unusable below; Result therefore looks at
      // signProblem before this flag.
      m_sigCreated = true;
      // <type> <pubkey algo> <hash algo> ...
      const auto isNumber = [](const std::string& s)
         { return !s.empty() && s.size() < 10 &&
                  s.find_first_not_of("0123456789") == std::string::npos; };
      // "D" stands for a detached signature, the kind that Sign asks for. The fields are checked
      // from left to right, so signProblem describes the first one that is wrong.
      if ( first != "D" )
         signProblem = "unexpected signature type '" + first.substr(0, 1) + "'";
      else if ( line.args.size() < 2 || !isNumber(line.args[1]) )
         signProblem = "unexpected public key algorithm \"" +
                       (line.args.size() > 1 ? line.args[1] : std::string()) + "\"";
      else if ( line.args.size() < 3 || !isNumber(line.args[2]) )
         signProblem = "unexpected hash algorithm \"" +
                       (line.args.size() > 2 ? line.args[2] : std::string()) + "\"";
      else
      {
         wxString hash;
         // A third argument of 8 sets micalg to "sha256". A number without a name, such as 99,
         // goes to the other branch.
         if ( GpgSigCreatedHash(line, &hash) )
            micalg = std::string(hash.utf8_str());
         else
         {
            // Lets Result tell SIGN_UNSUPPORTED_HASH, which the user can cure in gpg's settings,
            // from the general SIGN_FAILED.
            m_unsupportedHash = true;
            signProblem = "unsupported hash algorithm \"" + line.args[2] +
                          "\", please configure GPG to use a hash algorithm compatible "
                          "with RFC 3156";
         }
      }
   }
}

int GpgStatusState::Result(Operation op) const
{
   switch ( op )
   {
      case Op_Sign:
         // A recorded problem wins over m_sigCreated, because gpg may have made a signature that
         // cannot be used here.
         if ( !signProblem.empty() )
            return m_unsupportedHash ? ZCryptoEngine::SIGN_UNSUPPORTED_HASH
                                     : ZCryptoEngine::SIGN_FAILED;
         return m_sigCreated ? ZCryptoEngine::STATUS_OK : ZCryptoEngine::NO_STATUS;

      case Op_Import:
         // One imported key is enough, even when gpg also reported missing data.
         if ( m_imported )
            return ZCryptoEngine::STATUS_OK;
         return m_noData ? ZCryptoEngine::NO_DATA : ZCryptoEngine::NO_STATUS;

      case Op_Decrypt:
         // A failed decryption is tested first, so that no signature verdict and no
         // DECRYPTION_OKAY line can cover it.
         if ( m_decryptionFailed )
            return ZCryptoEngine::DECRYPTION_FAILED;
         if ( m_badArmor )
            return ZCryptoEngine::BAD_ARMOR;
         // With signatures present their worst verdict becomes the status; without any,
         // DECRYPTION_OKAY alone gives STATUS_OK.
         if ( m_decryptionOkay || !m_sigs.empty() )
            return m_sigs.empty() ? int(ZCryptoEngine::STATUS_OK) : SignatureVerdict();
         return m_noData ? ZCryptoEngine::NO_DATA : ZCryptoEngine::NO_STATUS;

      case Op_Verify:
         if ( !m_sigs.empty() )
         {
            // Damaged armour replaces a good verdict only. A worse one, such as BAD_SIGNATURE,
            // says more and is kept.
            const int v = SignatureVerdict();
            return v == ZCryptoEngine::STATUS_OK && m_badArmor ? ZCryptoEngine::BAD_ARMOR : v;
         }
         if ( m_badArmor )
            return ZCryptoEngine::BAD_ARMOR;
         return m_noData ? ZCryptoEngine::NO_DATA : ZCryptoEngine::NO_STATUS;
   }
   return ZCryptoEngine::NO_STATUS;
}

bool GpgIsKeyId(const wxString& id)
{
   wxString hex = id;
   // The length is measured without the prefix: "0x1234ABCD" has eight digits and passes, "0x1234"
   // has four and fails.
   if ( hex.StartsWith("0x") || hex.StartsWith("0X") )
      hex = hex.Mid(2);
   if ( hex.length() < 8 || hex.length() > 40 )
      return false;
   for ( wxUniChar c : hex )
      if ( !wxIsxdigit(c) )
         return false;
   return true;
}

wxString GpgKeyServerURL(const wxString& server)
{
   wxString s = server;
   // A setting of nothing but blanks becomes empty here and is returned so, without a scheme;
   // GetPublicKey then refuses it.
   s.Trim(true).Trim(false);
   if ( s.empty() || s.Contains("://") )
      return s;
   return "hkps://" + s;
}

// ----------------------------------------------------------------------------
// what the window library gives
// ----------------------------------------------------------------------------

namespace
{

// Besides being called, a set hook shortens the wait in poll to EVENT_POLL_MS, so that events are
// served often enough.
void (*gs_eventHook)() = nullptr;
PGPProgramChooser gs_chooser = nullptr;
// In seconds; the setter keeps it above zero.
int gs_timeout = 120;

// the passphrases the user agreed to keep, by user hint; memory only
std::map<wxString, wxString>& Passphrases()
{
   // Built on first use and shared by all runs. An entry stays until the passphrase is refused or
   // PGPEngine_ForgetPassphrases is called.
   static std::map<wxString, wxString> s_cache;
   return s_cache;
}

void Wipe(wxString& secret)
{
   // The characters are overwritten before clear(), which by itself does not promise to erase the
   // text from memory.
   for ( size_t n = 0; n < secret.length(); n++ )
      secret[n] = wxUniChar(0);
   secret.clear();
}

} // anonymous namespace

void PGPEngine_SetEventHook(void (*hook)()) { gs_eventHook = hook; }
void PGPEngine_SetProgramChooser(PGPProgramChooser chooser) { gs_chooser = chooser; }
// Zero or a negative number brings back the default of 120 seconds, since a deadline that has
// already passed would stop each run at once.
void PGPEngine_SetTimeout(int seconds) { gs_timeout = seconds > 0 ? seconds : 120; }

void PGPEngine_ForgetPassphrases()
{
   // The strings must be wiped while they are still in the map; clearing it merely frees their
   // memory.
   for ( auto& entry : Passphrases() )
      Wipe(entry.second);
   Passphrases().clear();
}

namespace
{

// ----------------------------------------------------------------------------
// running gpg
// ----------------------------------------------------------------------------

void CloseFd(int *fd)
{
   // Setting the descriptor to -1 makes a second call harmless, and Loop relies on that value to
   // see which pipes are finished.
   if ( *fd != -1 )
   {
      close(*fd);
      *fd = -1;
   }
}

wxString FromBytes(const std::string& bytes)
{
   // Latin-1 maps the bytes 0 to 255 to the characters of the same numbers, so nothing is lost.
   // WriteData and DataFile do the reverse.
   return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

// a line of gpg's: UTF-8 when it is, else one character per byte
wxString LineText(const std::string& line)
{
   // FromUTF8 returns an empty string for invalid UTF-8. An empty result from a non-empty line
   // therefore means that the bytes have to be taken one by one.
   wxString text = wxString::FromUTF8(line.data(), line.size());
   if ( text.empty() && !line.empty() )
      text = FromBytes(line);
   return text;
}

// a private file holding the text's bytes (one character per byte), removed
// with the object; written in pieces, without a copy of the whole
class DataFile
{
public:
   explicit DataFile(const wxString& text)
   {
      // m_name is filled in at the very end, after writing and closing have succeeded. Until then
      // Ok() is false, and the constructor itself has to clear up.
      const wxString name = PrivateTemp::CreateFile("pgp");
      if ( name.empty() )
         return;
      wxFile file;
      bool ok = file.Open(name, wxFile::write);
      const wchar_t *p = text.wc_str();
      const size_t len = text.length();
      char buf[65536];
      for ( size_t done = 0; ok && done < len; )
      {
         const size_t n = std::min(sizeof(buf), len - done);
         for ( size_t i = 0; i < n; i++ )
         {
            // 0xE9 is written as that one byte; a character above 255, such as U+20AC, has no byte
            // of its own and becomes '?'.
            const wxUint32 c = wxUint32(p[done + i]);
            buf[i] = c < 256 ? char(c) : '?';
         }
         ok = file.Write(buf, n) == n;
         done += n;
      }
      // Closing is checked too, because a write error may show up only then. An incomplete file is
      // removed at once and never offered to gpg.
      if ( ok && file.Close() )
         m_name = name;
      else
         wxRemoveFile(name);
   }
   ~DataFile()
   {
      // The object must outlive the gpg run that reads the file; VerifyDetachedSignature keeps it
      // as a local variable until ExecCommand has returned.
      if ( !m_name.empty() )
         wxRemoveFile(m_name);
   }

   bool Ok() const { return !m_name.empty(); }
   std::string Name() const { return std::string(m_name.utf8_str()); }

private:
   wxString m_name;
};

// the passes over the pipes wait this long when events must be served
const int EVENT_POLL_MS = 20;

// Holds no state of its own: each start of gpg gets a fresh GpgRun, and what lasts between
// operations is the passphrase cache.
class GpgEngine : public ZCryptoEngine
{
public:
   int Decrypt(const wxString& encrypted, wxString& decrypted,
               CryptoEngineOutputLog *log) override;
   int Sign(const wxString& user, const wxString& text, wxString& signature,
            CryptoEngineOutputLog *log) override;
   int VerifySignature(const wxString& text, wxString& output,
                       CryptoEngineOutputLog *log) override;
   int VerifyDetachedSignature(const wxString& data, const wxString& signature,
                               CryptoEngineOutputLog *log) override;
   int GetPublicKey(const wxString& keyId, const wxString& keyServer,
                    CryptoEngineOutputLog *log) override;

private:
   // Runs gpg with the options; its output goes to the output (when given).
   // With data, gpg reads it from its fd 4, named "-&4" in the options.
   int ExecCommand(const std::vector<std::string>& options, std::string *output,
                   CryptoEngineOutputLog *log, GpgStatusState::Operation op,
                   const wxString *data = nullptr);
};

// one run of gpg: its pipes, the passphrase dialogue and the status lines
class GpgRun
{
public:
   GpgRun(CryptoEngineOutputLog *log, std::string *output)
      : m_log(log), m_output(output) { }
   ~GpgRun()
   {
      // Covers the ways out on which OfferToKeep has not already wiped it, such as a failed or
      // aborted run.
      Wipe(m_passphrase);
   }

   // the data gpg reads from its fd 4 (one character per byte), not copied
   void SetData(const wxString *data) { m_data = data; }
   // false when the program could not be started
   bool Start(const std::vector<std::string>& argv);
   // the status to report, after the child has ended
   int Finish(GpgStatusState::Operation op);

   GpgStatusState state;

private:
   void Loop();
   void HandleStatusLine(const std::string& text);
   void HandleStderrLine(const std::string& text);
   bool WriteCommand(const std::string& data);
   bool GetPassphrase();
   void OfferToKeep();
   void Abort(int status);

   // May be null, in which case the lines are dropped.
   CryptoEngineOutputLog *m_log;
   // May be null too; gpg's output is then still read, so that gpg does not block on a full pipe,
   // but thrown away.
   std::string *m_output;
   pid_t m_pid = -1;
   // Our ends of the pipes, with -1 for one that is closed or was never opened. m_in exists only
   // for a run with data.
   int m_cmd = -1, m_out = -1, m_err = -1, m_st = -1, m_in = -1;
   // Borrowed, not owned: the string must stay alive and unchanged until Finish returns, since
   // WriteData takes it piece by piece.
   const wxString *m_data = nullptr;
   size_t m_dataDone = 0;               // characters taken from the data
   std::string m_chunk;                 // their bytes
   size_t m_chunkDone = 0;              // of which written
   void WriteData();
   // gpg's exit code, or -1 when it was killed or did not exit normally.
   int m_exit = -1;
   int m_forced = -1;           // the status of a run we ended ourselves
   bool m_killed = false;
   // m_hint is the user named by the latest USERID_HINT, and also the key under which the
   // passphrase is cached.
   wxString m_hint, m_passphrase;
   // Keeps OfferToKeep from asking about a passphrase that is already stored.
   bool m_fromCache = false;
   // Several ERROR or FAILURE lines can follow one wrong passphrase; after the first warning they
   // are passed over.
   bool m_toldBad = false;
   // Filled from ENC_TO and compared with the count of NO_SECKEY lines when decryption begins.
   std::vector<wxString> m_recipients;
   size_t m_missingSecret = 0;
};

bool GpgRun::Start(const std::vector<std::string>& argv)
{
   // In each pair, index 0 is the reading end and index 1 the writing end.
   int cmd[2], out[2], err[2], st[2];
   // O_CLOEXEC keeps our ends out of the child. If gpg inherited the writing end of its own input,
   // it would never see that input end.
   if ( pipe2(cmd, O_CLOEXEC) )
      return false;
   if ( pipe2(out, O_CLOEXEC) )
   {
      close(cmd[0]); close(cmd[1]);
      return false;
   }
   if ( pipe2(err, O_CLOEXEC) )
   {
      close(cmd[0]); close(cmd[1]); close(out[0]); close(out[1]);
      return false;
   }
   if ( pipe2(st, O_CLOEXEC) )
   {
      close(cmd[0]); close(cmd[1]); close(out[0]); close(out[1]);
      close(err[0]); close(err[1]);
      return false;
   }

   // the data on a pipe of their own, written while gpg reads
   int data[2] = { -1, -1 };
   if ( m_data && pipe2(data, O_CLOEXEC) )
   {
      for ( int fd : { cmd[0], cmd[1], out[0], out[1], err[0], err[1], st[0], st[1] } )
         close(fd);
      return false;
   }

   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init(&actions);
   // The copies made by dup2 do not carry the close-on-exec flag, so the child keeps them. The
   // numbers 0 and 3 must agree with --command-fd and --status-fd in ExecCommand.
   posix_spawn_file_actions_adddup2(&actions, cmd[0], 0);
   posix_spawn_file_actions_adddup2(&actions, out[1], 1);
   posix_spawn_file_actions_adddup2(&actions, err[1], 2);
   posix_spawn_file_actions_adddup2(&actions, st[1], 3);
   if ( m_data )
      posix_spawn_file_actions_adddup2(&actions, data[0], 4);

   std::vector<char *> args;
   // The pointers lead into the strings of argv, which must not change before the spawn. The cast
   // is needed for the parameter type; posix_spawnp does not write to the arguments.
   for ( const std::string& a : argv )
      args.push_back(const_cast<char *>(a.c_str()));
   args.push_back(nullptr);

   // The "p" variant looks the program up in PATH. It returns the error number directly instead of
   // setting errno. ExecCommand makes sure that there is an argument 0.
   const int rc = posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), environ);
   posix_spawn_file_actions_destroy(&actions);

   // The child's ends must be closed here. While we held a writing end of out, err or st, read
   // would never report the end of that pipe, and Loop would not finish.
   close(cmd[0]);
   close(out[1]);
   close(err[1]);
   close(st[1]);
   if ( m_data )
   {
      close(data[0]);
      m_in = data[1];
      // A blocking write could wait for gpg to read while gpg waits for us to empty its output,
      // and neither would go on.
      fcntl(m_in, F_SETFL, O_NONBLOCK);
      // fewer, larger writes: a big message goes in few passes
      fcntl(m_in, F_SETPIPE_SZ, 1 << 20);
   }
   // The ends are stored before the result is tested, so that the failure branch can close them
   // through the members.
   m_cmd = cmd[1];
   m_out = out[0];
   m_err = err[0];
   m_st = st[0];

   if ( rc != 0 )
   {
      m_pid = -1;
      CloseFd(&m_in);
      CloseFd(&m_cmd);
      CloseFd(&m_out);
      CloseFd(&m_err);
      CloseFd(&m_st);
      return false;
   }
   return true;
}

void GpgRun::Abort(int status)
{
   // The first reason is kept; a later Abort does not change the status that Finish reports.
   if ( m_forced == -1 )
      m_forced = status;
   // Closing the command pipe ends gpg's wait for an answer. The other pipes stay open, and Loop
   // reads them to their end.
   CloseFd(&m_cmd);
   if ( m_pid > 0 && !m_killed )
   {
      // m_killed prevents a second signal from here and makes m_exit -1.
      kill(m_pid, SIGTERM);
      m_killed = true;
   }
}

bool GpgRun::WriteCommand(const std::string& data)
{
   size_t done = 0;
   while ( m_cmd != -1 && done < data.size() )
   {
      // A write may take just part of the data, so it goes on from the first byte not yet
      // accepted; an interrupted call is repeated.
      const ssize_t w = write(m_cmd, data.data() + done, data.size() - done);
      if ( w > 0 )
         done += size_t(w);
      else if ( w < 0 && errno != EINTR )
         break;
   }
   // False also when the pipe was already closed and there was something to send.
   return done == data.size();
}

bool GpgRun::GetPassphrase()
{
   // Without a USERID_HINT the substitute name serves both for the question and as the cache key.
   if ( m_hint.empty() )
      m_hint = _("default user");

   auto cached = Passphrases().find(m_hint);
   // A cached passphrase is tried without asking. If gpg refuses it, HandleStatusLine erases the
   // entry, so the next request gets as far as the dialog.
   if ( cached != Passphrases().end() )
   {
      m_passphrase = cached->second;
      m_fromCache = true;
      return true;
   }

   m_fromCache = false;
   Wipe(m_passphrase);
   wxString entered;
   if ( !ZInputBox(&entered, _("Zelmarin: Please enter the passphrase"),
                   wxString::Format(_("Passphrase is required to unlock the secret key for "
                                      "\nuser \"%s\":"), m_hint),
                   nullptr, nullptr, wxString(), true) )
      return false;
   m_passphrase = entered;
   Wipe(entered);
   return true;
}

void GpgRun::OfferToKeep()
{
   // Several status lines lead here in one run. The passphrase is wiped after the first question,
   // so later calls find it empty and return.
   if ( m_passphrase.empty() || m_fromCache || Passphrases().count(m_hint) )
      return;

   if ( ZDialog_YesNoDialog(wxString::Format(_("Would you like to keep the passphrase for "
                                               "the user \"%s\" in memory?"), m_hint),
                            nullptr, _("Zelmarin: Remember the passphrase?"),
                            ZDlg_NoDefault, M_MSGBOX_REMEMBER_PGP_PASSPHRASE) )
      Passphrases()[m_hint] = m_passphrase;
   Wipe(m_passphrase);
}

void GpgRun::HandleStderrLine(const std::string& text)
{
   if ( m_log )
      m_log->AddLine(LineText(text));
}

// Feeds the line to the state first, then does what needs the user or the command pipe: messages,
// the passphrase and ending the run.
void GpgRun::HandleStatusLine(const std::string& text)
{
   wxLogTrace("crypt", "gpg status: %s", LineText(text));

   GpgStatusLine line;
   if ( !GpgParseStatusLine(text.data(), text.size(), &line) )
      return;
   state.Feed(line);

   const std::string& k = line.keyword;
   // what gpg says after we ended the run is not answered
   if ( m_forced != -1 )
      return;
   // the arguments as they stand
   const size_t at = text.find(k) + k.size();
   // For "[GNUPG:] GET_HIDDEN passphrase.enter" the keyword ends at 19, so the arguments start at
   // 20. Taken from the raw text, they keep their spacing and escapes.
   const std::string args = at < text.size() ? text.substr(at + 1) : std::string();
   const wxString uid = wxString::FromUTF8(state.userId.c_str());

   if ( k == "GOODSIG" || k == "BADSIG" || k == "EXPSIG" || k == "EXPKEYSIG" ||
        k == "REVKEYSIG" || k == "IMPORTED" )
   {
      if ( m_log )
         m_log->SetUserID(uid);
   }
   if ( (k == "ERRSIG" || k == "NO_PUBKEY" || k == "IMPORTED" || k == "GOODSIG" ||
         k == "BADSIG") && m_log )
      m_log->SetPublicKey(wxString::FromUTF8(state.publicKey.c_str()));

   if ( k == "EXPSIG" || k == "EXPKEYSIG" )
      wxLogWarning(_("Expired signature from \"%s\""), uid);
   else if ( k == "BADARMOR" )
      wxLogWarning(_("The PGP message is malformed, processing aborted."));
   else if ( k == "TRUST_UNDEFINED" || k == "TRUST_NEVER" )
      wxLogGeneric(wxLOG_Status, _("Valid signature from (invalid) \"%s\""), uid);
   else if ( k == "USERID_HINT" )
   {
      // The key id comes before the first space and the user's name after it. With no space the
      // hint is emptied, and GetPassphrase puts its substitute in.
      const size_t sp = args.find(' ');
      m_hint = sp == std::string::npos ? wxString()
                                       : wxString::FromUTF8(Unescape(args.substr(sp + 1)).c_str());
   }
   else if ( k == "NEED_PASSPHRASE" )
   {
      // Asks early, while the hint is fresh; the passphrase is sent later, on GET_HIDDEN. One
      // already held is not asked for again.
      if ( m_passphrase.empty() && !GetPassphrase() )
         Abort(ZCryptoEngine::NO_PASSPHRASE);
   }
   else if ( k == "GOOD_PASSPHRASE" )
      OfferToKeep();
   else if ( k == "BAD_PASSPHRASE" ||
             ((k == "ERROR" || k == "FAILURE") && state.badPassphrase && !m_toldBad) )
   {
      // gpg 2.2 in loopback mode says it only with an error code
      m_toldBad = true;
      wxLogWarning(_("The passphrase you entered was invalid."));
      // asked again when gpg asks again, never from the cache
      Passphrases().erase(m_hint);
      // An empty passphrase is what makes the next GET_HIDDEN or NEED_PASSPHRASE call
      // GetPassphrase again.
      Wipe(m_passphrase);
      m_fromCache = false;
   }
   else if ( k == "MISSING_PASSPHRASE" )
      wxLogError(_("Passphrase for the user \"%s\" unavailable."), m_hint);
   else if ( k == "GET_HIDDEN" && args == "passphrase.enter" )
   {
      // With the command pipe closed no answer can reach gpg, so the run is ended.
      if ( m_cmd == -1 )
      {
         wxLogError(_("Unexpected PGP request \"%s\"."), LineText(args));
         Abort(ZCryptoEngine::OPERATION_FAILED);
      }
      else if ( m_passphrase.empty() && !GetPassphrase() )
         Abort(ZCryptoEngine::NO_PASSPHRASE);
      else
      {
         std::string answer(m_passphrase.utf8_str());
         // gpg reads its answers line by line, so the newline completes this one.
         answer += '\n';
         if ( !WriteCommand(answer) )
         {
            wxLogError("%s %s", _("Failed to pass pass phrase to PGP:"), strerror(errno));
            Abort(ZCryptoEngine::OPERATION_FAILED);
         }
         // This copy is separate from m_passphrase and has to be overwritten by itself, on failure
         // as well.
         memset(&answer[0], 0, answer.size());
      }
   }
   else if ( k == "GET_BOOL" || k == "GET_LINE" || k == "GET_HIDDEN" )
   {
      // nothing here answers it, and gpg would wait for ever
      wxLogError(_("Unexpected PGP request \"%s\"."), LineText(args));
      Abort(ZCryptoEngine::OPERATION_FAILED);
   }
   else if ( k == "NO_SECKEY" )
      m_missingSecret++;
   else if ( k == "ENC_TO" )
      m_recipients.push_back(LineText(line.args.empty() ? std::string() : line.args[0]));
   else if ( k == "BEGIN_DECRYPTION" )
   {
      // Warns when no recipient's key is at hand: two ENC_TO and two NO_SECKEY lines give "A or
      // B", while two and one stay silent, since one key can still open the message.
      if ( !m_recipients.empty() && m_missingSecret == m_recipients.size() )
      {
         wxString all;
         for ( const wxString& r : m_recipients )
            all << (all.empty() ? wxString() : wxString(_(" or "))) << r;
         wxLogWarning(_("No secret key which can decrypt this message (%s) is available."),
                      all);
      }
   }
   else if ( k == "IMPORTED" && line.args.size() < 2 )
      wxLogDebug("Weird IMPORTED reply: %s", LineText(args));
   else if ( k == "DECRYPTION_OKAY" )
      // gpg 2.2 says GOOD_PASSPHRASE no more: the key opened when this came
      OfferToKeep();
   else if ( k == "SIG_CREATED" )
   {
      // A signature was made, so the passphrase was right, even if the check below finds its kind
      // or hash unusable.
      OfferToKeep();
      if ( !state.signProblem.empty() )
         wxLogError(_("Failed to sign message: %s"), LineText(state.signProblem));
      else if ( m_log )
         m_log->SetMicalg(wxString::FromUTF8(state.micalg.c_str()));
   }
   else
   {
      // what gpg 2.2 says in every run, and what needs no word of ours
      static const char *const quiet[] =
      {
         "NEWSIG", "GOODSIG", "BADSIG", "VALIDSIG", "SIG_ID", "DECRYPTION_OKAY", "ERRSIG",
         "NODATA", "NO_PUBKEY", "DECRYPTION_FAILED", "BEGIN_SIGNING", "END_DECRYPTION",
         "GOODMDC", "GOT_IT", "SIGEXPIRED", "KEYEXPIRED", "PLAINTEXT", "PLAINTEXT_LENGTH",
         "IMPORT_OK", "IMPORT_RES", "IMPORTED", "KEY_CONSIDERED", "DECRYPTION_INFO",
         "DECRYPTION_KEY", "PINENTRY_LAUNCHED", "DECRYPTION_COMPLIANCE_MODE",
         "VERIFICATION_COMPLIANCE_MODE", "FAILURE", "ERROR", "PROGRESS", "KEY_CREATED",
         "INV_RECP", "INV_SGNR", "NO_SGNR", "BEGIN_ENCRYPTION", "END_ENCRYPTION",
         "BEGIN_STREAM", "END_STREAM", "NOTATION_NAME", "NOTATION_DATA", "NOTATION_FLAGS",
         "POLICY_URL", "SUCCESS", "KEYREVOKED", "SIGEXPIRED", "BADMDC", "ATTRIBUTE",
         "CARDCTRL", "NEWSIG", "TOFU_USER", "TOFU_STATS", "TOFU_STATS_SHORT",
         "TOFU_STATS_LONG", "ENCRYPTION_COMPLIANCE_MODE", "MOUNTPOINT", "PKA_TRUST_GOOD",
         "PKA_TRUST_BAD", "REVKEYSIG", "KEY_NOT_CREATED", "EXPSIG", "EXPKEYSIG",
         "INQUIRE_MAXLEN", "USERID_HINT", "NEED_PASSPHRASE", "GOOD_PASSPHRASE",
         "BAD_PASSPHRASE", "MISSING_PASSPHRASE", "SIG_CREATED", "ENC_TO", "NO_SECKEY",
         "BEGIN_DECRYPTION", "BADARMOR", "TRUST_UNDEFINED", "TRUST_NEVER",
      };
      // The TRUST_ family is matched by its first six characters, which covers levels not in the
      // list.
      bool known = k.compare(0, 6, "TRUST_") == 0;
      for ( const char *q : quiet )
         known = known || k == q;
      if ( !known )
         wxLogWarning(_("Ignoring unexpected GnuPG status line: \"%s\""),
                      LineText(text.substr(9)));
   }
}

// Called when poll reports room in the pipe. It makes at most one write per call, so that Loop
// gets back to reading gpg's output.
void GpgRun::WriteData()
{
   const size_t CHUNK = 1 << 20;
   // True on the first call as well, when both are 0, so the same branch fetches the first piece
   // and the following ones.
   if ( m_chunkDone == m_chunk.size() )
   {
      m_chunkDone = 0;
      m_chunk.clear();
      const size_t len = m_data->length();
      const size_t n = std::min(CHUNK, len - m_dataDone);
      // Empty data end here without a write; closing the pipe is what tells gpg that there is no
      // more.
      if ( !n )
      {
         CloseFd(&m_in);
         return;
      }
      const wchar_t *p = m_data->wc_str() + m_dataDone;
      m_chunk.resize(n);
      for ( size_t i = 0; i < n; i++ )
      {
         const wxUint32 c = wxUint32(p[i]);
         // The same conversion as in DataFile: one byte per character, with '?' above 255.
         m_chunk[i] = c < 256 ? char(c) : '?';
      }
      m_dataDone += n;
   }

   const ssize_t w = write(m_in, m_chunk.data() + m_chunkDone, m_chunk.size() - m_chunkDone);
   // If the pipe takes 65536 bytes of a 1048576-byte piece, m_chunkDone becomes 65536 and the next
   // call continues there.
   if ( w > 0 )
      m_chunkDone += size_t(w);
   else if ( w < 0 && errno != EAGAIN && errno != EINTR )
      CloseFd(&m_in);          // gpg stopped reading: it says why itself
   // Closes right after the last byte, without waiting for another poll, because gpg may need the
   // end of its input before it goes on.
   if ( m_chunkDone == m_chunk.size() && m_dataDone == m_data->length() )
      CloseFd(&m_in);
}

void GpgRun::Loop()
{
   // a program that stops reading must not kill us with SIGPIPE
   sigset_t pipeSet, oldSet;
   sigemptyset(&pipeSet);
   sigaddset(&pipeSet, SIGPIPE);
   // With SIGPIPE blocked, a write to a closed pipe fails with EPIPE and is handled as an error.
   // Start has spawned gpg before this, so the child does not inherit the blocked signal.
   pthread_sigmask(SIG_BLOCK, &pipeSet, &oldSet);

   std::string errLine, stLine;
   const time_t deadline = time(nullptr) + gs_timeout;
   // a line longer than this is no line of gpg's: it is dropped
   const size_t MAX_LINE = 1 << 16;

   auto takeLines = [&](std::string& buffer, const char *data, size_t len, bool status)
   {
      // A read may end in the middle of a line, so the rest waits in the buffer. "ab\ncd" hands on
      // "ab" and keeps "cd"; a following "e\n" completes "cde".
      buffer.append(data, len);
      size_t start = 0;
      for ( ;; )
      {
         const size_t nl = buffer.find('\n', start);
         if ( nl == std::string::npos )
            break;
         std::string line = buffer.substr(start, nl - start);
         if ( !line.empty() && line.back() == '\r' )
            line.pop_back();
         start = nl + 1;
         if ( status )
            HandleStatusLine(line);
         else if ( !line.empty() )
            HandleStderrLine(line);
      }
      // The finished lines are removed together, after the scan, instead of shifting the buffer
      // for each one.
      buffer.erase(0, start);
      if ( buffer.size() > MAX_LINE )
         buffer.clear();
   };

   // m_in is not part of the condition: gpg may finish without reading all its data, and the ends
   // of its three output pipes are what count.
   while ( m_out != -1 || m_err != -1 || m_st != -1 )
   {
      if ( gs_eventHook )
         gs_eventHook();

      struct pollfd fds[4];
      // Points back to the member behind each poll entry, so that closing a pipe also sets that
      // member to -1.
      int *owners[4];
      int n = 0;
      for ( int *fd : { &m_out, &m_err, &m_st, &m_in } )
      {
         if ( *fd != -1 )
         {
            fds[n].fd = *fd;
            // The data pipe is the one we write to, so room is awaited there and input on the
            // others.
            fds[n].events = fd == &m_in ? POLLOUT : POLLIN;
            fds[n].revents = 0;
            owners[n++] = fd;
         }
      }

      // Without a hook the wait is still limited to a second, so the deadline is checked even when
      // gpg is silent.
      const int ready = poll(fds, n, gs_eventHook ? EVENT_POLL_MS : 1000);
      // After an interrupted poll the revents are still 0, so the pass below does nothing and the
      // loop tries again.
      if ( ready < 0 && errno != EINTR )
         break;
      if ( time(nullptr) > deadline && !m_killed )
      {
         wxLogError(_("The PGP program did not finish within %d seconds and was stopped."),
                    gs_timeout);
         if ( m_forced == -1 )
            m_forced = ZCryptoEngine::OPERATION_FAILED;
         CloseFd(&m_cmd);
         CloseFd(&m_in);
         kill(m_pid, SIGKILL);
         m_killed = true;
         break;
      }

      for ( int i = 0; i < n; i++ )
      {
         if ( !fds[i].revents )
            continue;
         // Handling a status line may call Abort, but that closes m_cmd alone, which is not among
         // these entries; the rest of the pass can go on using them.
         int *fd = owners[i];
         if ( fd == &m_in )
         {
            WriteData();
            continue;
         }
         char buf[65536];
         const ssize_t r = read(*fd, buf, sizeof(buf));
         if ( r > 0 )
         {
            if ( fd == &m_out )
            {
               // The output is collected as raw bytes; the engine's methods turn it into text with
               // FromBytes.
               if ( m_output )
                  m_output->append(buf, size_t(r));
            }
            else
               takeLines(fd == &m_err ? errLine : stLine, buf, size_t(r), fd == &m_st);
         }
         else if ( r == 0 || (errno != EAGAIN && errno != EINTR) )
         {
            // When gpg closes its end, poll reports the hang-up and read returns 0, which leads
            // here.
            CloseFd(fd);
         }
      }
   }

   // gpg's last message may lack a line end and would otherwise be missing from the log.
   if ( !errLine.empty() )
      HandleStderrLine(errLine);

   // The loop can also be left by a break, with pipes still open; all of them are closed before
   // the wait for the child.
   CloseFd(&m_in);
   CloseFd(&m_cmd);
   CloseFd(&m_out);
   CloseFd(&m_err);
   CloseFd(&m_st);

   // a SIGPIPE raised meanwhile is ours to swallow
   struct timespec zero = { 0, 0 };
   // A blocked SIGPIPE stays pending and would strike as soon as the old mask is restored. The
   // zero timeout takes what is pending and returns at once when nothing is left.
   while ( sigtimedwait(&pipeSet, nullptr, &zero) > 0 )
      ;
   pthread_sigmask(SIG_SETMASK, &oldSet, nullptr);

   // the child ends soon after its pipes: wait for it, but not for ever
   int status = 0;
   for ( int waited = 0; ; waited++ )
   {
      // WNOHANG lets the event hook run between the checks.
      const pid_t r = waitpid(m_pid, &status, WNOHANG);
      if ( r == m_pid || (r < 0 && errno != EINTR) )
         break;
      if ( gs_eventHook )
         gs_eventHook();
      // 500 rounds of 20 milliseconds make about ten seconds. After that, or once the deadline has
      // passed, the child is killed, and the blocking waitpid collects it.
      if ( waited == 50 * 10 || (time(nullptr) > deadline && !m_killed) )
      {
         kill(m_pid, SIGKILL);
         m_killed = true;
         while ( waitpid(m_pid, &status, 0) < 0 && errno == EINTR )
            ;
         break;
      }
      usleep(20000);
   }
   // A run that we killed gets -1 even if it managed to exit with 0, so it cannot support a good
   // verdict.
   m_exit = !m_killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int GpgRun::Finish(GpgStatusState::Operation op)
{
   // The state is complete only after Loop has read the status pipe to its end.
   Loop();
   // The reason for which we ended the run outranks whatever the status lines add up to.
   if ( m_forced != -1 )
      return m_forced;

   int result = state.Result(op);
   // a good verdict needs gpg's own word too
   if ( result == ZCryptoEngine::STATUS_OK && m_exit != 0 )
   {
      // GOODSIG and VALIDSIG with an exit code of 1, for example, end as SIGNATURE_CHECK_ERROR. An
      // import keeps its STATUS_OK, as gpg's import line is accepted by itself.
      switch ( op )
      {
         case GpgStatusState::Op_Verify: result = ZCryptoEngine::SIGNATURE_CHECK_ERROR; break;
         case GpgStatusState::Op_Decrypt: result = ZCryptoEngine::DECRYPTION_FAILED; break;
         case GpgStatusState::Op_Sign: result = ZCryptoEngine::SIGN_FAILED; break;
         case GpgStatusState::Op_Import: break;
      }
   }
   // Holds for signed data inside a decrypted message too; after decrypting unsigned data
   // HasGoodSignature is false and nothing is said.
   if ( result == ZCryptoEngine::STATUS_OK && state.HasGoodSignature() )
      wxLogGeneric(wxLOG_Status, _("Valid signature from \"%s\""),
                   wxString::FromUTF8(state.userId.c_str()));
   return result;
}

// ----------------------------------------------------------------------------
// the engine
// ----------------------------------------------------------------------------

int GpgEngine::ExecCommand(const std::vector<std::string>& options, std::string *output,
                           CryptoEngineOutputLog *log, GpgStatusState::Operation op,
                           const wxString *data)
{
   // Without an application object or profile the option's default is used, and a program chosen
   // below is not saved.
   Profile *profile = zApp ? zApp->GetProfile() : nullptr;
   wxString program = profile ? GetOptionValue(profile, ZOPT_PGPCommand).GetText()
                              : wxString(GetOptionDefault(ZOPT_PGPCommand));
   bool chosen = false;

   // A further round takes place only after the program could not be started and the user has
   // chosen another. A run that did start returns its status, good or bad.
   for ( ;; )
   {
      // the setting names the program and maybe options of its own, never a shell line
      std::vector<std::string> argv;
      // Splits as a command line does but runs no shell: "gpg --homedir dir" gives three
      // arguments, and quotes keep a path with blanks together.
      const wxArrayString words = wxCmdLineParser::ConvertStringToArgs(program);
      for ( size_t n = 0; n < words.size(); n++ )
         argv.push_back(std::string(words[n].utf8_str()));

      std::unique_ptr<GpgRun> run;
      // An empty setting leaves run null and goes straight to the question below.
      if ( !argv.empty() )
      {
         // With loopback gpg asks for the passphrase on the command fd instead of opening a window
         // of its own, which is what HandleStatusLine answers.
         for ( const char *a : { "--batch", "--no-tty", "--pinentry-mode", "loopback",
                                 "--status-fd", "3", "--command-fd", "0" } )
            argv.push_back(a);
         // Makes gpg take "-&4" for file descriptor 4 and not for a file of that name.
         if ( data )
            argv.push_back("--enable-special-filenames");
         // The caller's options come last because they contain "--", after which gpg accepts no
         // more options.
         argv.insert(argv.end(), options.begin(), options.end());

         if ( log )
         {
            wxString line;
            // This text is for reading only; arguments with blanks are not quoted in it. The
            // passphrase travels through the command pipe and so does not appear here.
            for ( const std::string& a : argv )
               line << (line.empty() ? "" : " ") << wxString::FromUTF8(a.c_str());
            log->AddLine(wxString::Format("Executing \"%s\"", line));
         }

         // The caller's string then holds the output of this run and nothing from before.
         if ( output )
            output->clear();
         run.reset(new GpgRun(log, output));
         run->SetData(data);
         if ( !run->Start(argv) )
            run.reset();
      }

      if ( run )
      {
         // Saved once the program has started, so a choice that cannot be run never replaces the
         // setting.
         if ( chosen && profile )
            profile->writeEntry(GetOptionName(ZOPT_PGPCommand), program);
         const int status = run->Finish(op);
         if ( log && op == GpgStatusState::Op_Sign && status != STATUS_OK &&
              !run->state.signProblem.empty() )
            log->AddLine(wxString::FromUTF8(run->state.signProblem.c_str()));
         return status;
      }

      wxString question = program.empty()
         ? wxString(_("PGP/GPG program location is not configured."))
         : wxString::Format(_("Failed to execute \"%s\"."), program);
      question << '\n' << _("If you have PGP/GPG installed on this system, would you like "
                            "to specify its location now?\nIf you don't, the current "
                            "operation will be cancelled.");
      wxWindow *parent = log ? log->GetParent() : nullptr;
      if ( !ZDialog_YesNoDialog(question, parent, _("Please choose"), 0,
                                M_MSGBOX_CONFIGURE_PGP_PATH) )
         return OPERATION_FAILED;
      // Without an installed chooser the path is empty, and the operation fails just as when the
      // user cancels.
      const wxString path = gs_chooser ? gs_chooser(parent, _("Please choose PGP/GPG program"))
                                       : wxString();
      if ( path.empty() )
         return OPERATION_FAILED;
      // the chosen file is the program itself: one word however it is spelt
      program = path;
      // Without quotes "/opt/my tools/gpg" would be split into two words in the next round, and
      // "/opt/my" would be run.
      if ( path.find_first_of(" \t") != wxString::npos )
         program = "\"" + path + "\"";
      chosen = true;
   }
}

// The data go to gpg on a pipe of their own (fd 4): the bytes as they are, and
// no copy of a message's text on the disk.
int GpgEngine::Decrypt(const wxString& encrypted, wxString& decrypted,
                       CryptoEngineOutputLog *log)
{
   // Puts the input in place first: with BAD_ARMOR or OPERATION_FAILED the caller gets the
   // original text back.
   decrypted = encrypted;
   std::string out;
   const int status = ExecCommand({ "--output", "-", "--decrypt", "--", "-&4" }, &out, log,
                                  GpgStatusState::Op_Decrypt, &encrypted);
   // With other statuses, signature problems included, the caller receives what gpg wrote, which
   // may be empty.
   if ( status != BAD_ARMOR && status != OPERATION_FAILED )
      decrypted = FromBytes(out);
   return status;
}

int GpgEngine::Sign(const wxString& user, const wxString& text, wxString& signature,
                    CryptoEngineOutputLog *log)
{
   std::vector<std::string> options = { "--output", "-", "--armor", "--detach-sign" };
   // Without --local-user gpg signs with its default key.
   if ( !user.empty() )
   {
      options.push_back("--local-user");
      options.push_back(std::string(user.utf8_str()));
   }
   options.push_back("--");
   options.push_back("-&4");

   std::string out;
   const int status = ExecCommand(options, &out, log, GpgStatusState::Op_Sign, &text);
   // A good status without any signature bytes is of no use to the caller and counts as a failure.
   // The signature argument changes on success only.
   if ( status == STATUS_OK && out.empty() )
      return SIGN_FAILED;
   if ( status == STATUS_OK )
      signature = FromBytes(out);
   return status;
}

int GpgEngine::VerifySignature(const wxString& text, wxString& output,
                               CryptoEngineOutputLog *log)
{
   std::string out;
   // For a clear-signed text --decrypt checks the signature and also writes the text without its
   // armour. The run is still judged as Op_Verify, so the signatures decide.
   const int status = ExecCommand({ "--output", "-", "--decrypt", "--", "-&4" }, &out, log,
                                  GpgStatusState::Op_Verify, &text);
   // Set whatever the verdict is; the caller has to look at the status before relying on the text.
   output = FromBytes(out);
   return status;
}

int GpgEngine::VerifyDetachedSignature(const wxString& data, const wxString& signature,
                                       CryptoEngineOutputLog *log)
{
   // the signature is small: a private file
   DataFile sig(signature);
   if ( !sig.Ok() )
   {
      wxLogError(_("Failed to verify the message signature."));
      return SIGNATURE_CHECK_ERROR;
   }

   // gpg expects the signature file first and the signed data second. Nothing is to be collected
   // from its output, hence the null.
   return ExecCommand({ "--verify", "--", sig.Name(), "-&4" }, nullptr, log,
                      GpgStatusState::Op_Verify, &data);
}

int GpgEngine::GetPublicKey(const wxString& keyId, const wxString& keyServer,
                            CryptoEngineOutputLog *log)
{
   // An unusable key id or server never starts gpg and ends with this value, that is, with the
   // "not found" warning below.
   int status = NO_DATA;
   const wxString server = GpgKeyServerURL(keyServer);
   if ( GpgIsKeyId(keyId) && !server.empty() && !server.StartsWith("-") )
      status = ExecCommand({ "--keyserver", std::string(server.utf8_str()), "--recv-keys",
                             "--", std::string(keyId.utf8_str()) },
                           nullptr, log, GpgStatusState::Op_Import);

   if ( status == STATUS_OK )
      wxLogMessage(_("Successfully imported public key \"%s\"."), keyId);
   else if ( status == NO_DATA )
      wxLogWarning(_("Public key not found on the key server \"%s\"."), keyServer);
   else
      wxLogWarning(_("Importing public key failed for unknown reason."));
   return status;
}

class PGPEngineModule : public ZCryptoEngineFactory
{
public:
   explicit PGPEngineModule(ZInterface *zif) : ZCryptoEngineFactory(zif) { }

   // The engine is a member of the module, so the caller must neither delete the pointer nor use
   // it after the module is gone.
   ZCryptoEngine *Get() override { return &m_engine; }

   ZMODULE_DECLARE();

private:
   GpgEngine m_engine;
};

} // anonymous namespace

ZMODULE_DEFINE(PGPEngineModule, "PGPEngine", "CryptoEngine",
               "PGP/GPG crypto engine",
               "Checks, decrypts and signs messages and fetches keys by running gpg.");

ZModule *PGPEngine_Create(int major, int minor, int release, ZInterface *zif,
                          int *errorCode)
{
   // The module class is local to this source, so this function is the way for the list of
   // built-in modules to create it.
   return PGPEngineModule::Create(major, minor, release, zif, errorCode);
}
