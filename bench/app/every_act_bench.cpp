// "Générer tous les actes" for three one-hour acts, against the three single generations in a
// row that it replaces, side by side in one run. Both go through run_generation_job; the
// every-act run queues its jobs on the per-act queue (at most half the cores at once), as the
// window does. Each act has 100 ranges. The recording is generated once, in the temporary
// folder, and the three acts are hard links to it.
//
//   every_act_bench [--benchmark_repetitions=N]
#include "app/jobs/act_job_queue.h"
#include "app/jobs/generation_job.h"
#include "bench/support/long_recording.h"
#include "ranges/ranges_file.h"
#include "ranges/time_text.h"

#include <benchmark/benchmark.h>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace silences;

const std::vector<std::string> kActs{"acte1", "acte2", "acte3"};

// A work folder with the three acts and their ranges files.
fs::path work_dir() {
  const fs::path dir = fs::temp_directory_path() / "every_act_bench";
  fs::create_directories(dir);
  const fs::path first = dir / "acte1.mp3";
  bench::make_long_recording(first, 3600.0, {"white", 0.05}, bench::Tone::A440);
  std::vector<std::pair<std::string, std::string>> ranges;
  for (int i = 0; i < 100; ++i) {
    ranges.emplace_back(format_time(i * 36.0 + 5.0), format_time(i * 36.0 + 6.0));
  }
  for (const std::string& act : kActs) {
    if (!fs::exists(dir / (act + ".mp3"))) {
      fs::create_hard_link(first, dir / (act + ".mp3"));
    }
    write_ranges_file(ranges_file_path(dir, act), ranges);
  }
  return dir;
}

void expect_written(bool written) {
  if (!written) {
    throw std::runtime_error("a generation failed");
  }
}

const LogSink kQuiet = [](const LogLine&) {};

void BM_ThreeSingleGenerationsInARow(benchmark::State& state) {
  const fs::path dir = work_dir();
  for (auto _ : state) {
    for (const std::string& act : kActs) {
      expect_written(run_generation_job(dir, act, kQuiet) == GenerationOutcome::Written);
    }
  }
}

void BM_GenerateEveryAct(benchmark::State& state) {
  const fs::path dir = work_dir();
  for (auto _ : state) {
    const auto queue = ActJobQueue::create();
    std::mutex mutex;
    std::condition_variable ended;
    std::size_t done = 0;
    bool all_written = true;
    for (const std::string& act : kActs) {
      queue->start(act, [&, act] {
        const bool written = run_generation_job(dir, act, kQuiet, {}, GenerationScope::EveryAct) ==
                             GenerationOutcome::Written;
        // Notified under the lock: the waiting loop may end, and its locals go, right after.
        const std::lock_guard lock(mutex);
        ++done;
        all_written = all_written && written;
        ended.notify_one();
      });
    }
    std::unique_lock lock(mutex);
    ended.wait(lock, [&] { return done == kActs.size(); });
    expect_written(all_written);
  }
  state.counters["places"] = static_cast<double>(ActJobQueue::half_the_cores());
}

BENCHMARK(BM_ThreeSingleGenerationsInARow)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_GenerateEveryAct)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
