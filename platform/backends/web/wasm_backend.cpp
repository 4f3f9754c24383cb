// The web page backend: shows the screen in a canvas and reads the keyboard of the tab.
//
// The program keeps its one blocking control flow: it is built with Asyncify, and every wait
// (a key, a Delay, the pacer's sleeps) suspends the program and hands the browser its event
// loop until a key arrives or the time is up, so the page stays responsive and keys queue up as
// they did on the PC. Drawing that runs without a wait (at --speed=max, or when drawing is
// slower than the machine modelled) still gives the browser the event loop at each refresh, so
// the canvas is painted and keys come in.
//
// The canvas has the mode's own size; the page's style stretches it to a 4:3 box with
// nearest-pixel scaling. The page itself (web/page/) may set Module.rotavexPage to hear
// of the mode opening and closing, each screen shown, the words of each wait and the end of the
// program.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/backends/backends.h"
#include "platform/backends/shown_copy.h"
#include "platform/backends/web/wasm_backend.h"
#include "platform/backends/web/wasm_keymap.h"
#include "platform/host.h"

#ifndef ROTAVEX_VERSION
#define ROTAVEX_VERSION "unknown"
#endif

// ------------------------------------------------------------------ the page's side
// The bodies below are JavaScript, which the C++ formatter would break.
// clang-format off

EM_JS(int, rotavex_web_available, (), { return Module['canvas'] ? 1 : 0; });

EM_JS(void, rotavex_web_open, (int w, int h), {
  var canvas = Module['canvas'];
  canvas.width = w;
  canvas.height = h;
  Module.rotavexImage = null;
  var page = Module['rotavexPage'];
  if (page && page.open) page.open(w, h);
});

EM_JS(void, rotavex_web_close, (), {
  var page = Module['rotavexPage'];
  if (page && page.close) page.close();
});

// Puts the rectangle (x, y, rw, rh) of the w x h RGBA pixels in the program's memory into the
// canvas. The ImageData is kept while the memory and the buffer stay where they are.
EM_JS(void, rotavex_web_present, (const unsigned char* rgba, int w, int h, int x, int y, int rw,
                                  int rh), {
  var canvas = Module['canvas'];
  if (!Module.rotavexContext) Module.rotavexContext = canvas.getContext('2d', {alpha: false});
  var img = Module.rotavexImage;
  if (!img || img.data.buffer !== HEAPU8.buffer || Module.rotavexImagePtr !== rgba ||
      img.width !== w || img.height !== h) {
    img = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4), w, h);
    Module.rotavexImage = img;
    Module.rotavexImagePtr = rgba;
  }
  Module.rotavexContext.putImageData(img, 0, 0, x, y, rw, rh);
  var page = Module['rotavexPage'];
  if (page && page.presented) page.presented();
});

// Suspends the program for `ms` milliseconds, or until rotavex_web_wake is called. A pause of 0
// still lets the browser run its event loop (painting, key events) once. A timer set while a
// timer's callback runs, as each nap's is, is held to at least 4 ms by the browser: a pause of 0
// comes back with a message instead, and a longer one with the scheduler's delayed task where
// the browser has one, which is not held so.
EM_ASYNC_JS(void, rotavex_web_nap, (int ms), {
  await new Promise(function(resolve) {
    var over = false;
    var done = function() {
      // A program the page has stopped (to start it again elsewhere) never wakes.
      if (over || Module.rotavexStopped) return;
      over = true;
      Module.rotavexWake = null;
      resolve();
    };
    Module.rotavexWake = done;
    if (ms <= 0) {
      if (!Module.rotavexChannel) Module.rotavexChannel = new MessageChannel();
      Module.rotavexChannel.port1.onmessage = done;
      Module.rotavexChannel.port2.postMessage(0);
    } else if (globalThis.scheduler && scheduler.postTask) {
      scheduler.postTask(done, {delay: ms});
    } else {
      setTimeout(done, ms);
    }
  });
});

// Ends the current nap early. Called from a key handler: the program resumes only after the
// handler has returned, since a resolved promise continues in a later microtask.
EM_JS(void, rotavex_web_wake, (), {
  if (Module.rotavexWake) Module.rotavexWake();
});

