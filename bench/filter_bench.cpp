// The filter language: how compiling grows with the number of joined rules
// (500 rules against 50: a ratio near 10 is linear), and what evaluating 20
// rules over 10 000 in-memory messages costs next to the same tests written
// directly in C++ in the same run. Prints the best of a few runs; asserts
// nothing.
//
//   filter_bench [--messages N] [--repeat R]
#include "../src/modules/Filters/FilterRuleImpl.h"

#include "Message.h"
#include "ZUI.h"
#include "strutil.h"

#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

typedef std::chrono::steady_clock Clock;

double Seconds(Clock::time_point start)
{
   return std::chrono::duration<double>(Clock::now() - start).count();
}

// rule n copies what mentions word n in its subject or comes from user n
wxString Rule(int n)
{
   return wxString::Format("if(containsi(subject(), \"word%d end\") | "
                           "contains(from(), \"user%d@example.org\")){copy(\"Folder%d\");}\n",
                           n, n, n);
}

wxString Program(int rules)
{
   wxString program;
   for ( int n = 0; n < rules; n++ )
      program += Rule(n);
   return program;
}

double BestCompile(const wxString& program, int repeat)
{
   double best = 1e9;
   for ( int r = 0; r < repeat; r++ )
   {
      const Clock::time_point start = Clock::now();
      FilterRuleImpl *rule = new FilterRuleImpl(program, nullptr, nullptr);
      const double t = Seconds(start);
      if ( !rule->IsOk() )
      {
         fprintf(stderr, "the generated program does not compile\n");
         exit(1);
      }
      rule->DecRef();
      best = std::min(best, t);
   }
   return best;
}

// A message that keeps its subject and sender in memory, so that what is
// measured is the language, not the parsing of headers.
class MemoryMessage : public Message
{
public:
   MemoryMessage(const wxString& subject, const wxString& from, UIdType uid)
      : m_subject(subject), m_from(from), m_uid(uid) { }

   wxArrayString GetHeaderLines(const char **headers, wxArrayInt *) const override
   {
      wxArrayString values;
      for ( const char **h = headers; h && *h; h++ )
         values.Add(wxString());
      return values;
   }
   wxString GetHeader() const override { return wxString(); }
   size_t GetAddresses(MessageAddressType, wxArrayString& a) const override
      { return a.size(); }
   AddressList *GetAddressList(MessageAddressType) const override { return nullptr; }
   wxString Subject() const override { return m_subject; }
   wxString From() const override { return m_from; }
   wxString Date() const override { return wxString(); }
   wxString GetId() const override { return wxString(); }
   wxString GetReferences() const override { return wxString(); }
   wxString GetInReplyTo() const override { return wxString(); }
   wxString GetNewsgroups() const override { return wxString(); }
   int GetStatus() const override { return 0; }
   unsigned long GetSize() const override { return 1000; }
   time_t GetDate() const override { return 0; }
   MailFolder *GetFolder() const override { return nullptr; }
   UIdType GetUId() const override { return m_uid; }
   Profile *GetProfile() const override { return nullptr; }
   const MimePart *GetTopMimePart() const override { return nullptr; }
   int CountParts() const override { return 0; }
   const MimePart *GetMimePart(int) const override { return nullptr; }
   wxString FetchText() const override { return wxString(); }
   bool WriteToString(wxString& str, bool) const override { str.clear(); return true; }

private:
   wxString m_subject, m_from;
   UIdType m_uid;
};

// what the rules do, written out, with their texts made once as the
// compiled program has them
struct DirectRule
{
   wxString word, sender, folder;
};

wxString Direct(const Message *msg, const std::vector<DirectRule>& rules)
{
   wxString destination;
   for ( const DirectRule& r : rules )
   {
      wxString subject = msg->Subject();
      strutil_toLower(subject);
      if ( subject.find(r.word) != wxString::npos ||
           msg->From().find(r.sender) != wxString::npos )
         destination = r.folder;
   }
   return destination;
}

} // anonymous namespace

int main(int argc, char **argv)
{
   int count = 10000, repeat = 3;
   for ( int i = 1; i + 1 < argc; i += 2 )
   {
      if ( !strcmp(argv[i], "--messages") )
         count = atoi(argv[i + 1]);
      else if ( !strcmp(argv[i], "--repeat") )
         repeat = std::max(1, atoi(argv[i + 1]));
   }

   wxInitializer init;
   wxLogNull quiet;

   const double t50 = BestCompile(Program(50), repeat * 5);
   const double t500 = BestCompile(Program(500), repeat);
   printf("compile  50 rules: %8.3f ms\n", t50 * 1e3);
   printf("compile 500 rules: %8.3f ms  (ratio %.1f, linear is 10)\n",
          t500 * 1e3, t500 / t50);

   const int rules = 20;
   std::vector<Message *> msgs;
   msgs.reserve(count);
   for ( int n = 0; n < count; n++ )
   {
      // a few of them match one rule or two
      msgs.push_back(new MemoryMessage(
         wxString::Format("Message %d about Word%d end", n, n % 97),
         wxString::Format("User %d <user%d@example.org>", n, n % 89), n + 1));
   }

   FilterRuleImpl *rule = new FilterRuleImpl(Program(rules), nullptr, nullptr);
   std::vector<DirectRule> direct;
   for ( int n = 0; n < rules; n++ )
      direct.push_back({ wxString::Format("word%d end", n),
                         wxString::Format("user%d@example.org", n),
                         wxString::Format("Folder%d", n) });
   double best = 1e9, bestDirect = 1e9;
   size_t mismatches = 0, copies = 0;
   for ( int r = 0; r < repeat; r++ )
   {
      std::vector<wxString> viaRules(count), viaDirect(count);

      Clock::time_point start = Clock::now();
      for ( int n = 0; n < count; n++ )
      {
         rule->Evaluate(msgs[n], nullptr, n + 1);
         viaRules[n] = rule->GetDestination();
      }
      best = std::min(best, Seconds(start));

      start = Clock::now();
      for ( int n = 0; n < count; n++ )
         viaDirect[n] = Direct(msgs[n], direct);
      bestDirect = std::min(bestDirect, Seconds(start));

      mismatches = copies = 0;
      for ( int n = 0; n < count; n++ )
      {
         mismatches += viaRules[n] != viaDirect[n];
         copies += !viaRules[n].empty();
      }
   }
   rule->DecRef();

   printf("%d rules over %d messages: %8.3f ms, in C++ %8.3f ms  (ratio %.2f)\n",
          rules, count, best * 1e3, bestDirect * 1e3, best / bestDirect);
   printf("messages copied: %zu, results that differ: %zu\n", copies, mismatches);

   for ( Message *msg : msgs )
      msg->DecRef();
   return mismatches ? 1 : 0;
}
