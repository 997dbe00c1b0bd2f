// The classifier behind the statistical filter and its store.
#include "zdspam.h"

#include "ZFile.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

#include <strings.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{

// Turns a message into a sorted set of 64-bit token hashes, then either scores it against the
// stored spam and innocent counts or adds it to them. Attaching takes a lock, reads the file and
// binds the store to the context; processing works on the store in memory and marks it dirty, and
// a flush or the shutdown writes it back. Contexts attached to the same store share its counts,
// while each keeps its own copy of the totals from its last operation. A context must be attached
// before it can process, and must not process after its store was shut down.
const char STORE_MAGIC[8] = { 'Z', 'D', 'S', 'P', 'A', 'M', '1', '\n' };
// Must equal the number of pointers in TotalsField(); it is also part of the file layout, so
// changing it makes existing files fail the size check.
const size_t TOTALS_COUNT = 8;
// Eight bytes of hash and two counts of four bytes, as the flush writes them.
const size_t RECORD_SIZE = 16;

// how many tokens decide, and how far from neutral a token must be to count
const size_t TELLING_TOKENS = 15;
// A token at 0.45 is ignored, one at 0.35 or 0.75 counts.
const double MIN_DEVIATION = 0.1;
// the combined probability from which a message is spam
const double SPAM_THRESHOLD = 0.9;

// the headers whose words are tokens of their own kind
const char *const TOKEN_HEADERS[] =
{
   "subject", "from", "to", "reply-to", "return-path", "content-type", "x-mailer",
};

// In how many learned messages of each kind the token occurred: a message brings each token once,
// however often the word is repeated in it.
struct Counts
{
   // The zeros matter: learning a new token creates its entry through the map's operator[] and
   // then increments it. The width matches the four bytes in the file.
   std::uint32_t spam = 0, innocent = 0;
};

// ----------------------------------------------------------------------------
// tokens
// ----------------------------------------------------------------------------

const std::uint64_t FNV_OFFSET = 14695981039346656037ull;
const std::uint64_t FNV_PRIME = 1099511628211ull;

// Bytes from 0x80 up belong to words, so a UTF-8 word stays in one piece without being decoded.
inline bool IsTokenChar(unsigned char c)
{
   return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
          c == '-' || c == '\'' || c == '$' || c == '!' || c >= 0x80;
}

