// Address lists: parsing, written forms, comparisons, own addresses and the
// user's From address.
#include "Address.h"

#include "MemoryProfile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{

// The literals here hold UTF-8 bytes such as \xc3\xb6, so they are converted explicitly instead of
// through wxString's implicit conversion, which depends on the locale.
wxString U8(const char *s) { return wxString::FromUTF8(s); }

// Holds the reference that AddressList::Create returns and gives it back with DecRef when the
// object goes out of scope, also when an ASSERT leaves the test early. Addresses taken from it are
// used while it is alive.
class List
{
public:
   // With the default empty host, a bare local part stays without a host; the tests that want it
   // completed pass a host.
   explicit List(const wxString& text, const wxString& host = wxString(),
                 wxFontEncoding enc = wxFONTENCODING_SYSTEM)
      : m_list(AddressList::Create(text, host, enc)) { }
   ~List() { m_list->DecRef(); }

   AddressList *operator->() const { return m_list; }
   const AddressList& operator*() const { return *m_list; }

   // Counts entries of the chain, not mailboxes: the start and the end of a group are entries too,
   // so "g: a@b, c@d;" gives 4 and the empty group "g: ;" gives 2.
   size_t Count() const
   {
      size_t n = 0;
      for ( const Address *a = m_list->GetFirst(); a; a = m_list->GetNext(a) )
         n++;
      return n;
   }

   // The index is zero-based and a null comes back past the end. For At(1) the loop tests n as 1,
   // leaves it at 0 and advances once; the next test sees 0 and stops at the second entry.
   const Address *At(size_t n) const
   {
      const Address *a = m_list->GetFirst();
      while ( a && n-- )
         a = m_list->GetNext(a);
      return a;
   }

private:
   AddressList *m_list;
};

// a global profile with the given string options, installed for the test's time
class OptionsFixture
{
public:
   // The equivalence table outlives a single comparison, so it is dropped once the new profile is
   // installed; otherwise a table read from an earlier profile could decide this test's results.
   OptionsFixture() : m_profile(new zmtest::MemoryProfile("/Profiles"))
   {
      m_app.SetProfile(m_profile);
      ResetAddressEquivalences();
   }
   // Undoes the setup: the table built from this profile is dropped, then the app is detached from
   // the profile, and the reference made by new is released last.
   ~OptionsFixture()
   {
      ResetAddressEquivalences();
      m_app.SetProfile(nullptr);
      m_profile->DecRef();
   }

   zmtest::MemoryProfile *Profile() const { return m_profile; }
   void Set(const char *key, const wxString& value) { m_profile->writeEntry(key, value); }
   void Set(const char *key, long value) { m_profile->writeEntry(key, value); }

private:
   // Members are destroyed after the destructor's body has run, so the app still exists when its
   // profile is taken away there.
   zmtest::TestApp m_app;
   zmtest::MemoryProfile *m_profile;
};

} // anonymous namespace

TEST(AddressList, EmptyText)
{
   List list("");
   EXPECT_EQ(nullptr, list->GetFirst());
   EXPECT_EQ("", list->GetAddresses());

   // Separators and blanks alone make no entries, so this list ends up like the one from an empty
   // text.
   List blanks(" , ,  ");
   EXPECT_EQ(0u, blanks.Count());
   EXPECT_EQ("", blanks->GetAddresses());
}

