// Just enough of an application to hold the global profile, for the fuzz
// targets that need one: the benchmarks' headless application, except that a
// fatal error is not a crash the fuzzer should report.
#ifndef ZMFUZZ_FUZZAPP_H
#define ZMFUZZ_FUZZAPP_H

#include "../../bench/BenchApp.h"

class FuzzApp : public BenchApp
{
public:
   bool StartTimer(int) override { return true; }
   bool StopTimer(int) override { return true; }
   void OnFatalError(const wxString&) override { }
};

#endif // ZMFUZZ_FUZZAPP_H
