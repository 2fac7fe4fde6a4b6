#pragma once
// A benchmark main that leaves out the slow cases unless asked for them.

namespace bench {

/// Runs the registered benchmarks. Without a --benchmark_filter on the
/// command line, those whose name holds "Large" are left out, so that a quick
/// run (CI's smoke run) stays quick; --benchmark_filter=. runs them all.
int RunWithLargeCasesOnRequest(int argc, char** argv);

}  // namespace bench