// ASCII only and independent of the locale, so the same message gives the same hashes everywhere.
inline unsigned char Lower(unsigned char c)
{
   return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// One FNV-1a step, wrapping modulo 2^64. The store file keeps only the hashes, so any change to
// the hashing or to the word rules cuts existing files off from the words they were trained on.
inline std::uint64_t Mix(std::uint64_t h, unsigned char c)
{
   return (h ^ c) * FNV_PRIME;
}

// the words of text[begin, end), hashed after the prefix; with pairs, every two
// adjacent words also make one token
void Words(const char *text, size_t begin, size_t end, std::uint64_t prefix, bool pairs,
           std::vector<std::uint64_t> *tokens)
{
   std::uint64_t previous = 0;
   // A separate flag, because any 64-bit value, zero included, can be a word's hash.
   bool havePrevious = false;
   size_t i = begin;
   while ( i < end )
   {
      while ( i < end && !IsTokenChar((unsigned char)text[i]) )
         i++;
      const size_t start = i;
      std::uint64_t h = prefix;
      while ( i < end && IsTokenChar((unsigned char)text[i]) )
         h = Mix(h, Lower((unsigned char)text[i++]));
      const size_t len = i - start;
      // single characters and long runs (encoded data) tell nothing
      if ( len < 2 || len > 40 )
      {
         // A single character is skipped without breaking the chain, so "buy a car" still pairs
         // "buy" with "car"; an overlong run does break it.
         if ( len > 40 )
            havePrevious = false;
         continue;
      }
      tokens->push_back(h);
      if ( pairs )
      {
         // Multiplying only the first hash makes the order count: "free money" and "money free"
         // are different tokens.
         if ( havePrevious )
            tokens->push_back((previous * FNV_PRIME) ^ (h + 0x9e3779b97f4a7c15ull));
         previous = h;
         havePrevious = true;
      }
   }
}

// Folds case like the words do, so "Subject:" and "SUBJECT:" give the same prefix.
std::uint64_t HashText(const char *text, size_t len, std::uint64_t h = FNV_OFFSET)
{
   for ( size_t i = 0; i < len; i++ )
      h = Mix(h, Lower((unsigned char)text[i]));
   return h;
}

// ----------------------------------------------------------------------------
// the file
// ----------------------------------------------------------------------------

void Put64(std::string& out, std::uint64_t v)
{
   // Lowest byte first whatever the machine's byte order: 0x0102 is written as 02 01 and six zero
   // bytes.
   for ( int i = 0; i < 8; i++ )
      out += char((v >> (8 * i)) & 0xff);
}

void Put32(std::string& out, std::uint32_t v)
{
   for ( int i = 0; i < 4; i++ )
      out += char((v >> (8 * i)) & 0xff);
}

std::uint64_t Get64(const unsigned char *p)
{
   // Starts at the highest byte, which is stored last; the caller must make sure eight bytes are
   // there.
   std::uint64_t v = 0;
   for ( int i = 7; i >= 0; i-- )
      v = (v << 8) | p[i];
   return v;
}

std::uint32_t Get32(const unsigned char *p)
{
   std::uint32_t v = 0;
   for ( int i = 3; i >= 0; i-- )
      v = (v << 8) | p[i];
   return v;
}

// The order of this list is the order in the file, for reading and writing alike. Reordering it
// would assign old files' totals to the wrong fields; n must be below TOTALS_COUNT.
long *TotalsField(_ds_spam_totals& t, size_t n)
{
   long *fields[TOTALS_COUNT] =
   {
      &t.spam_learned, &t.innocent_learned, &t.spam_misclassified,
      &t.innocent_misclassified, &t.spam_corpusfed, &t.innocent_corpusfed,
      &t.spam_classified, &t.innocent_classified,
   };
   return fields[n];
}

} // anonymous namespace

struct ZDspamStore
{
   std::string path;
   // Holds the lock for as long as it is open. The struct has no destructor to close it, so
   // whoever deletes a store closes this first.
   int lockFd = -1;
   // Set by whatever changes counts or totals, cleared only by a successful write.
   bool dirty = false;
   _ds_spam_totals totals;
   std::unordered_map<std::uint64_t, Counts> tokens;
};

