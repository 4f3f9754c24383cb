// The drawing-time model and the pacer that holds the window to it.
//
// The pacer is driven here by a window backend with a simulated clock: blocking in Wait moves
// the clock on by the timeout, so a run shows exactly how long the program would have slept,
// how often it showed the screen and whether it ever polled without blocking.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/config/key_script.h"
#include "platform/host.h"
#include "platform/machine/pacing_model.h"
#include "platform/platform.h"
#include "platform/player/player.h"
#include "tests/harness.h"

namespace {

using pace::EmulatedClock;
using pace::kEraModel;
using pace::kRefreshMicros;

// ----------------------------------------------------------------- the arithmetic

TEST(PaceModel, CostsByKindAndSpeed) {
  EmulatedClock one(1.0), two(2.0), half(0.5);
  EXPECT_DOUBLE_EQ(one.Cost(PaceKind::Pen, 100), 100 * kEraModel.penMicros);
  EXPECT_DOUBLE_EQ(one.Cost(PaceKind::Block, 100), 100 * kEraModel.blockMicros);
  EXPECT_DOUBLE_EQ(one.Cost(PaceKind::Fill, 100), 100 * kEraModel.fillMicros);
  EXPECT_DOUBLE_EQ(two.Cost(PaceKind::Pen, 100), 50 * kEraModel.penMicros);
  EXPECT_DOUBLE_EQ(half.Cost(PaceKind::Block, 100), 200 * kEraModel.blockMicros);
  EXPECT_EQ(one.Cost(PaceKind::Pen, 0), 0);
  EXPECT_EQ(one.Cost(PaceKind::Pen, -5), 0);
  // The era's proportions: a pen pixel far dearer than an image pixel, a fill cheapest.
  EXPECT_GT(kEraModel.penMicros, 10 * kEraModel.blockMicros);
  EXPECT_GT(kEraModel.blockMicros, kEraModel.fillMicros);
}

// Every copy of a stored frame (241 x 228 pixels) takes longer than one refresh, so each
// frame of a turn is on the screen at least once.
TEST(PaceModel, EveryFrameOfATurnIsShown) {
  EXPECT_GT(EmulatedClock(1.0).Cost(PaceKind::Block, 241 * 228), kRefreshMicros);
}

TEST(PaceModel, ChargeReportsEachRefreshOnce) {
  EmulatedClock clock(1.0, {1.0, 1.0, 1.0});  // a microsecond per pixel
  const long third = long(kRefreshMicros / 3) + 1;
  int shown = 0;
  for (int i = 0; i < 9; ++i) shown += clock.Charge(PaceKind::Pen, third);
  EXPECT_EQ(shown, 3);
  // One charge over several refreshes shows the screen once and keeps the remainder.
  EmulatedClock big(1.0, {1.0, 1.0, 1.0});
  EXPECT_TRUE(big.Charge(PaceKind::Block, long(2.5 * kRefreshMicros)));
  EXPECT_FALSE(big.Charge(PaceKind::Block, long(0.4 * kRefreshMicros)));
  EXPECT_TRUE(big.Charge(PaceKind::Block, long(0.2 * kRefreshMicros)));
  // After the screen has been shown elsewhere the count starts again.
  big.Charge(PaceKind::Block, long(0.9 * kRefreshMicros));
  big.RestartRefresh();
  EXPECT_FALSE(big.Charge(PaceKind::Block, long(0.9 * kRefreshMicros)));
}

TEST(PaceModel, LeadOverTheRealClock) {
  EmulatedClock clock(1.0, {1.0, 1.0, 1.0});
  clock.Rebase(5e6);
  EXPECT_EQ(clock.Ahead(5e6), 0);
  clock.Charge(PaceKind::Pen, 30000);
  EXPECT_DOUBLE_EQ(clock.Ahead(5e6), 30000);
  EXPECT_DOUBLE_EQ(clock.Ahead(5.04e6), -10000);
  clock.Rebase(5.04e6);
  EXPECT_EQ(clock.Ahead(5.04e6), 0);
}

TEST(PaceModel, SleepSlicesAndTheRealRefreshGate) {
  struct {
    double ahead;
    int ms;
  } slices[] = {{-5000, 0}, {0, 0}, {999, 0}, {1000, 1}, {1999, 1}, {25400, 25}};
  for (auto s : slices) EXPECT_EQ(pace::SleepSliceMs(s.ahead), s.ms) << s.ahead;

  pace::RealRefreshGate gate;
  EXPECT_TRUE(gate.Due(1000));
  EXPECT_FALSE(gate.Due(1000 + kRefreshMicros - 1));
  EXPECT_TRUE(gate.Due(1000 + kRefreshMicros));
  EXPECT_FALSE(gate.Due(1000 + 1.5 * kRefreshMicros));
}

// ----------------------------------------------------------------- the pacer in a run

struct SimWorld {
  uint64_t now = 1'000'000;
  int presents = 0, waits = 0, minTimeoutMs = INT_MAX;
  int whitePresents = 0;          // presents with colour 15 at (0, 300)
  uint64_t keyAt = UINT64_MAX;    // Enter arrives at this time
  uint64_t quitAt = UINT64_MAX;   // the window is closed at this time
  std::deque<Control> controls;   // the player's, taken at the next Pump or Wait
  uint64_t pauseAt = UINT64_MAX;  // the player presses Pause at this time
  std::vector<std::pair<uint64_t, uint64_t>> pauses;  // from, to
  int presentsWhenPaused = 0;                         // screens shown as a pause began
  std::vector<std::string> titles;                    // each title the window was given
  uint64_t lateMicros = 0;  // how late each Wait comes back, as a real window system does
};
SimWorld world;

class SimWindow : public SimulatedWindow {
 public:
  void Present(const ShownScreen& s) override {
    ++world.presents;
    if (s.pixels[300 * s.width] == 15) ++world.whitePresents;
  }
  bool Pump(KeyBuffer& keys) override {
    Deliver(keys);
    return world.now < world.quitAt;
  }
  bool Wait(KeyBuffer& keys, int timeoutMs) override {
    ++world.waits;
    world.minTimeoutMs = std::min(world.minTimeoutMs, timeoutMs);
    const uint64_t until = world.now + uint64_t(timeoutMs) * 1000 + world.lateMicros;
    world.now = std::min({until, world.keyAt > world.now ? world.keyAt : until, world.quitAt,
                          world.pauseAt > world.now ? world.pauseAt : until});
    if (world.now >= world.pauseAt) {
      world.controls.push_back(Control::kPause);
      world.pauseAt = UINT64_MAX;
    }
    Deliver(keys);
    return world.now < world.quitAt;
  }
  uint64_t NowMicros() override { return world.now; }
  bool TakeControl(Control& c) override {
    if (world.controls.empty()) return false;
    c = world.controls.front();
    world.controls.pop_front();
    return true;
  }
  void ShowPlayerState(double speed, bool paused) override {
    world.titles.push_back(PlayerTitle(speed, paused));
    if (paused) {
      world.pauses.push_back({world.now, 0});
      world.presentsWhenPaused += world.presents - presentsBefore_;
    } else if (!world.pauses.empty() && world.pauses.back().second == 0) {
      world.pauses.back().second = world.now;
    }
    presentsBefore_ = world.presents;
  }

