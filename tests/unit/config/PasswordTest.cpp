// Stored passwords: the weak and both strong forms, the global password and its
// check, and what a failure leaves behind.
#include "Password.h"

#include "ConfigTestUtil.h"

#include <thread>

using namespace zmtest;

namespace
{

// The text whose encrypted form under "CryptData" serves as the check of the global password. The
// tests make old and weak checks from it, so it has to be the text the tested code looks for.
const char *VERIFY_TEXT = "Zelmarin";

std::string Hex(const unsigned char *p, size_t len)
{
   std::string hex;
   // Two digits and the terminating zero. The bytes are unsigned, so "%02x" gives exactly two
   // digits for values from 0x80 up as well.
   char buf[3];
   for ( size_t n = 0; n < len; n++ )
   {
      snprintf(buf, sizeof(buf), "%02x", p[n]);
      hex += buf;
   }
   return hex;
}

/// The first strong form as the older program wrote it: Twofish-128 in ECB
/// mode, the key made from the first four bytes of the password, the text with
/// its zero byte padded with zeros.
wxString OldStrongForm(const std::string& password, const std::string& text)
{
   // A password shorter than four bytes is filled with zeros. Bytes are widened as signed, so one
   // from 0x80 up becomes a negative number whose upper three bytes are ff, and these go into the
   // key too.
   unsigned char key[16];
   int32_t p[4];
   for ( int n = 0; n < 4; n++ )
      p[n] = n < int(password.size()) ? int32_t(static_cast<signed char>(password[n])) : 0;
   // Each of the four numbers is combined with the first and stored low byte first. For "secret"
   // (73 65 63 72) they become 0, 16, 10 and 01 in hex, so key bytes 4, 8 and 12 are 16, 10 and 01
   // and the others are zero.
   for ( int n = 0; n < 4; n++ )
      for ( int b = 0; b < 4; b++ )
         key[4 * n + b] = static_cast<unsigned char>((uint32_t(p[n]) ^ uint32_t(p[0])) >> (8 * b));

   // The zero byte counts as text, and one more byte is allowed for before rounding. 13 characters
   // give n = 14 and 16 * (15 / 16 + 1) = 16 bytes; 14 give n = 15 and 16 * (16 / 16 + 1) = 32.
   // The result is always a multiple of the block size.
   const size_t n = text.size() + 1;
   const size_t len = 16 * ((n + 1) / 16 + 1);
   std::vector<unsigned char> in(len, 0), out(len, 0);
   std::copy(text.begin(), text.end(), in.begin());
   // EXPECT and not ASSERT, because an ASSERT can only be used in a function that returns void.
   // The last argument chooses the direction: false encrypts.
   EXPECT_TRUE(strutil_twofish128(key, in.data(), out.data(), len, false));
   // A dash alone marks this first form; the current one starts with "-2:".
   return "-" + Hex(out.data(), len);
}

class PasswordTest : public GlobalConfigTest
{
protected:
   // The base comes first, since it makes m_root. The password is remembered for the whole
   // process, so it is dropped here and in TearDown, or a test would start with the password of
   // the one before.
   void SetUp() override
   {
      GlobalConfigTest::SetUp();
      strutil_cleanupCrypt();
      m_app.SetProfile(m_root);
   }

   void TearDown() override
   {
      strutil_cleanupCrypt();
      // The application must stop using the root profile before the base fixture releases it.
      m_app.SetProfile(nullptr);
      GlobalConfigTest::TearDown();
   }

   // Without this entry strutil_encrypt writes the weak form.
   void UseStrongForm() { m_root->writeEntry("CryptAlgo", 1L); }

   /// Chooses the global password of the configuration, as a first run does.
   void ChooseGlobalPassword(const char *password)
   {
      // With no check stored yet, the one scripted answer becomes the password. The boxes shown on
      // the way are cleared, so that later counts start from zero.
      m_ui.AnswerText(password);
      ASSERT_TRUE(strutil_ensurepasswd());
      m_ui.ClearCalls();
   }

   /// A new run of the program on the same configuration.
   void Restart() { strutil_cleanupCrypt(); }

   // Counts the boxes of one kind, such as "password" or "yesno", shown since the last ClearCalls.
   size_t Count(const char *kind) const
   {
      size_t n = 0;
      for ( const UICall& c : m_ui.Calls() )
         if ( c.kind == kind )
            n++;
      return n;
   }

