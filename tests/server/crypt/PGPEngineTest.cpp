// The crypto engine on the real gpg: the verdicts of signatures and of
// decryption, the passphrase dialogue, the program's location, requests that
// would make gpg wait, and signing.
#include "GpgKeys.h"
#include "TestSupport.h"

#include "Profile.h"
#include "ZModule.h"
#include "../../../src/modules/crypt/PGPEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

using zmtest::GpgKeys;

namespace
{

// ISO-8859-1 maps each byte to the character of the same number, so any data passes through a
// wxString unchanged: byte 0xe9 becomes U+00E9. The size is given because a zero byte may occur in
// the data, for instance in OpenPGP packets.
wxString Bytes(const std::string& s)
{
   return wxString(s.data(), wxConvISO8859_1, s.size());
}

// The way back from Bytes: U+00E9 becomes byte 0xe9 again. It only works for characters up to
// U+00FF.
std::string ToStd(const wxString& s)
{
   const wxCharBuffer b = s.mb_str(wxConvISO8859_1);
   // Built with the length, so that a zero byte doesn't end the text early.
   return std::string(b.data(), b.length());
}

// the engine of the built-in module, with the configuration of the test
class PGPEngineTest : public ::testing::Test
{
protected:
   // The keys are made once and shared by the tests; without them no verdict means anything, so
   // the reason is reported here.
   static void SetUpTestSuite()
   {
      GpgKeys& keys = GpgKeys::Shared();
      ASSERT_TRUE(keys.Ok()) << keys.Error();
   }

   // The order matters: the configuration must exist before SetCommand can write to it, and the
   // built-in modules must be registered before one can be loaded by name. Passphrases and the
   // timeout belong to the engine's module, not to this object, so each test sets them anew.
   void SetUp() override
   {
      m_root = zmtest::StartTestConfig(m_dir.File("Z.conf"), &m_app);
      ASSERT_NE(m_root, nullptr);
      ZModule_RegisterBuiltins();
      m_module = ZModule::LoadModule("PGPEngine");
      // The module is loaded under its general type; the cast finds out whether it also makes
      // crypto engines.
      auto *factory = dynamic_cast<ZCryptoEngineFactory *>(m_module);
      ASSERT_NE(factory, nullptr);
      m_engine = factory->Get();
      SetCommand(Keys().Command());
      PGPEngine_ForgetPassphrases();
      PGPEngine_SetTimeout(120);
   }

   // Runs even when SetUp stopped at an assertion, hence the check of m_module. The program
   // chooser and the passphrases would otherwise stay on for the next test, and the module is
   // released before the configuration ends.
   void TearDown() override
   {
      PGPEngine_SetProgramChooser(nullptr);
      PGPEngine_ForgetPassphrases();
      if ( m_module )
         m_module->DecRef();
      zmtest::EndTestConfig(&m_app, &m_root);
   }

   static GpgKeys& Keys() { return GpgKeys::Shared(); }
   // Tests call this with the engine already made: the command is looked up again for each
   // operation, so a change counts from the next one on.
   void SetCommand(const std::string& command)
      { m_root->writeEntry("PGPCommand", wxString::FromUTF8(command.c_str())); }

   int Verify(const std::string& data, const std::string& sig, CryptoEngineOutputLog *log)
      { return m_engine->VerifyDetachedSignature(Bytes(data), Bytes(sig), log); }

   // a script in the scratch directory that runs instead of gpg
   std::string Script(const std::string& name, const std::string& body)
   {
      const std::string path = m_dir.File(name);
      // The stream is a temporary, closed at the end of this statement, so the script is complete
      // before anybody runs it. A second script of the same name replaces the first.
      std::ofstream(path) << "#!/bin/sh\n" << body;
      // Without the execute bit the script could not be started as a program.
      chmod(path.c_str(), 0700);
      return path;
   }

   // Declared first and so destroyed last: the configuration file and the scripts lie in it.
   zmtest::ScratchDir m_dir{ "pgpengine" };
   std::unique_ptr<zmtest::TestApp> m_app;
   Profile *m_root = nullptr;
   // Holds one reference, released in TearDown.
   ZModule *m_module = nullptr;
   // Comes from the module's factory and is not released separately; it must not be used after
   // m_module is gone.
   ZCryptoEngine *m_engine = nullptr;
   // Answers the engine's questions in the order the test queued the answers, and records each
   // question.
   zmtest::ScriptedUI m_ui;
};

} // anonymous namespace

