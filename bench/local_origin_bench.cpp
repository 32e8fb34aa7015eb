// Cost of answering one request on the local origin from the real table;
// every request decompresses the start page anew.
#include <benchmark/benchmark.h>

#include "generated/embedded_file_table.h"
#include "shell/core/assets/local_origin.h"

namespace {

void serve(benchmark::State& state, const char* request) {
    const shell::EmbeddedFileTable table = generated::embedded_file_table();
    for (auto _ : state) {
        shell::AssetResponse response =
            shell::serve_local_origin(table, request, "velinor://localhost");
        benchmark::DoNotOptimize(response);
    }
}

BENCHMARK_CAPTURE(serve, start_page, "velinor://localhost/");
BENCHMARK_CAPTURE(serve, last_candidate, "velinor://localhost/documents/create?q=1#f");

}  // namespace