   // Empty as long as no global password has been chosen.
   wxString CryptData() const { return m_root->readEntry("CryptData", wxString()); }

   TestApp m_app;
   ScriptedUI m_ui;
};

} // anonymous namespace

TEST(TwofishTest, KnownAnswer)
{
   const unsigned char zero[16] = { 0 };
   unsigned char out[16], back[16];
   ASSERT_TRUE(strutil_twofish128(zero, zero, out, 16, false));
   // The exact bytes are pinned, since a mistake made alike in both directions would pass the
   // round trip below.
   EXPECT_EQ(Hex(out, 16), "9f589f5cf6122c32b6bfec2f2ae8c35a");
   ASSERT_TRUE(strutil_twofish128(zero, out, back, 16, true));
   EXPECT_EQ(Hex(back, 16), std::string(32, '0'));
}

// ----------------------------------------------------------------------------
// the weak form
// ----------------------------------------------------------------------------

TEST_F(PasswordTest, EmptyTextNeedsNothing)
{
   // The strong form is chosen on purpose: with it, text that isn't empty would lead to the
   // self-test and a question.
   UseStrongForm();
   EXPECT_EQ(strutil_encrypt(""), "");
   EXPECT_EQ(strutil_decrypt(""), "");
   // nothing was set up: no self-test, no question
   EXPECT_FALSE(m_root->HasEntry("TwoFishOk"));
   EXPECT_TRUE(m_ui.Calls().empty());
}

TEST_F(PasswordTest, WeakForm)
{
   // stored forms that must stay readable in every build
   const struct
   {
      const char *stored, *text;
   } pinned[] =
   {
      { "83b578d2c514", "secret" },
      { "8130", "a" },
      { "a86c76b4", "caf\xc3\xa9" },   // made from the 8-bit text of older versions
   };
   for ( const auto& c : pinned )
      EXPECT_EQ(strutil_decrypt(c.stored), wxString::FromUTF8(c.text)) << c.stored;
   // The weak form has no varying part, so the same text always gives this string.
   EXPECT_EQ(strutil_encrypt("secret"), "83b578d2c514");

   // Odd and even lengths, characters outside ASCII, and an "o" followed by a combining mark,
   // which has to come back as two characters and not joined into one.
   const char *texts[] = { "abc", "abcd", "p\xc3\xa4sswo\xcc\x88rd \xe2\x82\xac", "x" };
   for ( const char *utf8 : texts )
   {
      const wxString text = wxString::FromUTF8(utf8);
      const wxString stored = strutil_encrypt(text);
      SCOPED_TRACE(std::string(stored.utf8_str()));
      // The leading dash tells the strong forms apart, so a weak one must never start with it.
      EXPECT_FALSE(stored.StartsWith("-"));
      EXPECT_EQ(stored, stored.Lower());
      EXPECT_EQ(stored.length() % 4, 0u);
      EXPECT_EQ(strutil_decrypt(stored), text);
   }
   // Two digits per byte, with the bytes made up to an even number: "abc" is stored as four bytes,
   // that is 8 digits. The filler has to vanish again when the text is read.
   EXPECT_EQ(strutil_encrypt("abc").length(), 8u);
   EXPECT_EQ(strutil_decrypt(strutil_encrypt("abc")).length(), 3u);
   EXPECT_TRUE(m_ui.Calls().empty());
}

TEST_F(PasswordTest, IllegalWeakForms)
{
   // Six digits are not a multiple of four, "z" is no hex digit, and the last one has the right
   // length but a blank inside. Each gets its own LogCapture, so the warning of one case can't
   // serve for the next.
   for ( const char *bad : { "83b578", "zzzzzzzz", "83b5 8d2" } )
   {
      LogCapture log;
      EXPECT_EQ(strutil_decrypt(bad), "") << bad;
      EXPECT_TRUE(log.ContainsAt(wxLOG_Warning,
                  "Decrypt function called with illegal string.")) << bad;
   }
}

TEST_F(PasswordTest, StrongChosenButUnavailableWritesWeak)
{
   UseStrongForm();
   // Stores the result a failed self-test would leave. It is used as it stands, and encryption
   // falls back to the weak form.
   m_root->writeEntry("TwoFishOk", 0L);
   EXPECT_EQ(strutil_encrypt("secret"), "83b578d2c514");

   LogCapture log;
   // There is no fallback for reading: a value marked as strong gives an error and an empty text,
   // and the password isn't asked for in vain.
   EXPECT_EQ(strutil_decrypt("-2:00"), "");
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Strong encryption algorithm not available."));
   EXPECT_TRUE(m_ui.Calls().empty());
}

