// The proposals of detect/ measured on a labelled set made by scripts/make-labelled-set:
//   proposals_bench [--list] DIR
// prints the recall of each kind, the false proposals per minute, the share of loud speech
// proposed and the real-time factor of propose_ranges on one thread; --list also prints every
// missed event and every false proposal.
#include "detect/proposal_scanner.h"
#include "detect/proposals.h"
#include "media/wav_header.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace silences {
namespace {

namespace fs = std::filesystem;

struct Label {
  double start = 0;
  double end = 0;
  std::string kind; // speech, loud, noise, ring, pause
  double db = 0;
  std::string what;
};

struct Recording {
  fs::path wav;
  std::vector<float> samples;
  int rate = 0;
  std::vector<Label> labels;
};

std::vector<float> read_wav(const fs::path& path, int& rate) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  const auto layout = read_wav_header(bytes);
  if (!layout || layout->channels != 1 || layout->frame_bytes != 2) {
    throw std::runtime_error("not a mono 16-bit WAV: " + path.string());
  }
  rate = layout->sample_rate;
  std::vector<float> samples((bytes.size() - layout->header_bytes) / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    std::int16_t value = 0;
    std::memcpy(&value, bytes.data() + layout->header_bytes + 2 * i, 2);
    samples[i] = static_cast<float>(value) / 32768.0f;
  }
  return samples;
}

std::vector<Label> read_labels(const fs::path& path) {
  std::ifstream in(path);
  std::vector<Label> labels;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::istringstream fields(line);
    Label label;
    fields >> label.start >> label.end >> label.kind >> label.db;
    std::getline(fields >> std::ws, label.what);
    labels.push_back(label);
  }
  return labels;
}

bool overlaps(double a_start, double a_end, double b_start, double b_end) {
  return a_start < b_end && b_start < a_end;
}

bool proposed(const std::vector<Proposal>& proposals, const Label& label, ProposalKind kind) {
  return std::any_of(proposals.begin(), proposals.end(), [&](const Proposal& p) {
    return p.kind == kind && overlaps(p.start, p.end, label.start, label.end);
  });
}

const char* kind_name(ProposalKind kind) {
  switch (kind) {
  case ProposalKind::Noise:
    return "noise";
  case ProposalKind::Ring:
    return "ring";
  case ProposalKind::Pause:
    return "pause";
  }
  return "?";
}

struct Tally {
  int found = 0;
  int total = 0;
  void count(bool hit) { found += hit, ++total; }
  std::string text() const {
    char out[64];
    std::snprintf(out, sizeof out, "%.3f (%d/%d)", total ? double(found) / total : 1.0, found,
                  total);
    return out;
  }
};

bool same(const std::vector<Proposal>& a, const std::vector<Proposal>& b) {
  return std::equal(
      a.begin(), a.end(), b.begin(), b.end(), [](const Proposal& x, const Proposal& y) {
        return x.start == y.start && x.end == y.end && x.kind == y.kind && x.score == y.score;
      });
}

