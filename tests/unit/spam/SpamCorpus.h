// Generated spam and ham for the statistical filter: each kind draws from a
// vocabulary of its own, both from common words and a little from each other's.
#ifndef ZMTEST_SPAM_SPAMCORPUS_H
#define ZMTEST_SPAM_SPAMCORPUS_H

#include <random>
#include <string>
#include <vector>

namespace zmtest
{

// Makes messages for training and judging from three word lists and one random generator. The
// generator and the message counter move on with each call, so a message depends on the seed and
// on the calls made before it: an added call changes the messages that follow.
class SpamCorpus
{
public:
   // The default seed gives the same sequence in each run. std::mt19937 is fully specified, and
   // the words are picked by remainder, not by a library distribution whose results may differ
   // between implementations.
   explicit SpamCorpus(unsigned seed = 7) : m_rng(seed) { }

   /// A whole message with CR LF line ends, about bodyWords words long.
   std::string Make(bool spam, size_t bodyWords = 120)
   {
      static const std::vector<std::string> spamWords =
      {
         "viagra", "casino", "winner", "prize", "cheap", "offer", "free", "money", "click",
         "unsubscribe", "pills", "loan", "credit", "bonus", "deal", "guaranteed", "cash",
         "discount", "limited", "lottery", "rolex", "replica", "mortgage", "earn", "income",
      };
      static const std::vector<std::string> hamWords =
      {
         "meeting", "project", "schedule", "report", "budget", "lunch", "family", "weekend",
         "review", "code", "release", "notes", "thanks", "agenda", "draft", "team", "minutes",
         "patch", "tomorrow", "holiday", "kernel", "build", "question", "slides", "garden",
      };
      static const std::vector<std::string> common =
      {
         "the", "and", "you", "for", "this", "with", "have", "will", "your", "from", "about",
         "there", "what", "when", "just", "more", "some", "time", "like", "make", "know",
         "people", "into", "year", "good", "could", "them", "other", "than", "then", "now",
      };
      const std::vector<std::string>& own = spam ? spamWords : hamWords;
      const std::vector<std::string>& other = spam ? hamWords : spamWords;

      std::string subject;
      // Words of the kind's own list take the even places and common ones the odd, as in "casino
      // the prize you".
      for ( int i = 0; i < 4; i++ )
         subject += (i ? " " : "") + Pick(i % 2 ? common : own);

      std::string body;
      for ( size_t i = 0; i < bodyWords; i++ )
      {
         // Out of 100 values 0 to 24 pick an own word, 25 to 29 one of the other kind and the
         // remaining 70 a common one.
         const unsigned r = m_rng() % 100;
         body += Pick(r < 25 ? own : r < 30 ? other : common);
         // Breaks the line after each twelfth word, first at i = 11.
         body += (i % 12 == 11) ? "\r\n" : " ";
      }

      // The number keeps the sender's address and the Message-ID distinct within one corpus.
      const unsigned n = m_count++;
      return "From: " + std::string(spam ? "Offers" : "Colleague") + " <" +
             (spam ? "promo" : "colleague") + std::to_string(n) + "@example.invalid>\r\n"
             "To: me@example.invalid\r\n"
             "Subject: " + subject + "\r\n"
             "Message-ID: <" + std::to_string(n) + ".corpus@example.invalid>\r\n"
             "\r\n" + body + "\r\n";
   }

private:
   // The list must not be empty, as its size is the divisor.
   const std::string& Pick(const std::vector<std::string>& words)
      { return words[m_rng() % words.size()]; }

   std::mt19937 m_rng;
   unsigned m_count = 0;
};

} // namespace zmtest

#endif // ZMTEST_SPAM_SPAMCORPUS_H