TEST(AddressList, WrittenForms)
{
   // The count includes group marks: "a@b, g: c@d;, e@f" is a@b, the group's start, c@d, its end
   // and e@f, which makes 5.
   struct { const char *in; size_t count; const char *out; } cases[] =
   {
      { "a@b, c@d",                           2, "a@b, c@d" },
      // empty entries before, between and after are dropped
      { " , a@b , , c@d , ",                  2, "a@b, c@d" },
      { ",,a@b,,,",                           1, "a@b" },
      // a bare local part without default host has no host at all
      { "user",                               1, "user" },
      { "John Doe <j@x.org>",                 1, "John Doe <j@x.org>" },
      { "j@x.org (John Doe)",                 1, "John Doe <j@x.org>" },
      // names with special characters are quoted, quotes inside escaped
      { "\"Doe, John\" <j@x.org>",            1, "\"Doe, John\" <j@x.org>" },
      { "\"a\\\"b\" <x@y>",                   1, "\"a\\\"b\" <x@y>" },
      { "Jo.hn <u@h>",                        1, "\"Jo.hn\" <u@h>" },
      { "\"sp ace\"@h",                       1, "\"sp ace\"@h" },
      // a comma inside a quoted name is no entry separator
      { "\"a , , b\" <x@y>, ,",               1, "\"a , , b\" <x@y>" },
      // groups
      { "g: a@b, c@d;",                       4, "g: a@b, c@d;" },
      { "g: ;",                               2, "g: ;" },
      { "Undisclosed recipients:;",           2, "Undisclosed recipients: ;" },
      { "a@b, g: c@d;, e@f",                  5, "a@b, g: c@d;, e@f" },
      // a route
      { "<@r1,@r2:u@h>",                      1, " <@r1,@r2:u@h>" },
      // non-ASCII names travel encoded and come back decoded
      { "J\xc3\xb6rg M\xc3\xbcller <j@x.org>", 1, "J\xc3\xb6rg M\xc3\xbcller <j@x.org>" },
      { "\"M\xc3\xbcller, J\xc3\xb6rg\" <j@x>", 1, "\"M\xc3\xbcller, J\xc3\xb6rg\" <j@x>" },
      // what c-client can't parse falls back to the text as given
      { "a@b junk junk",                      2, "a@b junk junk" },
      { "John <x@y",                          2, "John <x@y" },
      { "@host",                              1, "@host" },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.in);
      List list(U8(c.in));
      EXPECT_EQ(c.count, list.Count());
      EXPECT_EQ(U8(c.out), list->GetAddresses());
   }
}

TEST(Address, Fields)
{
   // The second column is the default host handed to the parser. Without one, "user" reports the
   // domain "@", yet its e-mail and full forms leave that out. A non-ASCII character in the
   // default host becomes one underscore, though it takes two bytes in UTF-8. A route shows up in
   // the e-mail form but not in mailbox or domain.
   struct
   {
      const char *in, *host;
      const char *name, *mailbox, *domain, *email, *full;
   } cases[] =
   {
      { "John Doe <j@x.org>",   "",      "John Doe", "j",      "x.org",  "j@x.org",    "John Doe <j@x.org>" },
      { "user",                 "",      "",         "user",   "@",      "user",       "user" },
      { "user",                 "ex.org", "",        "user",   "ex.org", "user@ex.org", "user@ex.org" },
      { "user",                 "ex\xc3\xa4.org", "", "user",  "ex_.org", "user@ex_.org", "user@ex_.org" },
      { "\"sp ace\"@h",         "",      "",         "sp ace", "h",      "\"sp ace\"@h", "\"sp ace\"@h" },
      { "<@r1,@r2:u@h>",        "",      "",         "u",      "h",      "@r1,@r2:u@h", " <@r1,@r2:u@h>" },
      { "\"Doe, John\" <j@x>",  "",      "Doe, John", "j",     "x",      "j@x",        "\"Doe, John\" <j@x>" },
      { "J\xc3\xb6rg <j@x>",    "",      "J\xc3\xb6rg", "j",   "x",      "j@x",        "J\xc3\xb6rg <j@x>" },
      // a non-ASCII local part comes back as it was given
      { "j\xc3\xb6rg@x.org",    "",      "",         "j\xc3\xb6rg", "x.org", "j\xc3\xb6rg@x.org", "j\xc3\xb6rg@x.org" },
      // a group's start: the name is the mailbox, there is no host
      { "g: ;",                 "",      "",         "g",      "",       "",           "g: " },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.in);
      List list(U8(c.in), U8(c.host));
      const Address *a = list->GetFirst();
      // The lines below dereference the pointer, so a null has to end the test here.
      ASSERT_TRUE(a);
      EXPECT_TRUE(a->IsValid());
      EXPECT_EQ(U8(c.name), a->GetName());
      EXPECT_EQ(U8(c.mailbox), a->GetMailbox());
      EXPECT_EQ(U8(c.domain), a->GetDomain());
      EXPECT_EQ(U8(c.email), a->GetEMail());
      EXPECT_EQ(U8(c.full), a->GetAddress());
   }

   // the first-only form of an address in the middle of a list
   List list("a@b, Someone <s@x>, c@d");
   EXPECT_EQ("Someone <s@x>", list.At(1)->GetAddress());
   // Index 1 is the middle of three entries and index 2 the last, which covers both answers.
   EXPECT_TRUE(list->HasNext(list.At(1)));
   EXPECT_FALSE(list->HasNext(list.At(2)));
}