// The words of the screen at a wait: the new texts as UTF-8 lines joined by newlines.
EM_JS(void, rotavex_web_texts, (const char* joined), {
  var page = Module['rotavexPage'];
  if (page && page.texts) page.texts(UTF8ToString(joined));
});

// The player's screenshot (Ctrl+F5, PrintScreen): the canvas as shown, downloaded as a PNG, and
// the page's notice says under what name. (An EM_JS body goes through the C++ preprocessor: an
// empty string must be "", since '' is no valid token there.)
EM_JS(void, rotavex_web_save_screen, (), {
  var name = 'rotavex-' + new Date().toISOString().replace(/[-:]/g, "").slice(0, 15) + '.png';
  Module['canvas'].toBlob(function(blob) {
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    a.click();
    setTimeout(function() { URL.revokeObjectURL(a.href); }, 1000);
    var page = Module['rotavexPage'];
    if (page && page.notice) page.notice('screen saved as ' + name + ' (downloaded)');
  }, 'image/png');
});

// What a player's control did ("speed 2x", "paused: ..."): the page shows it over the picture
// for a moment and puts it into its live region.
EM_JS(void, rotavex_web_notice, (const char* line), {
  var page = Module['rotavexPage'];
  if (page && page.notice) page.notice(UTF8ToString(line));
});

// Alt+Enter: the page's full screen on and off, as its button does.
EM_JS(void, rotavex_web_full_screen, (), {
  var page = Module['rotavexPage'];
  if (page && page.toggleFullScreen) page.toggleFullScreen();
});

// The tab's title shows the speed and the pause, as the window's title does.
EM_JS(void, rotavex_web_title, (const char* title), { document.title = UTF8ToString(title); });

// The player's speed (0: as fast as it goes) and pause, for the page's strip and its memory of
// the speed chosen.
EM_JS(void, rotavex_web_player, (double speed, int paused), {
  var page = Module['rotavexPage'];
  if (page && page.player) page.player(speed > 0 ? speed : 0, !!paused);
});

// The player's Back (0), Forward (1) and Contents (2): the page does them from the places it
// was told, by starting the program again at a place.
EM_JS(void, rotavex_web_control, (int which), {
  var page = Module['rotavexPage'];
  if (page && page.control) page.control(['back', 'forward', 'contents'][which]);
});

// A shown wait has begun (PlaceInfo): its number, its place as a key script, its first line of
// words, its title and its part of the essay as the contents' map names them, what it accepts
// and the choices it offers ("A\tthe spinners" lines), and the program's version, for the
// page's history, links, contents and the place kept for the next visit.
EM_JS(void, rotavex_web_place, (double wait, const char* keys, const char* firstLine,
                                const char* title, const char* section, const char* accepts,
                                const char* choices, const char* version), {
  var page = Module['rotavexPage'];
  if (!page || !page.place) return;
  var offered = UTF8ToString(choices);
  page.place({
    wait: wait,
    keys: UTF8ToString(keys),
    firstLine: UTF8ToString(firstLine),
    title: UTF8ToString(title),
    section: UTF8ToString(section),
    accepts: UTF8ToString(accepts),
    choices: offered === "" ? [] : offered.split('\n').map(function(line) {
      return [line.charAt(0), line.slice(2)];
    }),
    version: UTF8ToString(version)
  });
});

// The wait of the place last told blocks, its screen in the canvas.
EM_JS(void, rotavex_web_place_shown, (), {
  var page = Module['rotavexPage'];
  if (page && page.placeShown) page.placeShown();
});

// Suspends the program and never resumes it.
EM_ASYNC_JS(void, rotavex_web_halt, (), { await new Promise(function() {}); });

EM_JS(void, rotavex_web_ended, (int code), {
  var page = Module['rotavexPage'];
  if (page && page.ended) page.ended(code);
});

// clang-format on
// ------------------------------------------------------------------ the backend

namespace {

// The longest the program runs without handing the browser its event loop: one refresh.
constexpr uint64_t kYieldMicros = 1000000 / 70;

class WasmBackend final : public Backend {
 public:
  explicit WasmBackend(const PlatformOptions& options) : maxSpeed_(!(options.speed > 0)) {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, &OnKeyDown);
    lastYield_ = NowMicros();
    // The tab's title says a speed given in the address from the start, as the window's does.
    rotavex_web_title(PlayerTitle(options.speed, false).c_str());
  }

