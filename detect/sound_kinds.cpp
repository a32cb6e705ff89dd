#include "detect/sound_kinds.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace silences {
namespace {

constexpr float kLoudFrameDb = 6;        // frames this far above the room say what a sound is
constexpr float kTonalFrameShare = 0.4f; // of a frame's power in its strongest peak
constexpr std::size_t kNotes = 3;        // a ring holds on this many pitches at most
constexpr float kNoteHz = 45;            // how far apart two frames' peaks may be on one note
constexpr float kToneShare = 0.85f;      // of the loud frames, tonal and on the ring's notes
constexpr double kToneSeconds = 0.4;
// A tone this pure and this long is a ring even when its level warbles, as a telephone's does:
// a voice, a shout, never holds its power in a few notes for so long.
constexpr float kPureToneShare = 0.95f;
constexpr double kPureToneSeconds = 1.0;
// A struck object: on a few notes too, but short, dying away, and hardly voiced or voiced at
// one still pitch (a low resonance reads as a period).
constexpr float kStruckShare = 0.5f;
constexpr double kLongestStrikeSeconds = 0.5;
constexpr float kStruckVoicing = 0.5f;
constexpr float kStillPitch = 1.03f; // the pitch range of a resonance, which a voice exceeds
constexpr float kSustainDb = 10;     // a held tone ends less than this under its first strike
constexpr float kVoicedPeriodicity = 0.42f;
constexpr float kLowVoicePitch = 100;       // below this pitch, less periodicity is asked
constexpr float kLowVoiceAllowance = 0.12f; // at the lowest pitch
constexpr float kPitchGlide = 0.1f;     // the most a voice's pitch moves between frames, relative
constexpr float kHarmonicSlack = 0.15f; // how far from a multiple of the pitch a harmonic lies
// A voice's pitch moves a little from nearly every frame to the next, a machine's or a
// resonance's holds: a move smaller than this is a held pitch.
constexpr float kHeldPitchStep = 0.01f;
// A sound voiced this long, at a pitch that glides between more than half of its voiced frames
// and with most of its partials on that pitch's harmonics, is a voice however short it is: a
// shout's first word, whose strong harmonics look like a struck object's or a ring's notes.
// A struck body's modes are not harmonics of any pitch, a ring's pitch does not glide.
constexpr double kVoiceSeconds = 0.05;
constexpr float kVoiceGlideShare = 0.5f;
constexpr float kVoiceHarmonicShare = 0.67f;
constexpr float kLowestPitch = 60;
constexpr float kHighestPitch = 450;
constexpr float kSpeechVoicedShare = 0.2f;
constexpr double kSpeechVoicedSeconds = 0.12;
constexpr double kLongestNoiseSeconds = 5;
constexpr double kSyllableSeconds = 0.15;
constexpr float kDipDb = 9;
constexpr double kRepeatLength = 0.1; // relative
constexpr float kRepeatLevelDb = 2;
constexpr double kRepeatPace = 0.05; // relative
constexpr double kRepeatGapSeconds = 1;
// Some of a repeat's loud frames are on a note: a machine's repeats have a tone, a hand's claps
// at an even pace have none.
constexpr float kRepeatToneShare = 0.3f;
// Beeps as long as this, alike, come back within the longer gap at any pace: an alarm's pairs.
constexpr double kBeepSeconds = 0.3;
constexpr double kBeepGapSeconds = 2;
// Of the loud frames of each of three beeps on one note: less than a ring alone needs, as
// the gaps between a pair of beeps count in the sound that holds them.
constexpr float kRepeatNoteShare = 0.75f;

// A voice: periodic at a speaking pitch that glides from frame to frame, where the room's
// chance periodicities and a struck object's resonances jump about.
bool voiced_frame(const FrameFeatures& previous, const FrameFeatures& f) {
  const auto periodic = [](const FrameFeatures& g) {
    // A frame holds only three or four periods of a low voice, which then reads less periodic.
    const float lowness =
        std::clamp((kLowVoicePitch - g.pitch_hz) / (kLowVoicePitch - kLowestPitch), 0.0f, 1.0f);
    return g.voicing >= kVoicedPeriodicity - lowness * kLowVoiceAllowance &&
           g.pitch_hz >= kLowestPitch && g.pitch_hz <= kHighestPitch;
  };
  return periodic(f) && periodic(previous) &&
         std::abs(f.pitch_hz - previous.pitch_hz) <= kPitchGlide * f.pitch_hz;
}

// How a sound's voiced frames sound: the share of them whose pitch glides from the frame
// before, and the share of their partials on that pitch's harmonics.
struct Voicing {
  std::size_t frames = 0;
  float glide_share = 0;
  float harmonic_share = 0;
};

Voicing voicing_of(std::span<const FrameFeatures> frames, FrameSpan span,
                   std::vector<float>& pitches) {
  Voicing voicing;
  std::size_t glides = 0;
  std::size_t partials = 0;
  std::size_t harmonics = 0;
  for (std::size_t i = span.begin + 1; i < span.end; ++i) {
    const FrameFeatures& f = frames[i];
    if (!voiced_frame(frames[i - 1], f)) {
      continue;
    }
    pitches.push_back(f.pitch_hz);
    glides += std::abs(f.pitch_hz - frames[i - 1].pitch_hz) > kHeldPitchStep * f.pitch_hz;
    for (const Partial& p : f.partials) {
      if (p.hz > 0) {
        ++partials;
        harmonics += on_harmonic(p.hz, f.pitch_hz);
      }
    }
  }
  voicing.frames = pitches.size();
  if (voicing.frames > 0) {
    voicing.glide_share = static_cast<float>(glides) / static_cast<float>(voicing.frames);
  }
  if (partials > 0) {
    voicing.harmonic_share = static_cast<float>(harmonics) / static_cast<float>(partials);
  }
  return voicing;
}

// The share of a span's loud frames whose power sits in one peak on one of a few notes: a
// ring's or an alarm's few fixed pitches hold it near 1, a voice's peaks wander over its
// harmonics and formants, a noise has no peak. And the note that most of them are on.
struct Notes {
  float share = 0;
  float main_hz = 0;
};

Notes notes_of(std::span<const FrameFeatures> frames, std::span<const float> excess,
               FrameSpan span) {
  std::vector<float> peaks;
  std::size_t loud = 0;
  for (std::size_t i = span.begin; i < span.end; ++i) {
    if (excess[i] >= kLoudFrameDb) {
      ++loud;
      if (frames[i].peak_share >= kTonalFrameShare) {
        peaks.push_back(frames[i].peak_hz);
      }
    }
  }
  if (loud == 0) {
    return {};
  }
  Notes notes;
  // Take the notes greedily: the peak with the most others near it, then the next.
  std::size_t on_notes = 0;
  for (std::size_t note = 0; note < kNotes && !peaks.empty(); ++note) {
    std::size_t best = 0;
    std::size_t best_count = 0;
    for (std::size_t a = 0; a < peaks.size(); ++a) {
      const auto count = static_cast<std::size_t>(std::count_if(
          peaks.begin(), peaks.end(), [&](float p) { return std::abs(p - peaks[a]) <= kNoteHz; }));
      if (count > best_count) {
        best_count = count;
        best = a;
      }
    }
    const float centre = peaks[best];
    if (note == 0) {
      notes.main_hz = centre;
    }
    on_notes += best_count;
    std::erase_if(peaks, [&](float p) { return std::abs(p - centre) <= kNoteHz; });
  }
  notes.share = static_cast<float>(on_notes) / static_cast<float>(loud);
  return notes;
}

// Whether a sound keeps its level, as a held tone does, rather than dying away from its first
// strike, as a struck object does: its second half against the loudest of its first quarter.
bool sustained(std::span<const float> excess, FrameSpan span) {
  const std::size_t quarter = span.begin + std::max<std::size_t>(1, span.length() / 4);
  const float strike = *std::max_element(excess.begin() + static_cast<std::ptrdiff_t>(span.begin),
                                         excess.begin() + static_cast<std::ptrdiff_t>(quarter));
  std::vector<float> late(excess.begin() +
                              static_cast<std::ptrdiff_t>(span.begin + span.length() / 2),
                          excess.begin() + static_cast<std::ptrdiff_t>(span.end));
  std::nth_element(late.begin(), late.begin() + static_cast<std::ptrdiff_t>(late.size() / 2),
                   late.end());
  return late[late.size() / 2] >= strike - kSustainDb;
}

// The times a sound's level falls well below its level on both sides within a syllable's
// length, as a voice's does between syllables and a held tone's does not.
int level_dips(std::span<const FrameFeatures> frames, FrameSpan span, const FrameGrid& grid) {
  const auto reach = static_cast<std::size_t>(kSyllableSeconds * grid.rate / grid.hop);
  int dips = 0;
  bool in_dip = false;
  for (std::size_t i = span.begin; i < span.end; ++i) {
    float before = -1000;
    float after = -1000;
    for (std::size_t j = i > span.begin + reach ? i - reach : span.begin; j < i; ++j) {
      before = std::max(before, frames[j].level_db);
    }
    for (std::size_t j = i + 1; j < std::min(span.end, i + reach + 1); ++j) {
      after = std::max(after, frames[j].level_db);
    }
    const bool dip = frames[i].level_db <= std::min(before, after) - kDipDb;
    dips += dip && !in_dip;
    in_dip = dip;
  }
  return dips;
}

// Three or more sounds alike in length and level that come back at one pace, less than a
// second apart, or beeps of some length that come back within two seconds at any pace (an
// alarm clock's pairs), are a machine's: an alarm, a buzzer, a beeping, even when not clearly
// tonal, as long as they have some tone. So are three at one level on one fixed note less
// than a second apart, whatever their lengths and pace.
void mark_machine_repeats(std::vector<Sound>& sounds, const FrameGrid& grid) {
  const auto close = [](double a, double b, double relative) {
    return std::abs(a - b) <= relative * std::max(a, b);
  };
  const auto alike = [&](const Sound& a, const Sound& b) {
    return a.kind != SoundKind::Speech && b.kind != SoundKind::Speech &&
           std::min(a.tonal_share, b.tonal_share) >= kRepeatToneShare &&
           close(static_cast<double>(a.frames.length()), static_cast<double>(b.frames.length()),
                 kRepeatLength) &&
           std::abs(a.peak_excess_db - b.peak_excess_db) <= kRepeatLevelDb;
  };
  const auto frames_of = [&](double seconds) {
    return static_cast<std::size_t>(seconds * grid.rate / grid.hop);
  };
  const auto on_one_note = [](const Sound& a, const Sound& b, const Sound& c) {
    return std::min({a.tonal_share, b.tonal_share, c.tonal_share}) >= kRepeatNoteShare &&
           std::abs(a.note_hz - b.note_hz) <= kNoteHz &&
           std::abs(b.note_hz - c.note_hz) <= kNoteHz &&
           std::abs(a.peak_excess_db - b.peak_excess_db) <= kRepeatLevelDb &&
           std::abs(b.peak_excess_db - c.peak_excess_db) <= kRepeatLevelDb &&
           a.kind != SoundKind::Speech && b.kind != SoundKind::Speech &&
           c.kind != SoundKind::Speech;
  };
  const std::size_t gap = frames_of(kRepeatGapSeconds);
  const std::size_t beep = frames_of(kBeepSeconds);
  const std::size_t beep_gap = frames_of(kBeepGapSeconds);
  for (std::size_t i = 0; i + 2 < sounds.size(); ++i) {
    const Sound& a = sounds[i];
    const Sound& b = sounds[i + 1];
    const Sound& c = sounds[i + 2];
    const auto pace_ab = static_cast<double>(b.frames.begin - a.frames.begin);
    const auto pace_bc = static_cast<double>(c.frames.begin - b.frames.begin);
    const bool close_by =
        b.frames.begin - a.frames.end <= gap && c.frames.begin - b.frames.end <= gap;
    const bool paced = close(pace_ab, pace_bc, kRepeatPace) && close_by;
    const bool beeps =
        std::min({a.frames.length(), b.frames.length(), c.frames.length()}) >= beep &&
        b.frames.begin - a.frames.end <= beep_gap && c.frames.begin - b.frames.end <= beep_gap;
    if ((alike(a, b) && alike(b, c) && (paced || beeps)) || (close_by && on_one_note(a, b, c))) {
      for (std::size_t j = i; j < i + 3; ++j) {
        sounds[j].kind = SoundKind::Tone;
      }
    }
  }
}

} // namespace