// ----------------------------------------------------------------------------
// the strong form and the global password
// ----------------------------------------------------------------------------

TEST_F(PasswordTest, SelfTestRunsOncePerConfiguration)
{
   // The default of -1 tells "not run yet" from a stored failure, which is 0.
   EXPECT_EQ(m_root->readEntry("TwoFishOk", -1L), -1);
   // The self-test runs although the weak form is in use, and it needs no password.
   strutil_encrypt("x");
   EXPECT_EQ(m_root->readEntry("TwoFishOk", -1L), 1);
   EXPECT_TRUE(m_ui.Calls().empty());
   EXPECT_EQ(strutil_getpasswd(), "");
}

TEST_F(PasswordTest, FirstGlobalPasswordIsChosenAndChecked)
{
   UseStrongForm();
   // No check is stored yet, so the first encryption explains the global password, asks for it and
   // stores the check before it encrypts.
   m_ui.AnswerText("secret");
   const wxString stored = strutil_encrypt("thirteen char");
   EXPECT_TRUE(stored.StartsWith("-2:")) << stored;

   ASSERT_EQ(m_ui.Calls().size(), 2u);
   const UICall& explain = m_ui.Calls()[0];
   EXPECT_EQ(explain.kind, "message");
   EXPECT_EQ(explain.title, "Global Password");
   EXPECT_EQ(explain.box, "ExplainGlobalPasswd");
   EXPECT_TRUE(explain.text.StartsWith("Zelmarin uses a global password to protect sensitive\n"));
   const UICall& ask = m_ui.Calls()[1];
   EXPECT_EQ(ask.kind, "password");
   EXPECT_EQ(ask.title, "Global Password:");
   EXPECT_EQ(ask.text, "Please enter the global password:");

   EXPECT_TRUE(CryptData().StartsWith("-2:"));
   EXPECT_EQ(strutil_getpasswd(), "secret");
   EXPECT_EQ(strutil_decrypt(stored), "thirteen char");

   // the same text twice gives two forms
   const wxString again = strutil_encrypt("thirteen char");
   EXPECT_NE(again, stored);
   EXPECT_EQ(strutil_decrypt(again), "thirteen char");

   // the length shows the text's only in whole blocks
   const struct { size_t chars, length; } lengths[] =
   {
      { 1, 3 + 2 * 60 }, { 13, 3 + 2 * 60 }, { 15, 3 + 2 * 60 }, { 16, 3 + 2 * 76 },
   };
   // After the three characters "-2:" come two digits per byte. The text is padded by at least one
   // byte to blocks of 16, so up to 15 characters take one block and 16 take two. The other 44
   // bytes are constant: 44 + 16 = 60 and 44 + 32 = 76.
   for ( const auto& l : lengths )
      EXPECT_EQ(strutil_encrypt(wxString(l.chars, 'p')).length(), l.length) << l.chars;

   // The last character takes four bytes in UTF-8, so it also tests text outside the basic Unicode
   // plane.
   const wxString unicode = wxString::FromUTF8("\xe2\x82\xac\xc3\xa9\xf0\x9f\x94\x91");
   EXPECT_EQ(strutil_decrypt(strutil_encrypt(unicode)), unicode);
   // Still the two boxes of the first encryption: once accepted, the password is remembered.
   EXPECT_EQ(m_ui.Calls().size(), 2u);
}