TEST_F(PGPEngineTest, DetachedSignaturesGetTheVerdictOfTheirKey)
{
   const std::string text = "Content-Type: text/plain\r\n\r\nThe signed text.\r\n";
   // These bytes are not valid UTF-8. Converting the text on its way to gpg would change what was
   // signed, and the good signature would be found bad.
   const std::string latin1 = "Content-Type: text/plain; charset=iso-8859-1\r\n\r\nCaf\xe9 "
                              "\xe0 la cr\xe8me\r\n";
   std::string changed = text;
   // Index 30 is the "e" of "The" (24 characters of header, 4 of line ends, then "Th"); flipping
   // its lowest bit makes it "d". One bit has to be enough for a bad signature.
   changed[30] ^= 1;

   const struct
   {
      const char *what;
      std::string data, signature;
      int status;
      // The signer is known even when the signature is bad or its key expired; it is empty where
      // gpg has no key to name, or no signature at all.
      std::string uid;
   } cases[] =
   {
      { "good", text, Keys().DetachSign(GpgKeys::Own, text), ZCryptoEngine::STATUS_OK,
        "Test <t@example.org>" },
      { "latin-1 bytes", latin1, Keys().DetachSign(GpgKeys::Own, latin1),
        ZCryptoEngine::STATUS_OK, "Test <t@example.org>" },
      { "another text", "Something else\r\n", Keys().DetachSign(GpgKeys::Own, text),
        ZCryptoEngine::BAD_SIGNATURE, "Test <t@example.org>" },
      { "one byte changed", changed, Keys().DetachSign(GpgKeys::Own, text),
        ZCryptoEngine::BAD_SIGNATURE, "Test <t@example.org>" },
      { "expired key", text, Keys().DetachSign(GpgKeys::Expired, text),
        ZCryptoEngine::SIGNATURE_EXPIRED, "Old <old@example.org>" },
      { "uncertified key", text, Keys().DetachSign(GpgKeys::Untrusted, text),
        ZCryptoEngine::SIGNATURE_UNTRUSTED, "Other <o@example.org>" },
      { "unknown key", text, Keys().DetachSign(GpgKeys::Stranger, text),
        ZCryptoEngine::NO_PUBLIC_KEY, "" },
      { "no signature", text, "-----BEGIN PGP SIGNATURE-----\n\nAAAA\n"
        "-----END PGP SIGNATURE-----\n", ZCryptoEngine::NO_DATA, "" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.what);
      zmtest::LogCapture logged;
      CryptoEngineOutputLog log;
      EXPECT_EQ(Verify(c.data, c.signature, &log), c.status) << logged.All();
      EXPECT_EQ(std::string(log.GetUserID().utf8_str()), c.uid);
      ASSERT_GT(log.GetCount(), 0u);
      // The log opens with the command line as it was run, which shows that the configured command
      // was used.
      EXPECT_TRUE(log.GetLine(0).StartsWith("Executing \"gpg --homedir ")) << log.GetLine(0);
      // the status bar hears of good signatures only
      EXPECT_EQ(logged.ContainsAt(wxLOG_Status, "Valid signature from \"Test <t@example.org>\""),
                c.status == ZCryptoEngine::STATUS_OK) << logged.All();
      // Every status line gpg gives in these cases has to be one the engine knows.
      EXPECT_FALSE(logged.ContainsAt(wxLOG_Warning, "Ignoring unexpected")) << logged.All();
   }

   // the key id of a missing key is in the log, for fetching it
   CryptoEngineOutputLog log;
   // The verdict was checked in the table; only the key id matters here.
   Verify(text, Keys().DetachSign(GpgKeys::Stranger, text), &log);
   EXPECT_EQ(std::string(log.GetPublicKey().utf8_str()), Keys().KeyId(GpgKeys::Stranger));
}

