/*
 * Follows proposals from a background detection to the window: a coloured strip on the canvas, a
 * count in the status label and an entry in the peak cache. The fixture writes two short tones as
 * acts and puts a fake detection into the services, so a window built by open() gets a known
 * result for its act, by a scan or from the cache. Scan and test run on different threads and meet
 * through atomics, which is why the tests poll with wait_until before they look at the strip.
 */
#include "app/gui.h"
#include "app_test_support.h"
#include "media/peak_cache.h"
#include "recordings.h"
#include "temp_dir.h"
#include "waveform/proposal_strip.h"
#include "waveform/waveform_canvas.h"
#include "window_test.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>
#include <thread>

namespace silences {
namespace {

// What the fake detection gives for every act.
const std::vector<Proposal> kFound = {{0.50, 0.80, ProposalKind::Noise, 0.9},
                                      {1.20, 1.90, ProposalKind::Ring, 0.8},
                                      {2.00, 3.50, ProposalKind::Pause, 0.7}};

// A detection that counts the acts it finished; while `hold` is raised it runs until it is
// stopped. It pays no heed to the samples as they are written.
struct FakeDetection {
  // Raised on entry to finish, so a scan that is held and then stopped counts too.
  std::atomic<int> calls{0};
  std::atomic<bool> hold{false};
  std::atomic<bool> running{false};
  std::atomic<int> stopped{0};

  struct Scan : ProposalScan {
    Scan(FakeDetection& detection, const std::atomic<bool>& stop)
        : detection(detection), stop(stop) {}
    void written(const WrittenSamples&) override {}
    std::optional<std::vector<Proposal>> finish(std::span<const float>) override {
      ++detection.calls;
      if (detection.hold) {
        detection.running = true;
        while (!stop) {
          std::this_thread::yield();
        }
        // Lowered before `stopped` is raised: once a test sees `stopped` at 1, the first scan no
        // longer touches `running`, so a true value after that comes from the next scan.
        detection.running = false;
        ++detection.stopped;
        return std::nullopt;
      }
      return kFound;
    }
    FakeDetection& detection;
    const std::atomic<bool>& stop;
  };

  // The function captures `this`, so the detection must stay at its address while the services
  // hold the function; the fixture keeps it behind a unique_ptr.
  ProposalFinder finder() {
    return [this](const std::atomic<bool>& stop) { return std::make_unique<Scan>(*this, stop); };
  }
};

class WindowProposals : public test::WindowTest {
protected:
  // The cache gets a temporary folder of its own, away from the acts. The 4 s of tone leave room
  // for the last proposal, which ends at 3.50.
  void SetUp() override {
    test::make_lavfi_recording(dir_.path() / "acte1.mp3", "sine=frequency=440:duration=4");
    test::make_lavfi_recording(dir_.path() / "acte2.mp3", "sine=frequency=440:duration=4");
    services_.peak_cache_dir = cache_.path() / "peaks";
    services_.find_proposals = detection_->finder();
  }

  // The window belongs to the test, not to the fixture, so a test can close one and open another
  // over the same folder and cache.
  std::unique_ptr<App> open() {
    auto app = new_window();
    app->resize(900, 700);
    app->show();
    return app;
  }

  static QLabel* status(const App& app) {
    return app.findChild<QLabel*>(QStringLiteral("proposals_status"));
  }
  static bool status_says(const App& app, const QString& text) {
    return !status(app)->isHidden() && status(app)->text() == text;
  }

  // The strip's bands as (x1, x2, colour), left to right as drawn.
  struct Band {
    int x1, x2;
    QColor color;
    bool operator==(const Band&) const = default;
  };
  // A radius above 0 is what tells a proposal's band from the band of a range.
  static std::vector<Band> strip(const App& app) {
    std::vector<Band> bands;
    for (const CanvasItem& item : app.waveform->items()) {
      if (item.kind == CanvasItem::Kind::Rect && item.radius > 0) {
        EXPECT_EQ(item.y1, 0);
        EXPECT_EQ(item.y2, PROPOSAL_STRIP_HEIGHT);
        bands.push_back({item.x1, item.x2, item.color});
      }
    }
    return bands;
  }
  // Reads the axis as it is at the call, so the view must be set before. It suits a view that
  // holds all the proposals: one outside would get a band of no width here, while the canvas draws
  // none.
  static std::vector<Band> expected_strip(const App& app, const std::vector<Proposal>& shown) {
    const TimeAxis axis = app.waveform->axis();
    std::vector<Band> bands;
    for (const Proposal& p : shown) {
      bands.push_back(
          {axis.clamped_column(p.start), axis.clamped_column(p.end), proposal_color(p.kind)});
    }
    return bands;
  }

  static bool loaded(const App& app) { return app._audio_data != nullptr; }