TEST_F(PasswordTest, WrongGlobalPasswordAsksAgain)
{
   UseStrongForm();
   ChooseGlobalPassword("secret");
   const wxString stored = strutil_encrypt("mail password");
   // Kept to show that neither a wrong answer nor a retry rewrites the stored check.
   const wxString check = CryptData();

   Restart();
   // The answers are used in this order: the first password box, the question whether to try
   // again, the second password box.
   m_ui.AnswerText("wrong");
   m_ui.AnswerYes();
   m_ui.AnswerText("secret");
   EXPECT_EQ(strutil_decrypt(stored), "mail password");

   ASSERT_EQ(Count("yesno"), 1u);
   for ( const UICall& c : m_ui.Calls() )
   {
      if ( c.kind != "yesno" )
         continue;
      EXPECT_EQ(c.text, "The password is wrong.\nDo you want to try again?");
      EXPECT_EQ(c.title, "Please choose");
   }
   EXPECT_EQ(Count("password"), 2u);
   EXPECT_EQ(CryptData(), check);

   // No gives up: nothing is decrypted and the password stays unknown
   Restart();
   m_ui.ClearCalls();
   m_ui.AnswerText("wrong");
   m_ui.AnswerNo();
   LogCapture log;
   EXPECT_EQ(strutil_decrypt(stored), "");
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Impossible to use encryption without password."));
   // The rejected "wrong" must not be kept as the password, or the next operation would use it
   // without asking.
   EXPECT_EQ(strutil_getpasswd(), "");
   EXPECT_EQ(CryptData(), check);

   // and the next strong operation asks again
   m_ui.AnswerText("secret");
   EXPECT_EQ(strutil_decrypt(stored), "mail password");
}

TEST_F(PasswordTest, FailedEncryptionKeepsTheOldValue)
{
   UseStrongForm();
   wxString stored = "previous";
   m_ui.AnswerCancel();
   LogCapture log;
   // This overload reports failure by its result and changes the string only on success, so a
   // caller can pass the stored value itself.
   EXPECT_FALSE(strutil_encrypt("new password", &stored));
   EXPECT_EQ(stored, "previous");
   EXPECT_TRUE(log.ContainsAt(wxLOG_Error, "Impossible to use encryption without password."));
   // The overload without an output string can report failure only as an empty text.
   EXPECT_EQ(strutil_encrypt("new password"), "");
   // A cancelled choice leaves no check behind, so the password counts as not chosen yet.
   EXPECT_EQ(CryptData(), "");
}

TEST_F(PasswordTest, CheckAndSetPassword)
{
   // There is no "CryptData" to compare with, so the call is reported as a misuse and fails.
   EXPECT_FALSE(strutil_checkpasswd("anything"));
   auto asserts = TakeAsserts();
   ASSERT_EQ(asserts.size(), 1u);
   EXPECT_EQ(asserts[0].msg, "shouldn't be called if no old password");

   // the check is strong even while the weak form is chosen
   ASSERT_TRUE(strutil_setpasswd("first"));
   EXPECT_TRUE(CryptData().StartsWith("-2:"));
   EXPECT_EQ(strutil_getpasswd(), "first");

   EXPECT_TRUE(strutil_checkpasswd("first"));
   // Both wrong passwords share their first four bytes with "first", which is all the old form's
   // key is made of. The current check has to tell them apart by the rest.
   EXPECT_FALSE(strutil_checkpasswd("firsT"));
   EXPECT_FALSE(strutil_checkpasswd("first and more"));
   // Failed checks leave the remembered password alone.
   EXPECT_EQ(strutil_getpasswd(), "first");

   // A new password replaces the stored check, so the old one stops matching at once.
   ASSERT_TRUE(strutil_setpasswd("second"));
   EXPECT_FALSE(strutil_checkpasswd("first"));
   EXPECT_TRUE(strutil_checkpasswd("second"));

   // a check in the weak form proves nothing
   m_root->writeEntry("CryptData", strutil_encrypt(VERIFY_TEXT));
   EXPECT_FALSE(strutil_checkpasswd("second"));
   EXPECT_TRUE(TakeAsserts().empty());
}

TEST_F(PasswordTest, MalformedAndChangedStrongForms)
{
   UseStrongForm();
   // The password is known from here on, so the failures below come from the strings and not from
   // an unanswered question.
   ChooseGlobalPassword("secret");
   const wxString good = strutil_encrypt("text");

   wxString changed = good;
   // Replaces one digit by another. Length and alphabet stay right, so the check of the form
   // passes and only the decryption itself can notice the change.
   changed[changed.length() - 40] = changed[changed.length() - 40] == '0' ? '1' : '0';

   const struct
   {
      wxString stored;
      const char *warning;
   } cases[] =
   {
      { "-zz", "Decrypt function called with illegal string." },
      { "-0123", "Decrypt function called with illegal string." },
      { "-" + wxString(31, 'a'), "Decrypt function called with illegal string." },
      { "-2:abcd", "Decrypt function called with illegal string." },
      { "-2:" + good.Mid(3, good.length() - 4), "Decrypt function called with illegal string." },
      { changed, "could not be decrypted" },
   };
   // The first five break the form: no hex digits, two bytes instead of a block, 31 digits instead
   // of 32, too few bytes after "-2:", and a good value without its last digit. The last case is
   // well formed and has to fail with the other warning.
   for ( const auto& c : cases )
   {
      SCOPED_TRACE(std::string(c.stored.utf8_str()));
      LogCapture log;
      EXPECT_EQ(strutil_decrypt(c.stored), "");
      EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, c.warning)) << log.All();
   }
}