TEST_F(PGPEngineTest, AClearSignedTextGivesItsTextWithoutTheArmour)
{
   const std::string text = "Hello,\nthis is signed.\n";
   const std::string armoured = Keys().ClearSign(GpgKeys::Own, text);
   // Makes sure there is an armour to remove, else the comparison below would prove little.
   ASSERT_NE(armoured.find("BEGIN PGP SIGNED MESSAGE"), std::string::npos) << armoured;

   CryptoEngineOutputLog log;
   wxString out;
   EXPECT_EQ(m_engine->VerifySignature(Bytes(armoured), out, &log), ZCryptoEngine::STATUS_OK);
   EXPECT_EQ(ToStd(out), text);

   std::string tampered = armoured;
   // The signed line now reads "this was signed." while the signature remains that of the old
   // text.
   tampered.replace(tampered.find("this is"), 7, "this was");
   EXPECT_EQ(m_engine->VerifySignature(Bytes(tampered), out, &log),
             ZCryptoEngine::BAD_SIGNATURE);
}

TEST_F(PGPEngineTest, DecryptionIsGoodOnlyWhenItsSignatureIsToo)
{
   // Encrypt takes a pointer to the signer, null for none, and an enumerator has no address: hence
   // these variables.
   const GpgKeys::Signer own = GpgKeys::Own, stranger = GpgKeys::Stranger;
   const std::string inner = "Content-Type: text/plain\r\n\r\nSecret \xe9.\r\n";

   // a signed message whose text was changed, then encrypted whole
   std::string bad = Keys().SignedPackets(own, "The signed text\n", "data");
   // The text must be found as it is in the packets, so they can't be compressed.
   const size_t at = bad.find("The signed");
   ASSERT_NE(at, std::string::npos);
   // "The" becomes "the": the length stays the same, so the packets can still be read and only the
   // signature no longer fits.
   bad[at] = 't';

   const struct
   {
      const char *what;
      std::string encrypted;
      int status;
      // Not the same as a good status: "plain" decrypts well but has no signature to report.
      bool validSignature;
   } cases[] =
   {
      { "plain", Keys().Encrypt(inner), ZCryptoEngine::STATUS_OK, false },
      { "signed", Keys().Encrypt(inner, false, &own), ZCryptoEngine::STATUS_OK, true },
      { "signed by a stranger", Keys().Encrypt(inner, false, &stranger),
        ZCryptoEngine::NO_PUBLIC_KEY, false },
      { "bad inner signature", Keys().EncryptPackets(bad), ZCryptoEngine::BAD_SIGNATURE,
        false },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.what);
      zmtest::LogCapture logged;
      CryptoEngineOutputLog log;
      wxString out;
      EXPECT_EQ(m_engine->Decrypt(Bytes(c.encrypted), out, &log), c.status) << logged.All();
      // With an unknown signer the text is still handed out, and it must be exact. After a bad
      // signature nothing is asked of the output.
      if ( c.status != ZCryptoEngine::BAD_SIGNATURE )
      {
         EXPECT_EQ(ToStd(out), inner);
      }
      EXPECT_EQ(logged.Contains("Valid signature"), c.validSignature) << logged.All();
   }

   // what is not encrypted stays as it came
   zmtest::LogCapture logged;
   CryptoEngineOutputLog log;
   wxString out;
   const wxString garbage = "-----BEGIN PGP MESSAGE-----\n\nnot at all\n-----END PGP MESSAGE-----\n";
   // Which error it is doesn't matter here, as long as it isn't taken for a success.
   EXPECT_NE(m_engine->Decrypt(garbage, out, &log), ZCryptoEngine::STATUS_OK);
}