 private:
  int presentsBefore_ = 0;
  void Deliver(KeyBuffer& keys) {
    if (world.now >= world.keyAt) {
      keys.PushChar(13);
      world.keyAt = UINT64_MAX;
    }
  }
};

std::unique_ptr<Backend> MakeSimWindow(const PlatformOptions&) {
  return std::make_unique<SimWindow>();
}

// The programs run in the simulated window.
constexpr int kFrameW = 241, kFrameH = 228;
void* frame = nullptr;
int framesDrawn = 0;
uint64_t turnStart = 0, turnEnd = 0;
int presentsInTurn = 0, waitsInTurn = 0;

void SetUpFrame() {
  int driver = kVGA, mode = 2;
  InitGraph(driver, mode, "");
  SetFillStyle(kSolidFill, 14);
  Bar(0, 0, kFrameW - 1, kFrameH - 1);
  frame = Allocate(ImageSize(0, 0, kFrameW - 1, kFrameH - 1));
  GetImage(0, 0, kFrameW - 1, kFrameH - 1, frame);
  Delay(0);  // the set-up has had its time; the turn starts on the real clock
}

void Turn() {
  turnStart = world.now;
  const int presents = world.presents, waits = world.waits;
  for (int i = 0; i < 15; ++i) {
    PutImage(18 + i, 0, frame, kCopyPut);
    ++framesDrawn;
  }
  turnEnd = world.now;
  presentsInTurn = world.presents - presents;
  waitsInTurn = world.waits - waits;
}

void TurnProgram() {
  SetUpFrame();
  Turn();
}

void TurnAfterLongWaitProgram() {
  SetUpFrame();
  world.keyAt = world.now + 10'000'000;  // the reader takes ten seconds
  ReadKey();
  Turn();
}

uint64_t delayStart = 0, delayEnd = 0;
void DrawThenDelayProgram() {
  SetUpFrame();
  delayStart = world.now;
  SetColor(15);
  Line(0, 300, 499, 300);  // 500 pen pixels: less than a refresh, so only the Delay can wait
  Delay(10);
  delayEnd = world.now;
}

// Section D's blinking: a ball drawn, a pause of 100 ms, the ball painted over, again and again.
constexpr int kBlinks = 10;
int presentsBeforeBlinks = 0;  // the set-up's own
void BlinkProgram() {
  SetUpFrame();
  presentsBeforeBlinks = world.presents;
  for (int i = 0; i < kBlinks; ++i) {
    SetColor(15);
    Line(0, 300, 99, 300);
    Delay(100);
    SetColor(0);
    Line(0, 300, 99, 300);
  }
}

int RunSim(double speed, void (*program)()) {
  world = SimWorld();
  framesDrawn = 0;
  PlatformOptions o;
  o.speed = speed;
  return RunPlatform(o, program, MakeSimWindow).exitCode;
}

double FrameCost() { return EmulatedClock(1.0).Cost(PaceKind::Block, kFrameW * kFrameH); }

TEST(Pacer, ATurnTakesItsEmulatedTimeAndShowsEveryFrame) {
  struct {
    double speed;
  } speeds[] = {{1.0}, {2.0}, {0.5}};
  for (auto s : speeds) {
    SCOPED_TRACE(s.speed);
    ASSERT_EQ(RunSim(s.speed, TurnProgram), 0);
    const double cost = 15 * FrameCost() / s.speed;
    const double elapsed = double(turnEnd - turnStart);
    // Sleeping stops at whole milliseconds and leaves the last part-refresh to the next wait.
    EXPECT_LE(elapsed, cost);
    EXPECT_GE(elapsed, cost - kRefreshMicros - 1000);
    // A frame slower than a refresh is always shown; a faster machine skips some, as a VGA did.
    EXPECT_GE(presentsInTurn, std::min(15, int(cost / kRefreshMicros)));
    if (s.speed <= 1) EXPECT_GE(presentsInTurn, 15);
    EXPECT_GE(world.minTimeoutMs, 1);  // it always blocked, never spun
  }
}

TEST(Pacer, MaxSpeedNeverSleeps) {
  ASSERT_EQ(RunSim(0, TurnProgram), 0);
  EXPECT_EQ(turnEnd, turnStart);
  EXPECT_EQ(waitsInTurn, 0);
  EXPECT_LE(presentsInTurn, 1);  // the clock stood still: at most one refresh of real time
}

// Unpaced, the screens are shown at most once per refresh, but a pause longer than a refresh
// always shows what was drawn before it: each blink's ball is seen, and the moment between the
// ball painted over and drawn again is not.
TEST(Pacer, MaxSpeedShowsWhatIsDrawnBeforeEachLongPause) {
  ASSERT_EQ(RunSim(0, BlinkProgram), 0);
  EXPECT_GE(world.whitePresents, kBlinks);
  EXPECT_LE(world.presents, kBlinks * (100'000 / int(kRefreshMicros) + 2));
  // The ball painted over right after a pause and drawn again before the next is never shown:
  // it would stand for a whole refresh, and the blinking ball would flicker.
  EXPECT_EQ(world.presents - presentsBeforeBlinks, world.whitePresents);
}

// Time spent waiting for a key is not drawing time: the next animation is paced again instead
// of running through a lead built up while the reader read.
TEST(Pacer, AWaitGivesNoCreditToTheNextAnimation) {
  ASSERT_EQ(RunSim(1.0, TurnAfterLongWaitProgram), 0);
  EXPECT_GE(double(turnEnd - turnStart), 15 * FrameCost() - kRefreshMicros - 1000);
}

// A Delay follows the drawing before it: the PC drew, then waited.
TEST(Pacer, DelayComesOnTopOfTheDrawingBeforeIt) {
  ASSERT_EQ(RunSim(1.0, DrawThenDelayProgram), 0);
  const double elapsed = double(delayEnd - delayStart);
  const double drawing = EmulatedClock(1.0).Cost(PaceKind::Pen, 500);
  ASSERT_LT(drawing, kRefreshMicros);
  EXPECT_GE(elapsed, drawing + 10000 - 1000);
  EXPECT_LE(elapsed, drawing + 10000 + 1000);
}

// An animation of short Delays, at the era's speed and unpaced, in a window that wakes the
// program late every time: what each Delay runs over is taken off the next, so the run keeps
// the time of the Delays' sum (and the drawing's) instead of adding the lateness of each. A
// wait for a key in between is the reader's time: nothing is made up after it.
uint64_t animationMicros = 0, afterWaitMicros = 0;
void DelayAnimationProgram() {
  SetUpFrame();
  uint64_t start = world.now;
  for (int i = 0; i < 100; ++i) {
    PutPixel(i, 0, 15);
    Delay(10);
  }
  animationMicros = world.now - start;
  world.keyAt = world.now + 1'000'000;  // the reader takes a second
  ReadKey();
  start = world.now;
  Delay(10);
  afterWaitMicros = world.now - start;
}

TEST(Pacer, ARunOfDelaysKeepsTheTimeOfTheirSum) {
  for (double speed : {1.0, 0.0}) {
    SCOPED_TRACE(speed);
    world = SimWorld();
    world.lateMicros = 700;
    PlatformOptions o;
    o.speed = speed;
    ASSERT_EQ(RunPlatform(o, DelayAnimationProgram, MakeSimWindow).exitCode, 0);
    // Without it the run would take 100 x 0.7 ms longer; with it, the last Delay's lateness at
    // most (a drawing lead under a millisecond is left to the next refresh, as ever).
    const double drawing = speed > 0 ? 100 * EmulatedClock(1.0).Cost(PaceKind::Pen, 1) : 0;
    EXPECT_GE(double(animationMicros), 1'000'000);
    EXPECT_LE(double(animationMicros), 1'000'000 + drawing + 1000);
    EXPECT_GE(afterWaitMicros, 10'000u);
  }
}

TEST(Pacer, ClosingTheWindowEndsAnAnimationAtOnce) {
  world = SimWorld();
  world.quitAt = world.now + 100'000;
  framesDrawn = 0;
  PlatformOptions o;
  EXPECT_EQ(RunPlatform(o, TurnProgram, MakeSimWindow).exitCode, 0);
  EXPECT_GT(framesDrawn, 0);
  EXPECT_LT(framesDrawn, 15);
  EXPECT_LE(world.now, world.quitAt);
}

// ----------------------------------------------------------------- the player's controls

TEST(PlayerControls, TheSpeedLadderAndTheTitle) {
  struct {
    double from;
    Control step;
    double to;  // 0: max
  } steps[] = {
      {1, Control::kFaster, 2},       {2, Control::kFaster, 4},     {8, Control::kFaster, 0},
      {0, Control::kFaster, 0},       {0, Control::kSlower, 8},     {1, Control::kSlower, 0.5},
      {0.25, Control::kSlower, 0.25}, {0.1, Control::kSlower, 0.1}, {0.1, Control::kFaster, 0.25},
      {3, Control::kFaster, 4},       {3, Control::kSlower, 2},     {100, Control::kSlower, 8},
      {100, Control::kFaster, 0},     {1, Control::kPause, 1},
  };
  for (auto s : steps)
    EXPECT_EQ(plat::StepSpeed(s.from, s.step), s.to) << s.from << " " << int(s.step);

  struct {
    double speed;
    bool paused;
    const char* title;
  } titles[] = {
      {1, false, "ROTAVEX"},
      {4, false, "ROTAVEX - speed 4x"},
      {0.25, false, "ROTAVEX - speed 1/4x"},
      {0.5, true, "ROTAVEX - speed 1/2x, paused"},
      {0, false, "ROTAVEX - speed max"},
      {1, true, "ROTAVEX - paused"},
      {2.5, false, "ROTAVEX - speed 2.5x"},
  };
  for (auto t : titles) EXPECT_EQ(PlayerTitle(t.speed, t.paused), t.title);
}

// A step between two turns: the second takes the time of the new speed (half at twice the
// speed), none at max, and from max down the pacing starts again from the real clock.
double secondTurnMicros = 0;
Control stepBetweenTurns = Control::kFaster;
void TwoTurnsWithAStepProgram() {
  SetUpFrame();
  Turn();
  world.controls.push_back(stepBetweenTurns);
  KeyPressed();  // looks at the keyboard: the control is taken here
  Turn();
  secondTurnMicros = double(turnEnd - turnStart);
}

TEST(PlayerControls, ASpeedStepSetsTheTimeOfTheNextStretch) {
  struct {
    double speed;
    Control step;
    double after;  // 0: max
    const char* title;
  } cases[] = {
      {1, Control::kFaster, 2, "ROTAVEX - speed 2x"},
      {1, Control::kSlower, 0.5, "ROTAVEX - speed 1/2x"},
      {8, Control::kFaster, 0, "ROTAVEX - speed max"},
      {0, Control::kSlower, 8, "ROTAVEX - speed 8x"},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.title);
    stepBetweenTurns = c.step;
    ASSERT_EQ(RunSim(c.speed, TwoTurnsWithAStepProgram), 0);
    ASSERT_EQ(world.titles.size(), 1u);
    EXPECT_EQ(world.titles[0], c.title);
    if (c.after == 0) {
      EXPECT_EQ(secondTurnMicros, 0);
      continue;
    }
    const double cost = 15 * FrameCost() / c.after;
    EXPECT_LE(secondTurnMicros, cost);
    EXPECT_GE(secondTurnMicros, cost - kRefreshMicros - 1000);
  }
}

// Pause in the middle of a turn and of a Delay: everything stands until a key, the paused time
// is added to what they take (none of it counts as drawing time, and a Delay still lasts its
// milliseconds after it), and that key is dropped.
uint64_t pausedTurn = 0, pausedDelay = 0;
bool keyAfterPause = true;
constexpr uint64_t kPauseMicros = 5'000'000;
void PausedTurnAndDelayProgram() {
  SetUpFrame();
  world.pauseAt = world.now + uint64_t(FrameCost() / 2);  // while the first frame's time runs
  world.keyAt = world.now + kPauseMicros;
  Turn();
  pausedTurn = turnEnd - turnStart;
  Delay(0);  // the turn's last part-refresh
  const uint64_t start = world.now;
  world.pauseAt = start + 30'000;
  world.keyAt = start + 30'000 + kPauseMicros;
  Delay(100);
  pausedDelay = world.now - start;
  keyAfterPause = KeyPressed();
}

TEST(PlayerControls, PauseHoldsDrawingAndDelaysUntilAKeyWhichIsDropped) {
  ASSERT_EQ(RunSim(1.0, PausedTurnAndDelayProgram), 0);
  ASSERT_EQ(world.pauses.size(), 2u);
  const double first = double(world.pauses[0].second - world.pauses[0].first);
  EXPECT_EQ(world.pauses[0].second, turnStart + kPauseMicros);
  const double cost = 15 * FrameCost();
  EXPECT_LE(double(pausedTurn), cost + first);
  EXPECT_GE(double(pausedTurn), cost + first - kRefreshMicros - 1000);
  EXPECT_EQ(world.pauses[1].second - world.pauses[1].first, kPauseMicros);
  EXPECT_GE(pausedDelay, 100'000 + kPauseMicros);
  EXPECT_LE(pausedDelay, 100'000 + kPauseMicros + 1000);
  EXPECT_FALSE(keyAfterPause);
  EXPECT_EQ(world.titles, (std::vector<std::string>{"ROTAVEX - paused", "ROTAVEX",
                                                    "ROTAVEX - paused", "ROTAVEX"}));
  EXPECT_GE(world.presentsWhenPaused, 2);
}

}  // namespace