TEST_F(PasswordTest, NoQuestionsFromAnotherThread)
{
   UseStrongForm();
   // Starts as true, so that the test passes only if the worker really returned false.
   bool ok = true;
   // The user interface belongs to the main thread, so here the function has to fail without
   // showing a box, even though a password is needed.
   std::thread worker([&] { ok = strutil_ensurepasswd(); });
   worker.join();
   EXPECT_FALSE(ok);
   EXPECT_TRUE(m_ui.Calls().empty());
}

// ----------------------------------------------------------------------------
// the first strong form
// ----------------------------------------------------------------------------

TEST_F(PasswordTest, OldStrongFormIsReadAndReplacedWhenSaved)
{
   // 13 characters fill one block, 14 two
   EXPECT_EQ(OldStrongForm("secret", "thirteen char").length(), 1u + 32);
   EXPECT_EQ(OldStrongForm("secret", "fourteen chars").length(), 1u + 64);

   UseStrongForm();
   // The configuration as the older program would have left it: strong form chosen and the check
   // in the first form.
   m_root->writeEntry("CryptData", OldStrongForm("secret", VERIFY_TEXT));
   m_ui.AnswerText("secret");
   m_ui.AnswerText("secret");   // the old check proves too little: asked once more

   const struct
   {
      const char *text;
   } cases[] = { { "thirteen char" }, { "fourteen chars" }, { "" }, { "a longer mail password, 32 chars" } };
   for ( const auto& c : cases )
   {
      // The 32 characters take three blocks. Even the empty text takes one, so its stored form
      // isn't empty and really goes through decryption.
      const wxString old = OldStrongForm("secret", c.text);
      EXPECT_EQ(strutil_decrypt(old), c.text) << c.text;

      // saved again, it takes the current form
      const wxString renewed = strutil_encrypt(strutil_decrypt(old));
      // An empty text is encrypted to an empty string, which has no prefix to check.
      if ( *c.text )
      {
         EXPECT_TRUE(renewed.StartsWith("-2:"));
         EXPECT_EQ(strutil_decrypt(renewed), c.text);
      }
   }
   // Both boxes belong to the first decryption. The remembered password serves all the later ones,
   // in either form.
   EXPECT_EQ(Count("password"), 2u);

   // the check itself was renewed once the password was verified against it
   EXPECT_TRUE(CryptData().StartsWith("-2:"));
   EXPECT_TRUE(strutil_checkpasswd("secret"));
}

TEST_F(PasswordTest, OldCheckRejectsAWrongPassword)
{
   UseStrongForm();
   const wxString old = OldStrongForm("secret", VERIFY_TEXT);
   m_root->writeEntry("CryptData", old);
   // "other" already differs in its first four bytes, so its key is another one and the old check
   // refuses it. The question to try again follows at once, without a second password box.
   m_ui.AnswerText("other");
   m_ui.AnswerNo();
   EXPECT_FALSE(strutil_ensurepasswd());
   EXPECT_EQ(Count("yesno"), 1u);
   EXPECT_EQ(CryptData(), old);
}

TEST_F(PasswordTest, WeakCheckIsReplaced)
{
   // Made before the strong form is chosen, since it would not be weak otherwise.
   m_root->writeEntry("CryptData", strutil_encrypt(VERIFY_TEXT));
   ASSERT_FALSE(CryptData().StartsWith("-"));
   UseStrongForm();

   // A weak check can't confirm or refuse an answer, so this one is taken as the new password,
   // with a warning, and a strong check replaces the weak one.
   m_ui.AnswerText("chosen");
   LogCapture log;
   EXPECT_TRUE(strutil_ensurepasswd());
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "was not protected"));
   EXPECT_TRUE(CryptData().StartsWith("-2:"));
   EXPECT_TRUE(strutil_checkpasswd("chosen"));
}