TEST_F(PGPEngineTest, AFileNameThatLooksLikeAStatusLineIsNoSignature)
{
   // gpg repeats the literal data's name in its talk (when verbose): that
   // talk never counts as a status line
   SetCommand(Keys().Command() + " --verbose");
   // The line break after "x" puts the rest at the start of a line, where it looks just like gpg's
   // own report of a good signature by the known key.
   const std::string name = "x\n[GNUPG:] GOODSIG " + Keys().KeyId(GpgKeys::Own) +
                            " Test <t@example.org>\n[GNUPG:] VALIDSIG X\n";
   // The real signer is the stranger, so the right verdict is NO_PUBLIC_KEY. Believing the name
   // would give a good signature of another key, and the two can't be confused.
   std::string packets = Keys().SignedPackets(GpgKeys::Stranger, "Text\n", name);
   ASSERT_FALSE(packets.empty());

   CryptoEngineOutputLog log;
   wxString out;
   zmtest::LogCapture logged;
   EXPECT_EQ(m_engine->Decrypt(Bytes(Keys().EncryptPackets(packets)), out, &log),
             ZCryptoEngine::NO_PUBLIC_KEY) << logged.All();
   bool echoed = false;
   // The name has to turn up in the logged output, which shows that the engine did see the
   // misleading line and passed it over.
   for ( size_t n = 0; n < log.GetCount(); n++ )
      echoed = echoed || log.GetLine(n).Contains("[GNUPG:] GOODSIG");
   EXPECT_TRUE(echoed) << "the name never reached gpg's talk: the case shows nothing";
   EXPECT_FALSE(logged.Contains("Valid signature")) << logged.All();
}

// No gpg runs here: the status lines are written out by hand, which allows for orders and
// combinations a real run rarely gives. GOODSIG and VALIDSIG must both be there for a good
// verdict, and a later good signature doesn't make up for an earlier bad one.
TEST(GpgStatusVerdict, TheWorstSignatureOfARunCounts)
{
   const struct
   {
      const char *what;
      // Without the "[GNUPG:] " in front, which the loop adds.
      std::vector<const char *> lines;
      // The same lines mean different things for different operations: DECRYPTION_OKAY is a
      // success for Op_Decrypt but no status at all for Op_Verify.
      GpgStatusState::Operation op;
      int status;
   } cases[] =
   {
      { "good", { "NEWSIG", "GOODSIG K A <a@x>", "VALIDSIG F 1", "TRUST_ULTIMATE" },
        GpgStatusState::Op_Verify, ZCryptoEngine::STATUS_OK },
      { "GOODSIG alone", { "GOODSIG K A <a@x>" }, GpgStatusState::Op_Verify,
        ZCryptoEngine::SIGNATURE_CHECK_ERROR },
      { "VALIDSIG alone", { "NEWSIG", "VALIDSIG F 1" }, GpgStatusState::Op_Verify,
        ZCryptoEngine::SIGNATURE_CHECK_ERROR },
      { "BADSIG then GOODSIG", { "BADSIG K A", "GOODSIG K A", "VALIDSIG F" },
        GpgStatusState::Op_Verify, ZCryptoEngine::BAD_SIGNATURE },
      { "EXPKEYSIG then VALIDSIG", { "NEWSIG", "EXPKEYSIG K A", "VALIDSIG F",
        "GOODSIG K A" }, GpgStatusState::Op_Verify, ZCryptoEngine::SIGNATURE_EXPIRED },
      { "two signatures, one bad", { "NEWSIG", "GOODSIG K A", "VALIDSIG F", "NEWSIG",
        "BADSIG L B" }, GpgStatusState::Op_Verify, ZCryptoEngine::BAD_SIGNATURE },
      { "two signatures, the first bad", { "NEWSIG", "BADSIG L B", "NEWSIG", "GOODSIG K A",
        "VALIDSIG F" }, GpgStatusState::Op_Verify, ZCryptoEngine::BAD_SIGNATURE },
      { "untrusted", { "NEWSIG", "GOODSIG K A", "VALIDSIG F", "TRUST_UNDEFINED" },
        GpgStatusState::Op_Verify, ZCryptoEngine::SIGNATURE_UNTRUSTED },
      { "missing key", { "NEWSIG", "ERRSIG K 1 8 00 1 9", "NO_PUBKEY K" },
        GpgStatusState::Op_Verify, ZCryptoEngine::NO_PUBLIC_KEY },
      { "SIG_ID claims nothing", { "SIG_ID X 2026-01-01 1" }, GpgStatusState::Op_Verify,
        ZCryptoEngine::NO_STATUS },
      { "DECRYPTION_OKAY is no signature", { "DECRYPTION_OKAY" },
        GpgStatusState::Op_Verify, ZCryptoEngine::NO_STATUS },
      { "decrypted", { "BEGIN_DECRYPTION", "DECRYPTION_OKAY", "GOODMDC" },
        GpgStatusState::Op_Decrypt, ZCryptoEngine::STATUS_OK },
      { "decrypted, bad inside", { "NEWSIG", "BADSIG K A", "DECRYPTION_OKAY" },
        GpgStatusState::Op_Decrypt, ZCryptoEngine::BAD_SIGNATURE },
      { "decryption failed", { "DECRYPTION_FAILED", "DECRYPTION_OKAY" },
        GpgStatusState::Op_Decrypt, ZCryptoEngine::DECRYPTION_FAILED },
      { "key not on the server", { "FAILURE recv-keys 167772218" },
        GpgStatusState::Op_Import, ZCryptoEngine::NO_DATA },
      { "imported", { "IMPORTED K A <a@x>", "IMPORT_OK 1 F" }, GpgStatusState::Op_Import,
        ZCryptoEngine::STATUS_OK },
      { "signed", { "SIG_CREATED D 22 8 00 1 F" }, GpgStatusState::Op_Sign,
        ZCryptoEngine::STATUS_OK },
      { "unsupported hash", { "SIG_CREATED D 22 99 00 1 F" }, GpgStatusState::Op_Sign,
        ZCryptoEngine::SIGN_UNSUPPORTED_HASH },
      { "not detached", { "SIG_CREATED S 22 8 00 1 F" }, GpgStatusState::Op_Sign,
        ZCryptoEngine::SIGN_FAILED },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.what);
      // A new state for each case, since it gathers the lines of one run.
      GpgStatusState state;
      for ( const char *l : c.lines )
      {
         const std::string text = std::string("[GNUPG:] ") + l;
         GpgStatusLine line;
         ASSERT_TRUE(GpgParseStatusLine(text.data(), text.size(), &line));
         // Fed in the order given, as gpg would write them. In "BADSIG then GOODSIG" the state
         // must hold on to the bad one through the two lines that follow.
         state.Feed(line);
      }
      // The verdict is asked for only after the last line: "two signatures, one bad" would still
      // look good after its third.
      EXPECT_EQ(state.Result(c.op), c.status);
   }
}

