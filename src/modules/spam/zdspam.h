// A small statistical classifier of our own with the calls of libdspam the
// statistical filter makes: a context per operation over one store per process.
// Tokens are the words of a message and the pairs of adjacent body words; a
// verdict combines the most telling of them (Graham's way, with Robinson's
// smoothing of rare tokens). Checking only classifies: the token counts change
// when a message is learned from a corpus or corrected.
#ifndef MODULES_SPAM_ZDSPAM_H
#define MODULES_SPAM_ZDSPAM_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// operating modes
#define DSM_PROCESS   0
#define DSM_CLASSIFY  2

// flags (accepted; noise reduction and the white list are what we always do)
#define DSF_NOISE     0x08
#define DSF_WHITELIST 0x10

// algorithms and tokenizers (accepted; the combination is always the same)
#define DSA_GRAHAM    0x01
#define DSA_BURTON    0x02
#define DSP_GRAHAM    0x20
#define DSZ_CHAIN     2

// results and classifications
#define DSR_NONE       0
#define DSR_ISSPAM     1
#define DSR_ISINNOCENT 2

// where a classification comes from
#define DSS_ERROR  0
#define DSS_CORPUS 1
#define DSS_NONE   0xff

struct _ds_spam_totals
{
   long spam_learned = 0;
   long innocent_learned = 0;
   long spam_misclassified = 0;
   long innocent_misclassified = 0;
   long spam_corpusfed = 0;
   long innocent_corpusfed = 0;
   long spam_classified = 0;
   long innocent_classified = 0;
};

/// The token counts and totals of one user, kept in one file under the home
/// directory; opened by the first context attached without one.
struct ZDspamStore;

struct DSPAM_CTX
{
   int operating_mode = DSM_PROCESS;
   unsigned flags = 0;
   int algorithms = 0;
   int tokenizer = 0;

   /// set before processing to learn: DSR_ISSPAM or DSR_ISINNOCENT
   int classification = DSR_NONE;
   /// and where it comes from: DSS_CORPUS or DSS_ERROR
   int source = DSS_NONE;

   /// what processing found
   int result = DSR_NONE;
   float probability = 0;

   /// the store's totals, as they are after the last operation
   _ds_spam_totals totals;

   std::string username, home;
   ZDspamStore *storage = nullptr;
};

/// A context, or null without a user name or home directory.
DSPAM_CTX *dspam_create(const char *username, const char *group, const char *home,
                        int operating_mode, unsigned flags);
/// Accepted and ignored.
int dspam_addattribute(DSPAM_CTX *ctx, const char *key, const char *value);
/// Binds the context to the store: the one given, or one opened from the file
/// (a missing file is an empty store). 0 on success; -1 after an error was
/// logged (damaged file, store locked by another process).
int dspam_attach(DSPAM_CTX *ctx, ZDspamStore *dbh);
/// Classifies the message (and learns it when a classification is set, in
/// process mode). 0 on success.
int dspam_process(DSPAM_CTX *ctx, const char *message);
/// Frees the context; its store stays open.
int dspam_destroy(DSPAM_CTX *ctx);

/// Writes the store when it changed; false after an error was logged.
bool dspam_flush_storage(ZDspamStore *dbh);
/// Writes, unlocks and frees the store.
void dspam_shutdown_storage(ZDspamStore *dbh);

/// The file of the user's store under the home directory.
std::string dspam_store_path(const std::string& home, const std::string& username);

/// The tokens of a message as the classifier sees them: one hash each,
/// sorted, every token once.
void dspam_tokenize(const char *message, std::vector<std::uint64_t> *tokens);

/// For tests and the benchmark: the number of tokens and their summed counts.
size_t dspam_token_count(const ZDspamStore *dbh);
void dspam_count_sums(const ZDspamStore *dbh, unsigned long long *spam,
                      unsigned long long *innocent);

#endif // MODULES_SPAM_ZDSPAM_H
