/*
 * Runs the registered benchmarks, leaving out those with Large in their name unless the command
 * line carries a filter of its own.
 */
#include "LargeCases.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

int bench::RunWithLargeCasesOnRequest(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    const bool filtered = std::any_of(args.begin(), args.end(), [](const char* arg) {
        return std::string_view(arg).starts_with("--benchmark_filter");
    });
    // The leading minus excludes matches; args points into this string, so it must outlive the
    // parsing.
    std::string skipLarge = "--benchmark_filter=-Large";
    if (!filtered)
        args.push_back(skipLarge.data());
    int count = static_cast<int>(args.size());
    // Removes the flags it knows and lowers count, so leftovers are errors.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