bool on_harmonic(float hz, float pitch_hz) {
  if (pitch_hz <= 0) {
    return false;
  }
  const float rank = hz / pitch_hz;
  return std::abs(rank - std::round(rank)) < kHarmonicSlack;
}

std::vector<Sound> classify_sounds(std::span<const FrameSpan> spans,
                                   std::span<const FrameFeatures> frames,
                                   std::span<const float> excess, const FrameGrid& grid) {
  const double frame_seconds = static_cast<double>(grid.hop) / grid.rate;
  std::vector<Sound> sounds;
  sounds.reserve(spans.size());
  for (const FrameSpan& span : spans) {
    Sound sound{span};
    for (std::size_t i = span.begin; i < span.end; ++i) {
      sound.peak_excess_db = std::max(sound.peak_excess_db, excess[i]);
    }
    std::vector<float> pitches;
    const Voicing voicing = voicing_of(frames, span, pitches);
    const std::size_t voiced = voicing.frames;
    if (voiced >= 2) {
      std::sort(pitches.begin(), pitches.end());
      sound.pitch_range = pitches[voiced * 9 / 10] / pitches[voiced / 10];
    }
    const auto length = static_cast<double>(span.length());
    const double seconds = length * frame_seconds;
    const Notes notes = notes_of(frames, excess, span);
    sound.tonal_share = notes.share;
    sound.note_hz = notes.main_hz;
    sound.voiced_share = static_cast<float>(voiced / length);
    sound.dips = level_dips(frames, span, grid);
    const bool held = sustained(excess, span);
    const bool voice = static_cast<double>(voiced) * frame_seconds >= kVoiceSeconds &&
                       voicing.glide_share > kVoiceGlideShare &&
                       voicing.harmonic_share >= kVoiceHarmonicShare;
    // A pitch that holds still, with the partials off its harmonics, is not a voice's however
    // periodic the sound: it is two tones of a machine beating, or a body's modes.
    const bool machine_pitch =
        sound.pitch_range <= kStillPitch && voicing.harmonic_share < kVoiceHarmonicShare;
    const bool steady = sound.dips == 0 || sound.pitch_range <= kStillPitch ||
                        (sound.tonal_share >= kPureToneShare && seconds >= kPureToneSeconds);
    if (voice) {
      sound.kind = SoundKind::Speech;
    } else if (sound.tonal_share >= kToneShare && steady && seconds >= kToneSeconds && held) {
      sound.kind = SoundKind::Tone;
    } else if (sound.tonal_share >= kStruckShare && sound.dips == 0 &&
               seconds <= kLongestStrikeSeconds && !held &&
               (sound.voiced_share < kStruckVoicing || sound.pitch_range <= kStillPitch)) {
      sound.kind = SoundKind::Noise; // a struck object that rings down
    } else if (!machine_pitch && sound.voiced_share >= kSpeechVoicedShare &&
               static_cast<double>(voiced) * frame_seconds >= kSpeechVoicedSeconds) {
      sound.kind = SoundKind::Speech;
    } else if (seconds > kLongestNoiseSeconds) {
      sound.kind = SoundKind::Long;
    } else {
      sound.kind = SoundKind::Noise;
    }
    sounds.push_back(sound);
  }
  mark_machine_repeats(sounds, grid);
  return sounds;
}

} // namespace silences