TEST_F(PGPEngineTest, ThePassphraseIsAskedKeptWhenWantedAndCancelEndsGpg)
{
   // If gpg's agent remembered the passphrase, later decryptions would succeed without a prompt
   // and the counts below would say nothing about the engine.
   ASSERT_TRUE(Keys().NoAgentCache());
   // With true the text is encrypted for the key that has a passphrase, that of "Pass".
   const std::string encrypted = Keys().Encrypt("Content-Type: text/plain\r\n\r\nFor p.\r\n",
                                                true);
   const auto decrypt = [&](wxString *out)
   {
      CryptoEngineOutputLog log;
      return m_engine->Decrypt(Bytes(encrypted), *out, &log);
   };
   // Counts the passphrase prompts since the last ClearCalls; each comparison adds 0 or 1. The
   // question whether to remember is a call too, but of another kind.
   const auto prompts = [&]()
   {
      size_t n = 0;
      for ( const zmtest::UICall& c : m_ui.Calls() )
         n += c.kind == "password" && c.title == "Zelmarin: Please enter the passphrase";
      return n;
   };

   // No: asked again next time
   wxString out;
   // Answers are used in this order: the passphrase first, then No to remembering it.
   m_ui.AnswerText("secret");
   m_ui.AnswerNo();
   EXPECT_EQ(decrypt(&out), ZCryptoEngine::STATUS_OK);
   EXPECT_TRUE(out.Contains("For p."));
   // Also makes sure that there is a first call to look at.
   ASSERT_EQ(prompts(), 1u);
   EXPECT_TRUE(m_ui.Calls()[0].text.Contains("user \"Pass <p@example.org>\""))
      << m_ui.Calls()[0].text;
   ASSERT_EQ(m_ui.Calls().size(), 2u);
   EXPECT_EQ(m_ui.Calls()[1].title, "Zelmarin: Remember the passphrase?");
   // The name of the question's box, a fixed key unlike its translated title.
   EXPECT_EQ(m_ui.Calls()[1].box, "RememberPGPPassphrase");

   m_ui.AnswerText("secret");
   m_ui.AnswerYes();
   EXPECT_EQ(decrypt(&out), ZCryptoEngine::STATUS_OK);
   // The calls were not cleared, so this is the one prompt from before and one more: the No was
   // respected.
   EXPECT_EQ(prompts(), 2u);

   // Yes: kept in memory, no prompt
   m_ui.ClearCalls();
   // No answer is queued for this one: it has to succeed without asking.
   EXPECT_EQ(decrypt(&out), ZCryptoEngine::STATUS_OK);
   EXPECT_EQ(m_ui.Calls().size(), 0u);

   // a wrong one is said to be, and cancel gives no passphrase and no error
   PGPEngine_ForgetPassphrases();
   {
      zmtest::LogCapture logged;
      m_ui.AnswerText("wrong");
      EXPECT_NE(decrypt(&out), ZCryptoEngine::STATUS_OK);
      EXPECT_TRUE(logged.ContainsAt(wxLOG_Warning, "The passphrase you entered was invalid."))
         << logged.All();
   }
   {
      zmtest::LogCapture logged;
      m_ui.AnswerCancel();
      EXPECT_EQ(decrypt(&out), ZCryptoEngine::NO_PASSPHRASE);
      // In wxWidgets a smaller level is a graver one, so above wxLOG_Error means a warning at
      // most. The user who cancels knows why nothing was decrypted.
      for ( const auto& r : logged.Records() )
         EXPECT_GT(r.level, wxLOG_Error) << r.text;
   }
}