TEST(Address, Comparisons)
{
   struct { const char *a, *b; bool same; } cases[] =
   {
      { "Joe <joe@x.org>",  "JOE@X.ORG",          true },
      { "joe@x.org",        "Other Name <joe@x.org>", true },
      { "joe@x.org",        "joe@y.org",          false },
      { "joe@x.org",        "jim@x.org",          false },
      { "joe",              "joe",                true },
      { "joe",              "joe@x.org",          false },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(wxString(c.a) + " / " + c.b);
      List a(c.a), b(c.b);
      // Four routes to the same question must agree: the method, the operator on two addresses,
      // the operator on a text, and the comparison of whole lists, which hold one entry each here.
      EXPECT_EQ(c.same, a->GetFirst()->IsSameAs(*b->GetFirst()));
      EXPECT_EQ(c.same, *a->GetFirst() == *b->GetFirst());
      EXPECT_EQ(c.same, *a->GetFirst() == wxString(c.b));
      EXPECT_EQ(c.same, a->IsSameAs(*b));
   }

   // a text of two addresses never equals one address, even its first
   List one("a@b");
   EXPECT_FALSE(*one->GetFirst() == wxString("a@b, c@d"));
   // An empty text has no address to compare with, so the answer is false and not an error.
   EXPECT_FALSE(*one->GetFirst() == wxString(""));

   // lists: same addresses in the same order
   EXPECT_TRUE(List("a@b, c@d")->IsSameAs(*List("A <A@B>, c@D")));
   // The temporary lists live until the end of the full expression, so both still exist while they
   // are compared.
   EXPECT_FALSE(List("a@b, c@d")->IsSameAs(*List("c@d, a@b")));
   // Matching as far as the shorter list goes is not enough; the lengths must agree as well.
   EXPECT_FALSE(List("a@b, c@d")->IsSameAs(*List("a@b")));
   EXPECT_TRUE(List("")->IsSameAs(*List("")));
}

TEST(Address, NullAndInvalidAreAssertions)
{
   // Drops asserts recorded earlier, so that the single one expected below can come just from
   // GetNext.
   zmtest::ClearAsserts();
   List list("a@b");
   EXPECT_EQ(nullptr, list->GetNext(nullptr));

   const auto asserts = zmtest::TakeAsserts();
   // Checked with ASSERT because the next line indexes the first element.
   ASSERT_EQ(1u, asserts.size());
   EXPECT_EQ("NULL address in AddressList::GetNext", asserts[0].msg);
}

TEST(Address, CreateFromAdrOfNothing)
{
   // A null chain still gives a list object, an empty one, and its reference has to be released
   // like that of any other.
   AddressList *list = AddressList::CreateFromAdr(nullptr);
   EXPECT_EQ(nullptr, list->GetFirst());
   EXPECT_EQ("", list->GetAddresses());
   list->DecRef();
}

TEST(Address, IsInList)
{
   struct { const char *patterns, *addresses; bool found; const char *matched; } cases[] =
   {
      { "me@example.org",          "Me <me@example.org>",        true,  "Me <me@example.org>" },
      // domains ignore case, local parts don't
      { "me@Example.ORG",          "x@y, Me <me@EXAMPLE.org>",   true,  "Me <me@EXAMPLE.org>" },
      { "Me@example.org",          "me@example.org",             false, "" },
      // a pattern without "@" is a domain
      { "example.org",             "anyone@example.org",         true,  "anyone@example.org" },
      { "example.org",             "anyone@sub.example.org",     false, "" },
      { "*.example.org",           "anyone@sub.example.org",     true,  "anyone@sub.example.org" },
      { "?e@example.org",          "me@example.org",             true,  "me@example.org" },
      // the address part of a pattern with a name
      { "My Self <me@example.org>", "me@example.org",            true,  "me@example.org" },
      { "<me@example.org",          "me@example.org",            true,  "me@example.org" },
      // the first address that matches any pattern
      { "b.org:a.org",             "x@a.org, y@b.org",           true,  "x@a.org" },
      { "",                        "x@a.org",                    false, "" },
      { "a.org",                   "",                           false, "" },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(wxString(c.patterns) + " / " + c.addresses);
      // Declared afresh for each row, so a row without a match can expect it to be empty.
      wxString matched;
      // The '\0' turns off wxSplit's escape character, which leaves backslashes in the patterns as
      // ordinary text.
      EXPECT_EQ(c.found, Address::IsInList(wxSplit(c.patterns, ':', '\0'), c.addresses, &matched));
      EXPECT_EQ(wxString(c.matched), matched);
   }
}