namespace
{

bool ReadStore(ZDspamStore *store)
{
   std::string data;
   if ( !ZReadWholeFile(store->path, &data) )
   {
      // No file yet is the normal first run: the store stays empty and the attach succeeds.
      if ( errno == ENOENT )
         return true;
      wxLogError(_("Statistical filter: can't read \"%s\" (%s)."), store->path,
                 strerror(errno));
      return false;
   }

   // 8 bytes of magic, 64 of totals and 8 of token count make 80; a file with 3 tokens is
   // therefore exactly 80 + 48 = 128 bytes long.
   const size_t head = sizeof(STORE_MAGIC) + 8 * TOTALS_COUNT + 8;
   const unsigned char *p = reinterpret_cast<const unsigned char *>(data.data());
   const std::uint64_t count = data.size() >= head ? Get64(p + head - 8) : 0;
   // The order of the tests matters: the size is checked before the magic is read and before the
   // subtraction, and the division bounds the count so that the multiplication after it can't
   // overflow.
   if ( data.size() < head || memcmp(p, STORE_MAGIC, sizeof(STORE_MAGIC)) != 0 ||
        count > (data.size() - head) / RECORD_SIZE ||
        data.size() != head + count * RECORD_SIZE )
   {
      wxLogError(_("Statistical filter: \"%s\" is damaged and was not used."),
                 store->path);
      return false;
   }

   p += sizeof(STORE_MAGIC);
   for ( size_t n = 0; n < TOTALS_COUNT; n++, p += 8 )
      *TotalsField(store->totals, n) = long(std::int64_t(Get64(p)));
   p += 8;
   store->tokens.reserve(count);
   for ( std::uint64_t n = 0; n < count; n++, p += RECORD_SIZE )
   {
      Counts& c = store->tokens[Get64(p)];
      c.spam = Get32(p + 8);
      c.innocent = Get32(p + 12);
   }
   return true;
}

// the probability that a message with this token is spam, pulled towards the
// middle for tokens seen rarely; negative for a token never seen
double TokenProbability(const Counts& c, const _ds_spam_totals& t)
{
   const double n = double(c.spam) + c.innocent;
   if ( n == 0 )
      return -1;
   // At least 1, so that nothing is divided by zero before a message of that kind was learned.
   const double spamMessages = std::max(1L, t.spam_learned);
   const double innocentMessages = std::max(1L, t.innocent_learned);
   const double ps = std::min(1.0, c.spam / spamMessages);
   const double pi = std::min(1.0, c.innocent / innocentMessages);
   // Rates instead of raw counts, so unequal training doesn't tilt the result. With 10 spam and
   // 100 innocent messages learned and a token in 5 of each, the rates are 0.5 and 0.05 and p is
   // about 0.91. One count is above zero here, so the sum is too.
   const double p = ps / (ps + pi);
   // Works like one extra neutral sighting: a token seen once, in spam, gets (0.5 + 1) / 2 = 0.75
   // and not 1.
   const double f = (0.5 + n * p) / (1 + n);
   // Keeps both logarithms in Classify() finite and stops a single token from deciding with
   // certainty.
   return std::min(0.99, std::max(0.01, f));
}

// the combined probability of spam of the tokens
double Classify(const ZDspamStore& store, const std::vector<std::uint64_t>& tokens)
{
   std::vector<double> telling;
   telling.reserve(tokens.size());
   for ( std::uint64_t token : tokens )
   {
      // find() and not operator[], so that checking a message adds no entries to the store.
      const auto it = store.tokens.find(token);
      if ( it == store.tokens.end() )
         continue;
      const double f = TokenProbability(it->second, store.totals);
      if ( f >= 0 && std::fabs(f - 0.5) >= MIN_DEVIATION )
         telling.push_back(f);
   }

   const size_t used = std::min(TELLING_TOKENS, telling.size());
   // Nothing telling, as with an empty store, gives the neutral value, which is below the spam
   // threshold.
   if ( !used )
      return 0.5;
   std::partial_sort(telling.begin(), telling.begin() + used, telling.end(),
                     [](double a, double b) { return std::fabs(a - 0.5) > std::fabs(b - 0.5); });

   // Sums of logarithms instead of products of small numbers, which could underflow. Tokens at 0.9
   // and 0.8 give 0.72 against 0.02, so the result is 0.72 / 0.74, about 0.97.
   double logSpam = 0, logInnocent = 0;
   for ( size_t n = 0; n < used; n++ )
   {
      logSpam += std::log(telling[n]);
      logInnocent += std::log(1 - telling[n]);
   }
   return 1 / (1 + std::exp(logInnocent - logSpam));
}

void Learn(ZDspamStore *store, const std::vector<std::uint64_t>& tokens, bool spam,
           int source)
{
   for ( std::uint64_t token : tokens )
   {
      Counts& c = store->tokens[token];
      std::uint32_t& n = spam ? c.spam : c.innocent;
      // Stays at the maximum instead of wrapping to zero.
      if ( n < UINT32_MAX )
         n++;
   }

   _ds_spam_totals& t = store->totals;
   (spam ? t.spam_learned : t.innocent_learned)++;
   if ( source == DSS_CORPUS )
   {
      (spam ? t.spam_corpusfed : t.innocent_corpusfed)++;
   }
   else
   {
      // the message was classified the other way before
      (spam ? t.spam_misclassified : t.innocent_misclassified)++;
      // The correction moves the message out of the other kind's classified total, which isn't
      // taken below zero.
      long& other = spam ? t.innocent_classified : t.spam_classified;
      if ( other > 0 )
         other--;
   }
   store->dirty = true;
}

} // anonymous namespace

