// The statistical filter's classifier on generated 20 KB messages: what a
// check and a training step cost next to the tokenizer alone on the same texts
// in the same run, and how a training step grows from a store of 1 000 tokens
// to one of 100 000. Prints ratios; asserts nothing.
//
//   spam_bench [--messages N]
#include "../src/modules/spam/zdspam.h"
#include "../tests/unit/spam/SpamCorpus.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace
{

typedef std::chrono::steady_clock Clock;

double Seconds(Clock::time_point start)
{
   return std::chrono::duration<double>(Clock::now() - start).count();
}

// a message of made-up words, to fill a store with tokens of its own
std::string RandomWords(std::mt19937& rng, size_t words)
{
   std::string text = "Subject: filler\r\n\r\n";
   for ( size_t i = 0; i < words; i++ )
   {
      text += "w" + std::to_string(rng() % 100000000u);
      text += i % 12 == 11 ? "\r\n" : " ";
   }
   return text;
}

// a store in its own directory, filled with at least that many tokens
struct Store
{
   Store(const char *tag, size_t tokens)
   {
      char tmpl[] = "/tmp/zm-spam-bench-XXXXXX";
      const char *made = mkdtemp(tmpl);
      dir = made ? made : "";
      dir += std::string("/") + tag;
      std::string cmd = "mkdir -p '" + dir + "'";
      if ( system(cmd.c_str()) != 0 )
         dir.clear();
      ctx = dspam_create("zelmarin", nullptr, dir.c_str(), DSM_PROCESS, 0);
      if ( !ctx || dspam_attach(ctx, nullptr) != 0 )
      {
         fprintf(stderr, "can't make the store in %s\n", dir.c_str());
         exit(1);
      }
      std::mt19937 rng(tokens);
      bool spam = false;
      while ( dspam_token_count(ctx->storage) < tokens )
      {
         // words and their pairs: about twice the words in tokens
         const size_t left = tokens - dspam_token_count(ctx->storage);
         Learn(RandomWords(rng, std::min<size_t>(2000, left / 2 + 1)), spam = !spam);
      }
   }

   ~Store()
   {
      ZDspamStore *store = ctx->storage;
      dspam_destroy(ctx);
      dspam_shutdown_storage(store);
      const std::string cmd = "rm -rf '" + dir.substr(0, dir.rfind('/')) + "'";
      if ( system(cmd.c_str()) != 0 )
         fprintf(stderr, "can't remove %s\n", dir.c_str());
   }

   void Learn(const std::string& text, bool spam)
   {
      ctx->classification = spam ? DSR_ISSPAM : DSR_ISINNOCENT;
      ctx->source = DSS_CORPUS;
      dspam_process(ctx, text.c_str());
   }

   int Check(const std::string& text)
   {
      ctx->classification = DSR_NONE;
      ctx->source = DSS_NONE;
      dspam_process(ctx, text.c_str());
      return ctx->result;
   }

   std::string dir;
   DSPAM_CTX *ctx = nullptr;
};

} // anonymous namespace

int main(int argc, char **argv)
{
   size_t count = 10000;
   for ( int i = 1; i + 1 < argc; i++ )
   {
      if ( strcmp(argv[i], "--messages") == 0 )
         count = strtoul(argv[++i], nullptr, 10);
   }

   // about 20 KB each: some 3 500 words
   zmtest::SpamCorpus corpus(11);
   std::vector<std::string> texts;
   texts.reserve(count);
   size_t bytes = 0;
   for ( size_t n = 0; n < count; n++ )
   {
      texts.push_back(corpus.Make(n % 2 == 0, 3500));
      bytes += texts.back().size();
   }

   // the yardstick: the tokenizer alone
   std::vector<std::uint64_t> tokens;
   size_t tokenTotal = 0;
   Clock::time_point start = Clock::now();
   for ( const std::string& t : texts )
   {
      dspam_tokenize(t.c_str(), &tokens);
      tokenTotal += tokens.size();
   }
   const double tokenize = Seconds(start);

   // checks against a trained store
   Store trained("trained", 0);
   for ( size_t n = 0; n < 200 && n < texts.size(); n++ )
      trained.Learn(texts[n], n % 2 == 0);
   size_t spam = 0;
   start = Clock::now();
   for ( const std::string& t : texts )
      spam += trained.Check(t) == DSR_ISSPAM;
   const double check = Seconds(start);

   // training steps into a small store and a big one, on the same texts
   const size_t steps = std::min<size_t>(count, 2000);
   Store small("small", 1000), big("big", 100000);
   const size_t smallTokens = dspam_token_count(small.ctx->storage);
   const size_t bigTokens = dspam_token_count(big.ctx->storage);
   start = Clock::now();
   for ( size_t n = 0; n < steps; n++ )
      small.Learn(texts[n], n % 2 == 0);
   const double trainSmall = Seconds(start);
   start = Clock::now();
   for ( size_t n = 0; n < steps; n++ )
      big.Learn(texts[n], n % 2 == 0);
   const double trainBig = Seconds(start);
   start = Clock::now();
   for ( size_t n = 0; n < steps; n++ )
      dspam_tokenize(texts[n].c_str(), &tokens);
   const double tokenizeSteps = Seconds(start);

   printf("messages %zu\n", count);
   printf("average_bytes %.0f\n", count ? double(bytes) / count : 0.0);
   printf("tokens_per_message %.0f\n", count ? double(tokenTotal) / count : 0.0);
   printf("tokenizer_ms_per_message %.4f\n", count ? tokenize * 1e3 / count : 0.0);
   printf("check_ms_per_message %.4f\n", count ? check * 1e3 / count : 0.0);
   printf("checked_as_spam %zu\n", spam);
   printf("check_to_tokenizer %.2f\n", tokenize > 0 ? check / tokenize : 0.0);
   printf("train_to_tokenizer %.2f\n", tokenizeSteps > 0 ? trainSmall / tokenizeSteps : 0.0);
   printf("small_store_tokens %zu\n", smallTokens);
   printf("big_store_tokens %zu\n", bigTokens);
   printf("train_big_to_small_store %.2f\n", trainSmall > 0 ? trainBig / trainSmall : 0.0);
   return 0;
}