TEST(Address, ContainsOwnAddress)
{
   OptionsFixture options;

   // With no options set there is no own address, so nothing can match.
   EXPECT_FALSE(ContainsOwnAddress("me@example.org", options.Profile()));

   options.Set("ReturnAddress", "me@Example.ORG");
   wxString matched;
   // a@b is passed over and the second entry matches despite the different case of its domain. The
   // matched text is the whole written address, with its name, not the bare one.
   EXPECT_TRUE(ContainsOwnAddress("a@b, Me <me@example.org>", options.Profile(), &matched));
   EXPECT_EQ("Me <me@example.org>", matched);

   // the replacement list wins over the return address
   options.Set("ReplaceFromAdr", "alias@*.example.net:other.org");
   // The return address is still set, but it no longer counts once the replacement list exists.
   // That list uses the pattern syntax of IsInList, so it can name a wildcard domain and a plain
   // one side by side.
   EXPECT_FALSE(ContainsOwnAddress("me@example.org", options.Profile()));
   EXPECT_TRUE(ContainsOwnAddress("alias@mail.example.net", options.Profile()));
   EXPECT_TRUE(ContainsOwnAddress("x@Other.Org", options.Profile()));
}

TEST(Address, CompareHonoursEquivalences)
{
   OptionsFixture options;
   // Colons separate the items and each valid item is one pair joined by a single "=". An item
   // with no "=" or with two is reported and skipped, without spoiling the pair before it. The
   // option must be in place before the first Compare, which reads it.
   options.Set("EquivAddresses", "a@x.org=b@y.org:bad-item:c@z.org=d@z.org=e@z.org");

   // Has to exist before the first Compare, because the warnings checked below are logged when the
   // option is read.
   zmtest::LogCapture log;
   EXPECT_TRUE(Address::Compare("a@x.org", "b@y.org"));
   EXPECT_TRUE(Address::Compare("Bee <b@y.org>", "A <a@x.org>"));
   // the table's keys are the bare addresses as written
   EXPECT_FALSE(Address::Compare("b@y.org", "A@X.ORG"));
   // True without the table: the two addresses differ in case alone, which a direct comparison
   // ignores, while the lookup of equivalents above does not.
   EXPECT_TRUE(Address::Compare("a@x.org", "Other <A@x.org>"));
   EXPECT_FALSE(Address::Compare("a@x.org", "c@z.org"));
   // These two stand in the rejected triple, so no part of it was taken over.
   EXPECT_FALSE(Address::Compare("c@z.org", "d@z.org"));
   // A text with more than one address compares as different, even when its first address is the
   // same.
   EXPECT_FALSE(Address::Compare("a@x.org, q@r", "a@x.org"));
   EXPECT_FALSE(Address::Compare("", "a@x.org"));

   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning, "Invalid address equivalence option \"bad-item\""))
      << log.All();
   EXPECT_TRUE(log.ContainsAt(wxLOG_Warning,
                              "Invalid address equivalence option \"c@z.org=d@z.org=e@z.org\""));

   // the table is read once per run
   options.Set("EquivAddresses", "");
   EXPECT_TRUE(Address::Compare("a@x.org", "b@y.org"));
   // After this the next Compare reads the option again, finds it empty, and the pair is no longer
   // equivalent.
   ResetAddressEquivalences();
   EXPECT_FALSE(Address::Compare("a@x.org", "b@y.org"));
}

