#include "detect/proposal_bytes.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace silences {
namespace {

constexpr std::size_t kHeaderSize = 2 * sizeof(std::uint32_t);
constexpr std::size_t kRecordSize = 3 * sizeof(double) + sizeof(std::uint8_t);

template <typename T> void put(std::string& bytes, T value) {
  char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  bytes.append(raw, sizeof(T));
}

template <typename T> T take(std::string_view& bytes) {
  T value;
  std::memcpy(&value, bytes.data(), sizeof(T));
  bytes.remove_prefix(sizeof(T));
  return value;
}

bool well_formed(const Proposal& p, const Proposal* previous) {
  return std::isfinite(p.start) && std::isfinite(p.end) && p.end > p.start && p.score >= 0.0 &&
         p.score <= 1.0 && (previous == nullptr || p.start >= previous->end);
}

} // namespace

std::string proposal_bytes(const std::vector<Proposal>& proposals) {
  std::string bytes;
  bytes.reserve(kHeaderSize + proposals.size() * kRecordSize);
  put<std::uint32_t>(bytes, kDetectorVersion);
  put<std::uint32_t>(bytes, static_cast<std::uint32_t>(proposals.size()));
  for (const Proposal& p : proposals) {
    put<double>(bytes, p.start);
    put<double>(bytes, p.end);
    put<std::uint8_t>(bytes, static_cast<std::uint8_t>(p.kind));
    put<double>(bytes, p.score);
  }
  return bytes;
}

std::optional<std::vector<Proposal>> proposals_of_bytes(std::string_view bytes) {
  if (bytes.size() < kHeaderSize || take<std::uint32_t>(bytes) != kDetectorVersion) {
    return std::nullopt;
  }
  const auto count = take<std::uint32_t>(bytes);
  if (bytes.size() != std::size_t{count} * kRecordSize) {
    return std::nullopt;
  }
  std::vector<Proposal> proposals;
  proposals.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    Proposal p;
    p.start = take<double>(bytes);
    p.end = take<double>(bytes);
    const auto kind = take<std::uint8_t>(bytes);
    p.score = take<double>(bytes);
    if (kind > static_cast<std::uint8_t>(ProposalKind::Pause) ||
        !well_formed(p, proposals.empty() ? nullptr : &proposals.back())) {
      return std::nullopt;
    }
    p.kind = static_cast<ProposalKind>(kind);
    proposals.push_back(p);
  }
  return proposals;
}

} // namespace silences