// ----------------------------------------------------------------------------
// the calls
// ----------------------------------------------------------------------------

std::string dspam_store_path(const std::string& home, const std::string& username)
{
   return home + "/" + username + ".zdspam";
}

void dspam_tokenize(const char *message, std::vector<std::uint64_t> *tokens)
{
   tokens->clear();
   if ( !message )
      return;

   const size_t len = strlen(message);
   size_t i = 0;
   // the header, up to the first empty line
   std::uint64_t prefix = 0;
   bool inTokenHeader = false;
   while ( i < len )
   {
      size_t eol = i;
      while ( eol < len && message[eol] != '\n' )
         eol++;
      size_t end = eol;
      // Without this a CRLF blank line would not be seen as the end of the header.
      if ( end > i && message[end - 1] == '\r' )
         end--;
      if ( end == i )
      {
         i = eol + 1;
         break;
      }

      size_t from = i;
      // A folded line starts with a blank and keeps the state and prefix of the header it
      // continues.
      if ( message[i] != ' ' && message[i] != '\t' )
      {
         const char *colon = static_cast<const char *>(memchr(message + i, ':', end - i));
         // Reset for each new header line, so one without a colon or with an unlisted name
         // contributes nothing.
         inTokenHeader = false;
         if ( colon )
         {
            const size_t nameLen = colon - (message + i);
            for ( const char *h : TOKEN_HEADERS )
            {
               if ( strlen(h) == nameLen && strncasecmp(h, message + i, nameLen) == 0 )
               {
                  inTokenHeader = true;
                  // The colon is hashed along with the name, and the words continue from there:
                  // "free" in a subject and "free" in the body are separate tokens.
                  prefix = HashText(message + i, nameLen + 1);
                  break;
               }
            }
            from = colon - message + 1;
         }
      }
      if ( inTokenHeader )
         Words(message, from, end, prefix, false, tokens);
      i = eol + 1;
   }

   // After a last line without a line feed i is len + 1, so this must be a comparison and not a
   // test for equality.
   if ( i < len )
      Words(message, i, len, FNV_OFFSET, true, tokens);

   // unique() drops only neighbours, hence the sort; without both, a repeated word would count
   // several times for one message.
   std::sort(tokens->begin(), tokens->end());
   tokens->erase(std::unique(tokens->begin(), tokens->end()), tokens->end());
}

DSPAM_CTX *dspam_create(const char *username, const char *group, const char *home,
                        int operating_mode, unsigned flags)
{
   (void)group;
   if ( !username || !*username || !home || !*home ||
        (operating_mode != DSM_PROCESS && operating_mode != DSM_CLASSIFY) )
      return nullptr;

   DSPAM_CTX *ctx = new DSPAM_CTX;
   ctx->username = username;
   ctx->home = home;
   ctx->operating_mode = operating_mode;
   ctx->flags = flags;
   return ctx;
}

int dspam_addattribute(DSPAM_CTX *ctx, const char *key, const char *value)
{
   (void)key;
   (void)value;
   return ctx ? 0 : -1;
}

int dspam_attach(DSPAM_CTX *ctx, ZDspamStore *dbh)
{
   if ( !ctx )
      return -1;

   if ( !dbh )
   {
      std::unique_ptr<ZDspamStore> store(new ZDspamStore);
      store->path = dspam_store_path(ctx->home, ctx->username);

      // one process at a time: another one's changes would be overwritten
      const std::string lockPath = store->path + ".lock";
      // The descriptor is not inherited by programs started later, which would otherwise keep the
      // lock alive after the store was closed.
      store->lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                           0600);
      // Doesn't wait for the lock: a store in use elsewhere makes the attach fail at once.
      if ( store->lockFd == -1 || flock(store->lockFd, LOCK_EX | LOCK_NB) != 0 )
      {
         wxLogError(_("Statistical filter: can't lock \"%s\" (%s)."), lockPath,
                    strerror(errno));
         if ( store->lockFd != -1 )
            close(store->lockFd);
         return -1;
      }
      // Read only once the lock is held, so another process holding it can't be halfway through
      // changing the data.
      if ( !ReadStore(store.get()) )
      {
         close(store->lockFd);
         return -1;
      }
      dbh = store.release();
   }

   // The context only borrows the store; a store passed in is neither locked nor read again.
   ctx->storage = dbh;
   ctx->totals = dbh->totals;
   return 0;
}