TEST(Address, BuildFullForm)
{
   // An empty name gives the bare address, and an empty address gives the name without brackets.
   // Within quotes, a quote or a backslash gets a backslash before it: the comma in Back\slash, me
   // forces the quotes, and its one backslash is then written as two.
   struct { const char *name, *email, *full; } cases[] =
   {
      { "",                "me@x",   "me@x" },
      { "Me Myself",       "me@x",   "Me Myself <me@x>" },
      { "Doe, John",       "me@x",   "\"Doe, John\" <me@x>" },
      { "a; b",            "me@x",   "\"a; b\" <me@x>" },
      { "Say \"Hi\"",      "me@x",   "\"Say \\\"Hi\\\"\" <me@x>" },
      // anything that would change how the line parses is quoted too
      { "A <b@c>",         "me@x",   "\"A <b@c>\" <me@x>" },
      { "Back\\slash, me", "me@x",   "\"Back\\\\slash, me\" <me@x>" },
      { "Name",            "",       "Name" },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(wxString(c.full), Address::BuildFullForm(c.name, c.email));
   }
}

TEST(Address, SenderAddress)
{
   struct
   {
      const char *returnAddress, *hostName;
      long addHost;
      const char *personal, *from;
   } cases[] =
   {
      { "me@example.org", "",                 1, "",          "me@example.org" },
      { "me",             "host.example.org", 1, "Me Myself", "Me Myself <me@host.example.org>" },
      // without a host to add the address stays as it is, never "me@"
      { "me",             "host.example.org", 0, "",          "me" },
      { "me",             "",                 1, "",          "me" },
      { "me@x",           "h",                1, "Doe, John", "\"Doe, John\" <me@x>" },
      { "",               "h",                1, "Name",      "Name" },
   };

   for ( const auto& c : cases )
   {
      SCOPED_TRACE(c.returnAddress);
      // A new profile for each row keeps the options of one row from leaking into the next.
      OptionsFixture options;
      options.Set("ReturnAddress", c.returnAddress);
      options.Set("HostName", c.hostName);
      options.Set("AddDefaultHostName", c.addHost);
      options.Set("PersonalName", c.personal);
      EXPECT_EQ(wxString(c.from), Address::GetSenderAddress(options.Profile()));
   }
}

TEST(AddressList, BadInputNeitherCrashesNorHangs)
{
   // comments nested far deeper than c-client's parser can recurse
   {
      wxString text = "a@b ";
      text += wxString('(', 100000);
      text += wxString(')', 100000);
      List list(text);
      ASSERT_TRUE(list->GetFirst());
      EXPECT_EQ("a@b", list->GetFirst()->GetEMail());
   }

   // an unterminated one
   {
      // What such text parses to is left open; the test asks that parsing returns and yields no
      // more than two entries.
      List list("a@b (" + wxString('(', 100000));
      EXPECT_LE(list.Count(), 2u);
   }

   // a 100 000-character phrase
   {
      wxString text;
      for ( int n = 0; n < 50000; n++ )
         text += "a ";
      text += "<x@y>";
      List list(text);
      // All 50000 words form one display name, so they must not be split into entries of their
      // own.
      ASSERT_EQ(1u, list.Count());
      EXPECT_EQ("x@y", list->GetFirst()->GetEMail());
   }

   // NUL bytes: parsed up to the first one
   {
      // The length is given because the literal holds a NUL that would otherwise end it. Of its 10
      // characters the parser sees "a@b, c", hence two entries, the second a bare "c".
      List list(wxString("a@b, c\0d@e", 10));
      ASSERT_EQ(2u, list.Count());
      EXPECT_EQ("c", list.At(1)->GetMailbox());
   }

   // far more addresses than fit in one parse: cut after a whole entry
   {
      wxString text;
      // This makes a text of nearly 4.7 million characters.
      for ( int n = 0; n < 200000; n++ )
         text << "user" << n << "@example.org, ";
      List list(text);
      const size_t count = list.Count();
      // The bounds are loose on purpose: they show that the list was cut but not emptied, without
      // tying the test to an exact limit.
      EXPECT_GT(count, 1000u);
      EXPECT_LT(count, 200000u);
      const Address *last = list.At(count - 1);
      EXPECT_TRUE(last->GetEMail().StartsWith("user"));
      // Together with the check of the start, this catches a cut inside an entry, which would
      // leave a shortened domain at the end.
      EXPECT_TRUE(last->GetEMail().EndsWith("@example.org"));
   }

   // and a realistic long one is kept whole
   {
      wxString text;
      for ( int n = 0; n < 1000; n++ )
         text << "\"Person " << n << "\" <person" << n << "@example.org>, ";
      // The text ends in ", ", and that trailing separator must not add an entry to the 1000.
      EXPECT_EQ(1000u, List(text).Count());
   }
}