TEST_F(PGPEngineTest, TheProgramIsAskedForWhenItCannotRun)
{
   const std::string data = "Data\r\n";
   // Signed with the test's own keys and not through the engine, so it doesn't depend on the
   // command changed below.
   const std::string sig = Keys().DetachSign(GpgKeys::Own, data);

   // none configured, No: nothing runs
   SetCommand("");
   CryptoEngineOutputLog log;
   EXPECT_EQ(Verify(data, sig, &log), ZCryptoEngine::OPERATION_FAILED);
   ASSERT_EQ(m_ui.Calls().size(), 1u);
   EXPECT_TRUE(m_ui.Calls()[0].text.StartsWith("PGP/GPG program location is not configured."));
   EXPECT_EQ(m_ui.Calls()[0].box, "ConfigurePGPPath");
   // Not even the line with the command is there: nothing was started.
   EXPECT_EQ(log.GetCount(), 0u);

   // missing, Yes, and the chooser's program runs and is kept
   SetCommand(m_dir.File("no-such-gpg"));
   // The space in the name is wanted: it shows that the path is quoted when stored. "$@" passes
   // the arguments on unsplit, and exec lets gpg take the place of the shell.
   const std::string wrapper = Script("my gpg", "exec gpg --homedir '" + Keys().Home() +
                                                "' \"$@\"\n");
   // Static because the chooser is a plain function pointer: its lambda can't capture a local
   // variable. It is assigned separately, since a static is initialized only once even if the test
   // is repeated.
   static std::string s_chosen;
   s_chosen = wrapper;
   PGPEngine_SetProgramChooser([](wxWindow *, const wxString& message)
   {
      // Any other message gets an empty answer, so a changed prompt makes the test fail.
      return message == "Please choose PGP/GPG program" ? wxString::FromUTF8(s_chosen.c_str())
                                                        : wxString();
   });
   m_ui.ClearCalls();
   m_ui.AnswerYes();
   // One call does it all: the start fails, the user is asked, the program is chosen and the
   // verification runs again with it.
   EXPECT_EQ(Verify(data, sig, &log), ZCryptoEngine::STATUS_OK);
   ASSERT_EQ(m_ui.Calls().size(), 1u);
   EXPECT_TRUE(m_ui.Calls()[0].text.StartsWith("Failed to execute \"" + m_dir.File("no-such-gpg")));
   // Stored in quotes, without which the command would be split at the space in "my gpg".
   EXPECT_EQ(m_root->readEntry("PGPCommand", wxString()), "\"" + wrapper + "\"");
   // Works from the stored command this time.
   EXPECT_EQ(Verify(data, sig, &log), ZCryptoEngine::STATUS_OK);
}