  ~WasmBackend() override {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, nullptr);
  }

  bool PacesDrawing() const override { return true; }
  bool SleepsInDelay() const override { return true; }
  bool HasTypist() const override { return true; }

  bool Available() override { return rotavex_web_available() != 0; }

  bool OpenMode(int width, int height) override {
    if (!Available()) return false;
    modeW_ = width;
    modeH_ = height;
    shown_.Reset(width, height);
    rgba_.assign(size_t(width) * height, 0xff000000u);
    dirty_ = ScreenRect::Nothing();
    flushed_ = false;
    rotavex_web_open(width, height);
    return true;
  }

  void CloseMode() override {
    if (modeW_ == 0) return;
    modeW_ = modeH_ = 0;
    rotavex_web_close();
  }

  // Keeps what changed of the screen; the canvas gets it when the browser next has the event
  // loop (Flush), which is the first moment it could be painted. So however often the program
  // shows its screen, the canvas is written at most once per hand-over, and those come at most
  // once per refresh while the program draws.
  void Present(const ShownScreen& screen) override {
    if (modeW_ == 0 || screen.width != modeW_ || screen.height != modeH_) return;
    // New colours change every pixel: TakeChanged then gives the whole screen.
    dirty_.Add(shown_.TakeChanged(screen));
    // The mode's first screen goes to the browser at the next look at the keyboard, however
    // soon: drawing that starts slower than the era's (tables and images made at start-up)
    // would otherwise hold it back for a refresh.
    if (!flushed_) lastYield_ = 0;
  }

  // The page puts them into its live region and its Text view.
  void ShowTexts(const std::vector<std::string>& lines) override {
    std::string joined;
    for (const std::string& line : lines) joined += (joined.empty() ? "" : "\n") + line;
    rotavex_web_texts(joined.c_str());
  }

  bool Pump(KeyBuffer& keys) override {
    if (NowMicros() - lastYield_ >= kYieldMicros) Nap(0);
    Move(keys);
    return true;
  }

  bool Wait(KeyBuffer& keys, int timeoutMs) override {
    if (placeToShow_) {
      placeToShow_ = false;
      Flush();
      rotavex_web_place_shown();
    }
    const uint64_t deadline = NowMicros() + uint64_t(timeoutMs > 0 ? timeoutMs : 0) * 1000;
    for (;;) {
      if (!pending_.empty() || !controls_.Empty()) break;
      const uint64_t now = NowMicros();
      if (now >= deadline) break;
      Nap(int((deadline - now + 999) / 1000));
    }
    Move(keys);
    return true;
  }

  uint64_t NowMicros() override { return uint64_t(emscripten_get_now() * 1000.0); }

  bool TakeControl(Control& c) override { return controls_.Take(c); }

  // The page hears of each place at once, and once the wait blocks, with its screen in the
  // canvas, that it is shown (for a small picture of it).
  void PlaceReached(const PlaceInfo& place) override {
    std::string choices;
    for (const auto& [letter, what] : place.choices)
      choices += (choices.empty() ? "" : "\n") + std::string(1, letter) + '\t' + what;
    rotavex_web_place(double(place.wait), place.keys().c_str(), place.firstLine.c_str(),
                      place.title.c_str(), place.section.c_str(), place.accepts.c_str(),
                      choices.c_str(), ROTAVEX_VERSION);
    placeToShow_ = true;
  }

  // The page shows the line over its picture and says it in its live region; it has no
  // standard error a person reads (what the program writes there goes to its text screen, seen
  // at the end), so the line goes to the page alone.
  void ShowNotice(const std::string& line, bool /*said*/) override {
    rotavex_web_notice(line.c_str());
  }

  void ShowPlayerState(double speed, bool paused) override {
    maxSpeed_ = !(speed > 0);
    rotavex_web_title(PlayerTitle(speed, paused).c_str());
    rotavex_web_player(speed, paused ? 1 : 0);
  }

 private:
  static EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* e, void* user) {
    auto* self = static_cast<WasmBackend*>(user);
    const DomKeyResult r =
        MapDomKey(e->key, e->code, e->shiftKey, e->ctrlKey, e->altKey, e->metaKey);
    if (r.isControl) {
      // The page saves the screen and goes full screen itself; the rest is the machine's.
      if (r.control == Control::kSaveScreen) {
        if (!e->repeat) rotavex_web_save_screen();
      } else if (r.control == Control::kFullScreen) {
        if (!e->repeat) rotavex_web_full_screen();
      } else if (r.control == Control::kBack || r.control == Control::kForward ||
                 r.control == Control::kContents) {
        // The page goes back and forward by starting the program again at a place, and shows
        // the contents over the picture itself.
        if (!e->repeat)
          rotavex_web_control(r.control == Control::kBack      ? 0
                              : r.control == Control::kForward ? 1
                                                               : 2);
      } else {
        self->controls_.Push(r.control);
        rotavex_web_wake();
      }
    }
    if (r.deliver) {
      // No more than the PC's buffer held is kept between two reads; the PC beeped at the rest.
      if (self->pending_.size() < KeyBuffer::kCapacity) self->pending_.push_back(r.key);
      rotavex_web_wake();
    }
    return r.preventDefault ? EM_TRUE : EM_FALSE;
  }

  // Puts what changed of the screen last shown into the canvas: only those pixels are converted
  // and written.
  void Flush() {
    if (dirty_.Empty() || modeW_ == 0) return;
    const ScreenRect r = dirty_;
    dirty_ = ScreenRect::Nothing();
    flushed_ = true;
    uint32_t colour[16];  // RGBA bytes in memory order, as the canvas takes them
    for (int i = 0; i < 16; ++i)
      colour[i] = 0xff000000u | uint32_t(shown_.rgb[i][2]) << 16 | uint32_t(shown_.rgb[i][1]) << 8 |
                  shown_.rgb[i][0];
    for (int y = r.y1; y <= r.y2; ++y) {
      const size_t row = size_t(y) * modeW_;
      for (int x = r.x1; x <= r.x2; ++x) rgba_[row + x] = colour[shown_.pixels[row + x] & 15];
    }
    rotavex_web_present(reinterpret_cast<const unsigned char*>(rgba_.data()), modeW_, modeH_, r.x1,
                        r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1);
  }

  // Hands the browser its event loop for `ms` milliseconds (or until a key), canvas up to date.
  // Unpaced, short pauses in a row (a Delay(10) loop) would write the canvas more often than
  // the screen refreshes: then a screen is passed on at most once per refresh, and a pause of
  // a refresh or more always gets the latest.
  void Nap(int ms) {
    const uint64_t now = NowMicros();
    if (!maxSpeed_ || uint64_t(ms) * 1000 >= kYieldMicros || now - lastFlush_ >= kYieldMicros) {
      if (!dirty_.Empty()) lastFlush_ = now;
      Flush();
    }
    rotavex_web_nap(ms);
    lastYield_ = NowMicros();
  }

  void Move(KeyBuffer& keys) {
    while (!pending_.empty()) {
      keys.Push(pending_.front());
      pending_.pop_front();
    }
  }

  bool maxSpeed_;                 // max speed: drawing is not paced
  std::deque<KeyEntry> pending_;  // typed since the program last took keys
  ControlQueue controls_;         // the player's, not yet taken
  uint64_t lastYield_ = 0;        // when the browser last had the event loop
  uint64_t lastFlush_ = 0;        // when the canvas was last written
  int modeW_ = 0, modeH_ = 0;
  ShownCopy shown_;
  std::vector<uint32_t> rgba_;
  ScreenRect dirty_ = ScreenRect::Nothing();  // where shown_ differs from what the canvas has
  bool flushed_ = false;                      // the canvas has had a screen of this mode
  bool placeToShow_ = false;                  // a place was told and its wait has not blocked
};

}  // namespace

std::unique_ptr<Backend> plat::MakeWasmBackend(const PlatformOptions& options) {
  return std::make_unique<WasmBackend>(options);
}

void plat::WasmProgramEnded(int code) { rotavex_web_ended(code); }

// The page stops this program for good before it starts the next one at another place: its
// key handler goes (the program itself, suspended, never wakes: rotavex_web_nap). Called from
// the page while the program is suspended, as a key handler is.
extern "C" EMSCRIPTEN_KEEPALIVE void rotavex_web_stop() {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, nullptr);
}

void plat::WasmHaltProgram() {
  rotavex_web_halt();
  __builtin_unreachable();
}