int run(const fs::path& dir, bool list) {
  std::vector<Recording> recordings;
  std::vector<fs::path> wavs;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".wav") {
      wavs.push_back(entry.path());
    }
  }
  std::sort(wavs.begin(), wavs.end());
  for (const fs::path& wav : wavs) {
    Recording r;
    r.wav = wav;
    r.samples = read_wav(wav, r.rate);
    fs::path labels = wav;
    labels.replace_extension(".labels.tsv");
    r.labels = read_labels(labels);
    recordings.push_back(std::move(r));
  }
  if (recordings.empty()) {
    std::fprintf(stderr, "no recordings in %s (scripts/make-labelled-set)\n", dir.c_str());
    return 1;
  }

  Tally loud_noise, quiet_noise, over_speech, rings, pauses, loud_speech;
  int false_proposals = 0;
  double seconds = 0;
  double best_time = 1e300;
  bool pieces_agree = true;
  for (int pass = 0; pass < 3; ++pass) {
    double time = 0;
    for (const Recording& r : recordings) {
      const auto start = std::chrono::steady_clock::now();
      const std::vector<Proposal> p = propose_ranges(r.samples, r.rate);
      time += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (pass > 0) {
        continue;
      }
      seconds += static_cast<double>(r.samples.size()) / r.rate;

      // The scanner fed in pieces of about a second gives the same.
      ProposalScanner scanner(r.rate);
      const std::span<const float> all(r.samples);
      for (std::size_t at = 0; at < all.size(); at += 22'000) {
        scanner.feed(all.subspan(at, std::min<std::size_t>(22'000, all.size() - at)));
      }
      pieces_agree = pieces_agree && same(scanner.finish(), p);

      for (const Label& label : r.labels) {
        bool hit = false;
        if (label.kind == "noise") {
          hit = proposed(p, label, ProposalKind::Noise);
          (label.db >= 10 ? loud_noise : quiet_noise).count(hit);
          if (label.what.find("over speech") != std::string::npos) {
            over_speech.count(hit);
          }
        } else if (label.kind == "ring") {
          hit = proposed(p, label, ProposalKind::Ring);
          rings.count(hit);
        } else if (label.kind == "pause") {
          hit = std::any_of(p.begin(), p.end(), [&](const Proposal& q) {
            return q.kind == ProposalKind::Pause && std::abs(q.start - label.start) <= 0.3 &&
                   std::abs(q.end - label.end) <= 0.3;
          });
          pauses.count(hit);
        } else if (label.kind == "loud") {
          hit = proposed(p, label, ProposalKind::Noise) || proposed(p, label, ProposalKind::Ring);
          loud_speech.count(hit);
          hit = !hit;
        } else {
          continue;
        }
        if (list && !hit) {
          std::printf("  %s: missed %s %.2f-%.2f %.1f dB %s\n", r.wav.filename().c_str(),
                      label.kind.c_str(), label.start, label.end, label.db, label.what.c_str());
        }
      }
      for (const Proposal& q : p) {
        const bool labelled = std::any_of(r.labels.begin(), r.labels.end(), [&](const Label& l) {
          const bool fits = q.kind == ProposalKind::Pause ? l.kind == "pause"
                                                          : l.kind == "noise" || l.kind == "ring";
          return fits && overlaps(q.start, q.end, l.start, l.end);
        });
        if (!labelled) {
          ++false_proposals;
          if (list) {
            std::printf("  %s: false %s %.2f-%.2f score %.2f\n", r.wav.filename().c_str(),
                        kind_name(q.kind), q.start, q.end, q.score);
          }
        }
      }
    }
    best_time = std::min(best_time, time);
  }

  std::printf("set %s: %zu recordings, %.1f min\n", dir.c_str(), recordings.size(), seconds / 60);
  std::printf("noise recall >= 10 dB     %s\n", loud_noise.text().c_str());
  std::printf("  of which over speech    %s\n", over_speech.text().c_str());
  std::printf("noise recall 3-10 dB      %s\n", quiet_noise.text().c_str());
  std::printf("ring recall               %s\n", rings.text().c_str());
  std::printf("pause recall (300 ms)     %s\n", pauses.text().c_str());
  std::printf("false proposals / min     %.2f (%d)\n", false_proposals / (seconds / 60),
              false_proposals);
  std::printf("loud speech proposed      %.3f (%d/%d)\n",
              loud_speech.total ? double(loud_speech.found) / loud_speech.total : 0.0,
              loud_speech.found, loud_speech.total);
  std::printf("real time, one thread     %.0fx (best of 3)\n", seconds / best_time);
  std::printf("scanner in pieces         %s\n", pieces_agree ? "same as whole" : "DIFFERS");
  return pieces_agree ? 0 : 1;
}

} // namespace
} // namespace silences

int main(int argc, char** argv) {
  bool list = false;
  std::vector<std::string> dirs;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--list") == 0) {
      list = true;
    } else {
      dirs.emplace_back(argv[i]);
    }
  }
  if (dirs.size() != 1) {
    std::fprintf(stderr, "usage: proposals_bench [--list] DIR\n");
    return 2;
  }
  try {
    return silences::run(dirs.front(), list);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