  test::TempDir cache_;
  std::unique_ptr<FakeDetection> detection_ = std::make_unique<FakeDetection>();
};

TEST_F(WindowProposals, StripShowsTheActsProposalsOnTheTimeAxisUnderTheLines) {
  auto app = open();
  ASSERT_TRUE(test::wait_until([&] { return status_says(*app, "Propositions : 3"); }));
  ASSERT_TRUE(loaded(*app));
  EXPECT_TRUE(app->btn_proposals->isCheckable());
  EXPECT_TRUE(app->btn_proposals->isChecked());
  EXPECT_EQ(app->btn_proposals->text(), "Propositions");
  EXPECT_EQ(app->_shown_proposals().size(), 3u);
  EXPECT_EQ(strip(*app), expected_strip(*app, kFound));
  // Zoomed in, a band is cut at the view's edge.
  app->waveform->set_view(0.6, 1.6);
  // In the view 0.6 to 1.6 the first proposal, from 0.50, is cut to column 0; the second, up to
  // 1.90, is cut to the axis width; the third starts at 2.00 and has no band.
  EXPECT_EQ(strip(*app),
            (std::vector<Band>{
                {0, app->waveform->axis().clamped_column(0.8), proposal_color(ProposalKind::Noise)},
                {app->waveform->axis().clamped_column(1.2), app->waveform->axis().width,
                 proposal_color(ProposalKind::Ring)}}));

  // Over the bands and the waveform's columns, under the marker and the red line.
  app->waveform->set_view(0.0, 4.0);
  test::set_list_lines(*app, {"0:00:100  ->  0:00:300"});
  app->_set_marker(1.0);
  app->_set_playback_pos(1.5);
  const auto& items = app->waveform->items();
  // Items are kept in drawing order, so a lower index lies underneath.
  const auto index_of = [&](auto pick) {
    return std::find_if(items.begin(), items.end(), pick) - items.begin();
  };
  const auto first_band = index_of([](const CanvasItem& i) { return i.radius > 0; });
  // base() points one past the item that the reverse search found, hence the - 1: a last column at
  // index 7 gives a base() at 8.
  const auto last_column =
      std::find_if(items.rbegin(), items.rend(),
                   [](const CanvasItem& i) { return i.color == WaveformCanvas::WAVE; })
          .base() -
      items.begin() - 1;
  EXPECT_LT(index_of([](const CanvasItem& i) { return i.color == WaveformCanvas::SILENCE; }),
            first_band);
  EXPECT_LT(last_column, first_band);
  EXPECT_GT(index_of([](const CanvasItem& i) { return i.tag == "marker"; }), first_band);
  EXPECT_GT(index_of([](const CanvasItem& i) { return i.tag == "cursor"; }), first_band);
}

TEST_F(WindowProposals, ARangeOverAProposalTakesItOutOfTheStripAndTheCount) {
  auto app = open();
  ASSERT_TRUE(test::wait_until([&] { return status_says(*app, "Propositions : 3"); }));
  // The first range covers 0.40 s of the 0.70 s ring proposal and takes it out; the second covers
  // 0.20 s of the 1.50 s pause and leaves it in. Overlapping is not enough by itself.
  test::set_list_lines(*app, {"0:01:150  ->  0:01:600", "0:03:000  ->  0:03:200"});
  EXPECT_TRUE(status_says(*app, "Propositions : 2"));
  const std::vector<Proposal> uncovered = {kFound[0], kFound[2]};
  EXPECT_EQ(strip(*app), expected_strip(*app, uncovered));
  ASSERT_EQ(app->_shown_proposals().size(), 2u);
  EXPECT_EQ(app->_shown_proposals()[1].start, kFound[2].start);
  test::set_list_lines(*app, {});
  EXPECT_TRUE(status_says(*app, "Propositions : 3"));
  EXPECT_EQ(strip(*app), expected_strip(*app, kFound));
}

TEST_F(WindowProposals, TheButtonHidesAndShowsTheStrip) {
  auto app = open();
  ASSERT_TRUE(test::wait_until([&] { return status_says(*app, "Propositions : 3"); }));
  app->btn_proposals->click();
  EXPECT_FALSE(app->btn_proposals->isChecked());
  EXPECT_TRUE(strip(*app).empty());
  // The button governs the drawing alone: the count and _shown_proposals() stay as they were.
  EXPECT_TRUE(status_says(*app, "Propositions : 3"));
  EXPECT_EQ(app->_shown_proposals().size(), 3u);
  app->btn_proposals->click();
  EXPECT_EQ(strip(*app), expected_strip(*app, kFound));
}

TEST_F(WindowProposals, AnActOpenedAgainShowsThemFromTheCacheWithoutAScan) {
  {
    auto app = open();
    ASSERT_TRUE(test::wait_until([&] { return status_says(*app, "Propositions : 3"); }));
    // The cache is written once the proposals have been handed over.
    const PeakCache cache(cache_.path() / "peaks");
    const RecordingStamp stamp = *stamp_of(dir_.path() / "acte1.mp3");
    // Without this wait the window could close before the write, and the second window would find
    // no proposals to reuse.
    ASSERT_TRUE(test::wait_until([&] {
      const auto file = cache.read(stamp);
      return file && file->proposals;
    }));
  }
  EXPECT_EQ(detection_->calls, 1); // the act that was opened, not the other one
  auto app = open();
  ASSERT_TRUE(test::wait_until([&] { return status_says(*app, "Propositions : 3"); }));
  // finish() is given the samples, so a second scan could only be counted once the audio is there;
  // checking the count earlier would prove little.
  ASSERT_TRUE(test::wait_until([&] { return loaded(*app); }));
  test::drain_events();
  EXPECT_EQ(detection_->calls, 1);
  EXPECT_EQ(strip(*app), expected_strip(*app, kFound));
}

// A new act or the window's end stops the running detection; the proposals of the act left
// never reach the window.
TEST_F(WindowProposals, ASupersededDetectionStopsAtOnce) {
  detection_->hold = true;
  {
    auto app = open();
    ASSERT_TRUE(test::wait_until([&] { return detection_->running.load(); }));
    EXPECT_TRUE(status(*app)->isHidden());
    // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the user,
    // so the signal is emitted by hand.
    app->acte_combo->setCurrentIndex(1);
    emit app->acte_combo->activated(1);
    ASSERT_TRUE(test::wait_until([&] { return detection_->stopped == 1; }));
    ASSERT_TRUE(test::wait_until([&] { return detection_->running.load(); }));
    EXPECT_TRUE(status(*app)->isHidden());
    EXPECT_TRUE(strip(*app).empty());
  }
  ASSERT_TRUE(test::wait_until([&] { return detection_->stopped == 2; }));
}

} // namespace
} // namespace silences