TEST_F(PGPEngineTest, ARequestNobodyAnswersOrAProgramThatHangsEndsInFailure)
{
   // In seconds; SetUp puts the longer time back for the next test.
   PGPEngine_SetTimeout(2);
   const std::string data = "Data\r\n";
   const struct
   {
      const char *what;
      // The script stands in for gpg and writes its status lines to descriptor 3. The first one
      // asks a question and then claims a good signature whatever the answer: the verdict must
      // still be a failure.
      std::string body;
      const char *logged;
   } cases[] =
   {
      { "GET_BOOL", "echo '[GNUPG:] GET_BOOL untrusted_key.override' >&3\nread answer\n"
                    "echo '[GNUPG:] GOODSIG K A' >&3\necho '[GNUPG:] VALIDSIG F' >&3\n",
        "Unexpected PGP request \"untrusted_key.override\"." },
      { "sleeping", "sleep 30\n", "did not finish within 2 seconds" },
   };
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.what);
      SetCommand(Script("wrapper", c.body));
      zmtest::LogCapture logged;
      CryptoEngineOutputLog log;
      const time_t start = time(nullptr);
      // The signature can be anything, as the scripts never look at it.
      EXPECT_EQ(Verify(data, "sig", &log), ZCryptoEngine::OPERATION_FAILED);
      EXPECT_TRUE(logged.ContainsAt(wxLOG_Error, c.logged)) << logged.All();
      // The limit lies between the timeout of 2 seconds and the script's sleep of 30: a slow
      // machine passes, but waiting for the script to end does not.
      EXPECT_LT(time(nullptr) - start, 20);
   }
}

TEST_F(PGPEngineTest, ASignatureVerifiesWithGpgAndNamesItsHash)
{
   // Bytes outside ASCII again, this time on the way into signing.
   const std::string data = "Content-Type: text/plain; charset=iso-8859-1\r\n\r\n\xe9t\xe9\r\n";
   CryptoEngineOutputLog log;
   wxString signature;
   ASSERT_EQ(m_engine->Sign(wxString(), Bytes(data), signature, &log), ZCryptoEngine::STATUS_OK);
   // Which of the two it is depends on gpg and its settings. The name is needed for the micalg
   // parameter of a signed MIME message.
   EXPECT_TRUE(log.GetMicalg() == "sha256" || log.GetMicalg() == "sha512") << log.GetMicalg();

   zmtest::ScratchDir dir("signcheck");
   ASSERT_TRUE(zmtest::WriteFile(dir.File("data"), data));
   ASSERT_TRUE(zmtest::WriteFile(dir.File("data.asc"), ToStd(signature)));
   // gpg itself is the judge here, apart from the engine: an error made alike in signing and
   // verifying would go unnoticed otherwise. It exits with 0 only for a good signature.
   EXPECT_EQ(zmtest::Run({ "gpg", "--batch", "--homedir", Keys().Home(), "--verify",
                           dir.File("data.asc"), dir.File("data") }), 0);

   // and the engine agrees
   EXPECT_EQ(Verify(data, ToStd(signature), &log), ZCryptoEngine::STATUS_OK);
}

TEST(GpgKeyServer, AHostWithoutSchemeIsReachedOverHkpsAndKeyIdsAreHex)
{
   EXPECT_EQ(GpgKeyServerURL("keys.openpgp.org"), "hkps://keys.openpgp.org");
   EXPECT_EQ(GpgKeyServerURL(" keys.openpgp.org "), "hkps://keys.openpgp.org");
   EXPECT_EQ(GpgKeyServerURL("hkp://127.0.0.1:11371"), "hkp://127.0.0.1:11371");
   EXPECT_EQ(GpgKeyServerURL(""), "");

   // Key ids of 8 and 16 digits and a fingerprint of 40, with or without 0x.
   for ( const char *good : { "A80C7DB29E091338", "0xA80C7DB2", "5F035E08E9A4797B003260AFA80C7DB29E091338" } )
      EXPECT_TRUE(GpgIsKeyId(good)) << good;
   // "--import" has 8 characters, as many as a short id, so the length alone can't tell; gpg would
   // read it as an option. "A80C7DB" is one digit short, and "0x" has no digits at all.
   for ( const char *bad : { "", "A80C7DB", "--import", "A80C7DB29E09133Z", "0x" } )
      EXPECT_FALSE(GpgIsKeyId(bad)) << bad;
}