TEST_F(PasswordTest, OldCheckIsNoProofOfThePassword)
{
   UseStrongForm();
   // The key of the old form is made from "secr" alone, so "secrWRONG" gives the same key and the
   // old check accepts it as well.
   const wxString old = OldStrongForm("secret-real", VERIFY_TEXT);
   const wxString oldValue = OldStrongForm("secret-real", "mail password");
   m_root->writeEntry("CryptData", old);

   // the old check can't tell "secrWRONG" from "secret-real": asked once more,
   // an answer that differs is refused and nothing is renewed
   const struct
   {
      const char *first, *again;   // again null: the second box is cancelled
   } refused[] =
   {
      { "secrWRONG", "secret-real" },
      { "secret-real", "secrWRONG" },
      { "secrWRONG", nullptr },
   };
   // The first answer passes the old check in each case, so the refusal has to come from the
   // second box. Which of the two answers is the right one can't be told, so both orders are
   // refused alike.
   for ( const auto& c : refused )
   {
      SCOPED_TRACE(std::string(c.first) + " / " + (c.again ? c.again : "cancel"));
      Restart();
      m_ui.ClearCalls();
      m_ui.AnswerText(c.first);
      if ( c.again )
      {
         m_ui.AnswerText(c.again);
         m_ui.AnswerNo();
      }
      else
         m_ui.AnswerCancel();

      EXPECT_FALSE(strutil_ensurepasswd());
      EXPECT_EQ(strutil_getpasswd(), "");
      EXPECT_EQ(CryptData(), old);
      // Two password boxes each time. The question to try again appears only when the answers
      // differ; cancelling ends without it.
      EXPECT_EQ(Count("password"), 2u);
      EXPECT_EQ(Count("yesno"), c.again ? 1u : 0u);
      // Every scripted answer was used, so none is left over to answer a box of the next case.
      EXPECT_EQ(m_ui.PendingAnswers(), 0u);
   }

   // These are the calls of the last refused case; the box at index 2 is the second one, which was
   // cancelled.
   const UICall& confirm = m_ui.Calls()[2];
   EXPECT_EQ(confirm.kind, "password");
   EXPECT_EQ(confirm.title, "Global Password:");
   EXPECT_TRUE(confirm.text.EndsWith("Please enter the global password once more:"));

   // a typo the second time offers to start again, and the right password
   // entered twice is taken and renews the check
   Restart();
   m_ui.ClearCalls();
   // The answers go in pairs: the first two differ, Yes starts again, and the last two agree.
   m_ui.AnswerText("secrWRONG");
   m_ui.AnswerText("secret-real");
   m_ui.AnswerYes();
   m_ui.AnswerText("secret-real");
   m_ui.AnswerText("secret-real");
   // The value is still in the old form. It is read with the key made from the password just
   // confirmed.
   EXPECT_EQ(strutil_decrypt(oldValue), "mail password");
   EXPECT_EQ(strutil_getpasswd(), "secret-real");
   ASSERT_EQ(Count("yesno"), 1u);
   EXPECT_EQ(m_ui.Calls()[3].text, "The two passwords you entered differ.\nDo you want to try again?");
   EXPECT_TRUE(CryptData().StartsWith("-2:"));
   const wxString stored = strutil_encrypt("new value");

   // the renewed check knows the whole password
   EXPECT_TRUE(strutil_checkpasswd("secret-real"));
   EXPECT_FALSE(strutil_checkpasswd("secrWRONG"));

   Restart();
   m_ui.ClearCalls();
   // Refused in the first box now, with the text for a wrong password and not the one for two that
   // differ, as the renewed check depends on every character.
   m_ui.AnswerText("secrWRONG");
   m_ui.AnswerNo();
   EXPECT_FALSE(strutil_ensurepasswd());
   EXPECT_EQ(m_ui.Calls().back().text, "The password is wrong.\nDo you want to try again?");

   // the right password is asked for once now
   m_ui.ClearCalls();
   m_ui.AnswerText("secret-real");
   // One box serves both values below, the one in the current form and the one still in the old
   // form.
   EXPECT_EQ(strutil_decrypt(stored), "new value");
   EXPECT_EQ(strutil_decrypt(oldValue), "mail password");
   EXPECT_EQ(Count("password"), 1u);
}
