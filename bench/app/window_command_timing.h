#pragma once

#include "app/gui.h"
#include "bench/media/wall_time.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <vector>

namespace silences::bench {

// Times `command` on `app` and the repaint it causes, after `prepare`; `reset` (untimed) puts
// the window back. The counter handler_ms is the command's own share. The state's iterations
// use manual time.
inline void time_window_command(benchmark::State& state, App& app,
                                const std::function<void(App&)>& prepare,
                                const std::function<void(App&)>& command,
                                const std::function<void(App&)>& reset) {
  std::vector<double> handler;
  for (auto _ : state) {
    prepare(app);
    QCoreApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    command(app);
    handler.push_back(seconds_since(start));
    QCoreApplication::processEvents(); // the repaint: the window's pending update requests
    state.SetIterationTime(seconds_since(start));
    reset(app);
  }
  state.counters["handler_ms"] = median(handler) * 1e3;
}

} // namespace silences::bench