int dspam_process(DSPAM_CTX *ctx, const char *message)
{
   if ( !ctx || !ctx->storage || !message )
      return -1;

   ZDspamStore *store = ctx->storage;
   std::vector<std::uint64_t> tokens;
   dspam_tokenize(message, &tokens);

   const bool learn = ctx->operating_mode == DSM_PROCESS &&
                      (ctx->classification == DSR_ISSPAM ||
                       ctx->classification == DSR_ISINNOCENT);
   if ( learn )
   {
      // Checked before Learn(), so a bad source leaves the store as it was.
      if ( ctx->source != DSS_CORPUS && ctx->source != DSS_ERROR )
         return -1;
      const bool spam = ctx->classification == DSR_ISSPAM;
      Learn(store, tokens, spam, ctx->source);
      ctx->result = ctx->classification;
      ctx->probability = spam ? 1 : 0;
   }
   else
   {
      const double p = Classify(*store, tokens);
      ctx->probability = float(p);
      ctx->result = p >= SPAM_THRESHOLD ? DSR_ISSPAM : DSR_ISINNOCENT;
      // In classify mode even the totals stay untouched and the store doesn't become dirty.
      if ( ctx->operating_mode == DSM_PROCESS )
      {
         (ctx->result == DSR_ISSPAM ? store->totals.spam_classified
                                    : store->totals.innocent_classified)++;
         store->dirty = true;
      }
   }

   ctx->totals = store->totals;
   return 0;
}

int dspam_destroy(DSPAM_CTX *ctx)
{
   delete ctx;
   return 0;
}

bool dspam_flush_storage(ZDspamStore *dbh)
{
   if ( !dbh || !dbh->dirty )
      return true;

   // The length is given because the magic has no terminating zero.
   std::string data(STORE_MAGIC, sizeof(STORE_MAGIC));
   data.reserve(data.size() + 8 * TOTALS_COUNT + 8 + dbh->tokens.size() * RECORD_SIZE);
   for ( size_t n = 0; n < TOTALS_COUNT; n++ )
      Put64(data, std::uint64_t(std::int64_t(*TotalsField(dbh->totals, n))));
   Put64(data, dbh->tokens.size());
   for ( const auto& kv : dbh->tokens )
   {
      Put64(data, kv.first);
      Put32(data, kv.second.spam);
      Put32(data, kv.second.innocent);
   }

   if ( ZWriteFileAtomically(dbh->path, data) != ZAtomicWrite_Ok )
   {
      wxLogError(_("Statistical filter: can't write \"%s\" (%s)."), dbh->path,
                 strerror(errno));
      return false;
   }
   // Reached only after a successful write; after a failure the store stays dirty and the next
   // flush tries again.
   dbh->dirty = false;
   return true;
}

void dspam_shutdown_storage(ZDspamStore *dbh)
{
   if ( !dbh )
      return;
   // Written while the lock is still held; closing the descriptor afterwards lets the next process
   // in.
   dspam_flush_storage(dbh);
   if ( dbh->lockFd != -1 )
      close(dbh->lockFd);
   delete dbh;
}

size_t dspam_token_count(const ZDspamStore *dbh)
{
   return dbh ? dbh->tokens.size() : 0;
}

void dspam_count_sums(const ZDspamStore *dbh, unsigned long long *spam,
                      unsigned long long *innocent)
{
   *spam = *innocent = 0;
   if ( !dbh )
      return;
   for ( const auto& kv : dbh->tokens )
   {
      *spam += kv.second.spam;
      *innocent += kv.second.innocent;
   }
}
