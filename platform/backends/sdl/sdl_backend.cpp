// The SDL2 window: shows the screen as a 4:3 monitor showed it and turns key presses into the
// PC's keyboard codes.
//
// The picture goes one of two ways, each a Presenter (sdl_presenters.h) that the base drives
// (window_backend.h): through SDL's window surface, with no OpenGL loaded at all, or through a
// GPU renderer, which is chosen only when the GPU renders for real (present_choice.h). Either
// way only what changed since the last present is converted, through a 16-entry table, into
// pixels of the target's own format (frame_scaler.h), and the window is updated at most once
// per refresh of the display. The GPU path presents with vertical sync. Waiting blocks on the
// window system's event queue with a timeout, so a program waiting for a key costs next to
// nothing.
//
// SIGINT, SIGTERM and SIGHUP end the run as closing the window does, with exit code 130, 143
// and 129 and the run's files finished: SDL turns the first two into a quit event, and the
// handler put in front of SDL's notes which one came; SIGHUP (the terminal closed), which SDL
// leaves alone, has a handler of ours. A display that goes away ends the run with a plain line
// and exit code 1, the files finished too, instead of the X library's own exit.
#include <dirent.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backends/backends.h"
#include "platform/backends/quit_signals.h"
#include "platform/backends/sdl/sdl_keymap.h"
#include "platform/backends/sdl/sdl_library.h"
#include "platform/backends/sdl/sdl_presenters.h"
#include "platform/backends/window/present_choice.h"
#include "platform/backends/window/window_backend.h"
#include "platform/backends/window/window_size.h"
#include "platform/host.h"

// The window's icon, drawn at build time by tools/icongen (cmake/release.cmake).
#include "generated/window_icon.h"

namespace {

// The signal that asked the program to quit, 0 for none.
volatile std::sig_atomic_t quitSignal = 0;
// The signals that end the run (quit_signals.h), so that its files are finished and its place
// kept whichever comes.
using plat::kAlwaysQuitSignals;
using plat::kQuitSignals;
constexpr int kWatched = int(std::size(kQuitSignals));
struct sigaction sdlHandlers[kWatched];  // the handlers before ours (SDL's), called after ours
bool watched[kWatched];

void NoteQuitSignal(int sig) {
  if (quitSignal == 0) quitSignal = sig;
  for (int i = 0; i < kWatched; ++i)
    if (kQuitSignals[i] == sig && sdlHandlers[i].sa_handler != SIG_DFL &&
        sdlHandlers[i].sa_handler != SIG_IGN)
      sdlHandlers[i].sa_handler(sig);
}

// Puts NoteQuitSignal in front of the handlers SDL installed (and in place of the default end
// of SIGHUP). A signal the program was started ignoring (nohup; a shell without job control
// makes SIGINT so for a program in the background) stays so.
void WatchQuitSignals() {
  for (int i = 0; i < kWatched; ++i) {
    watched[i] = false;
    struct sigaction current;
    if (sigaction(kQuitSignals[i], nullptr, &current) != 0) continue;
    if (current.sa_handler == SIG_IGN || current.sa_handler == NoteQuitSignal ||
        (current.sa_flags & SA_SIGINFO))
      continue;
    // SDL handles SIGINT and SIGTERM itself; where it left one at its default, it is left so.
    // The signals after SIGHUP are taken only at their default: another's handler is theirs.
    const bool sdls = kQuitSignals[i] == SIGINT || kQuitSignals[i] == SIGTERM;
    if (current.sa_handler == SIG_DFL ? sdls : size_t(i) >= kAlwaysQuitSignals) continue;
    sdlHandlers[i] = current;
    struct sigaction ours = current;
    ours.sa_handler = NoteQuitSignal;
    sigemptyset(&ours.sa_mask);
    watched[i] = sigaction(kQuitSignals[i], &ours, nullptr) == 0;
  }
}

// Gives SDL its handlers back, for SDL_Quit to remove.
void UnwatchQuitSignals() {
  for (int i = 0; i < kWatched; ++i)
    if (watched[i]) sigaction(kQuitSignals[i], &sdlHandlers[i], nullptr);
}

// The X library ends the process when its connection to the display breaks; its handler is
// replaced by one that ends the run the program's own way. The library is the one SDL loaded.
int OnDisplayLost(void*) {
  const char* display = std::getenv("DISPLAY");
  AbandonRun(
      1, std::string("the connection to the display ") + (display ? display : "") + " was lost");
}

void WatchDisplay() {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return;
  using Handler = int (*)(void*);
  using SetHandler = Handler (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetIOErrorHandler"))) set(OnDisplayLost);
  dlclose(x11);  // SDL keeps it loaded
}

// Starts SDL's video on a real display. Left to itself SDL falls back to an invisible offscreen
// driver when there is no display, so the drivers that show a window are tried by name, unless
// the user chose one with SDL_VIDEODRIVER. On failure `error` says why.
bool StartVideo(std::string& error) {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if (chosen && *chosen) {
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    error = SDL_GetError();
    return false;
  }
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  struct Driver {
    const char* name;
    std::string failure;
  };
  std::vector<Driver> drivers;
  if (x11 && *x11) drivers.push_back({"x11", std::string("cannot reach the X display ") + x11});
  if (wayland && *wayland)
    drivers.push_back({"wayland", std::string("cannot reach the Wayland display ") + wayland});
  if (drivers.empty()) drivers.push_back({"kmsdrm", ""});  // a Linux console, no desktop
  for (const Driver& d : drivers) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, d.name);
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    if (error.empty()) error = d.failure;
    SDL_Quit();
  }
  if (error.empty()) error = "no display: DISPLAY and WAYLAND_DISPLAY are not set";
  return false;
}

// Whether the machine has a GPU device at all. Without one there is nothing to ask OpenGL
// about: whatever it offers renders on the CPU.
bool HasGpuDevice() {
#ifdef __linux__
  DIR* dri = opendir("/dev/dri");
  if (!dri) return false;
  bool found = false;
  while (dirent* e = readdir(dri)) found |= std::strncmp(e->d_name, "renderD", 7) == 0;
  closedir(dri);
  return found;
#else
  return true;
#endif
}

// Asks OpenGL for its renderer in a child process, so that this process never loads it (a
// software OpenGL alone maps tens of megabytes and starts a thread per core). The child starts
// while this process opens its display and is heard when the window is made.
class GlProbe {
 public:
  void Start() {
    report_.device = HasGpuDevice();
    if (!report_.device) return;
    int fds[2];
    if (pipe(fds) != 0) return Failed("no pipe");
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ < 0) {
      close(fds[0]);
      close(fds[1]);
      return Failed("no child process");
    }
    if (pid_ == 0) {
      close(fds[0]);
      const std::string answer = Ask();
      (void)!write(fds[1], answer.data(), answer.size());
      _exit(0);
    }
    close(fds[1]);
    fd_ = fds[0];
  }

  // The answer (at most two seconds later).
  GlReport Finish() {
    if (fd_ < 0) return report_;
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
      pollfd p{fd_, POLLIN, 0};
      if (left <= 0 || poll(&p, 1, int(left)) <= 0) break;
      char buf[256];
      const ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      answer.append(buf, size_t(n));
    }
    close(fd_);
    fd_ = -1;
    if (waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      answer.clear();
    }
    waitpid(pid_, nullptr, 0);
    if (answer.size() > 1 && answer[0] == '=') {
      report_.context = true;
      report_.renderer = answer.substr(1);
    } else {
      Failed(answer.size() > 1 ? answer.substr(1) : "the probe gave no answer");
    }
    return report_;
  }

 private:
  void Failed(const std::string& why) {
    report_.context = false;
    report_.failure = why;
  }

  // In the child: "=" and the renderer string, or "!" and why there is none.
  static std::string Ask() {
    std::string error;
    if (!StartVideo(error)) return "!" + error;
    SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w || !SDL_GL_CreateContext(w)) return std::string("!") + SDL_GetError();
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    return name ? "=" + std::string(reinterpret_cast<const char*>(name)) : "!no renderer string";
  }

  GlReport report_;
  pid_t pid_ = -1;
  int fd_ = -1;
};

class SdlBackend final : public WindowBackend {
 public:
  explicit SdlBackend(const PlatformOptions& options) : WindowBackend(options) {
    fullscreen_ = options.fullscreen;
    speed_ = options.speed;
    // The library comes now that a window is wanted (sdl_library.h); without it there is none.
    if (!sdl_library::Load(error_)) return;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // A reader may sit on one page for long; the desktop's screen saver stays allowed, as for
    // any document on the screen.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // In full screen the window stays when another window takes the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (options.renderer == "auto") probe_.Start();
    ready_ = StartVideo(error_);
    quitSignal = 0;
    if (ready_) {
      SDL_StopTextInput();  // keys are read as key events; no input method is involved
      WatchQuitSignals();
      if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) WatchDisplay();
    }
  }

  ~SdlBackend() override {
    CloseMode();
    if (ready_) {
      UnwatchQuitSignals();
      SDL_Quit();
    }
  }

  bool OpenMode(int width, int height) override {
    if (!Available()) return false;
    modeW_ = width;
    modeH_ = height;
    if (!window_ && !CreateWindow()) {
      error_ = SDL_GetError();
      ready_ = false;
      Available();
      return false;
    }
    return OpenPicture();
  }

  void CloseMode() override {
    if (window_) KeepLeftSize();
    presenter_.reset();  // its texture and renderer go before the window
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    pending_ = false;
  }

  bool Pump(KeyBuffer& keys) override {
    FlipIfDue();
    SDL_Event ev;
    while (!Quitting() && SDL_PollEvent(&ev)) Handle(ev, keys);
    return !Quitting();
  }

  bool Wait(KeyBuffer& keys, int timeoutMs) override {
    if (Quitting()) return false;
    bool gotKey = false;
    SDL_Event ev;
    while (!Quitting() && SDL_PollEvent(&ev)) gotKey |= Handle(ev, keys);
    const uint64_t deadline = NowMicros() + uint64_t(timeoutMs > 0 ? timeoutMs : 0) * 1000;
    while (!gotKey && !Quitting()) {
      FlipIfDue();
      const uint64_t now = NowMicros();
      if (now >= deadline) break;
      // A picture waiting for the next refresh is shown when it comes, and a notice goes when
      // its time is up.
      const uint64_t until =
          WakeBy(pending_ ? std::min(deadline, lastFlip_ + refreshMicros_) : deadline);
      const int ms = until > now ? int((until - now + 999) / 1000) : 0;
      if (SDL_WaitEventTimeout(&ev, ms)) {
        gotKey |= Handle(ev, keys);
        while (!Quitting() && SDL_PollEvent(&ev)) gotKey |= Handle(ev, keys);
      }
    }
    return !Quitting();
  }

  int QuitCode() const override { return quitSignal ? 128 + quitSignal : 0; }
  bool QuitAsked() const override { return quitSignal != 0; }

  void ShowTitle(const std::string& title) override {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
  }

  bool CopyText(const std::string& text) override {
    return window_ && SDL_SetClipboardText(text.c_str()) == 0;
  }

 private:
  // The window was closed or a signal asked to quit.
  bool Quitting() const { return quit_ || quitSignal != 0; }

  bool CreateWindow() {
    int dw, dh;
    DisplaySize(modeW_, dw, dh);
    SDL_Rect usable{0, 0, 0, 0};
    const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    // Room for the picture, and for a title bar above it.
    const int roomH = known && usable.h > 64 ? usable.h - 32 : known ? usable.h : 0;
    const WindowSize size =
        FitWindow(dw, dh, options_.zoom, known, usable.w, roomH, usable.w, usable.h);
    const int w = size.w, h = size.h;
    const std::string& zoomNote = size.note;
    // Created hidden and shown once its renderer exists: an OpenGL renderer may replace the
    // window with a new one, and nobody should see (or find) the first.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(PlayerTitle(speed_, paused_).c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) return false;
    windowed_ = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h};
    openW_ = w;
    openH_ = h;
    SDL_SetWindowMinimumSize(window_, dw / 2, dh / 2);
    PresentChoice choice = ChoosePresentPath(options_.renderer, probe_.Finish());
    if (choice.gpu) {
      presenter_ =
          MakeSdlTexturePresenter(window_, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
      if (!presenter_) {
        choice.why += std::string("; no GPU renderer: ") + SDL_GetError();
        choice.gpu = false;
      }
    }
    if (!choice.gpu && !(presenter_ = MakeSdlSurfacePresenter(window_))) {
      // No surface of a format we write (or none at all): whatever renderer SDL has.
      choice.why += "; no window surface to write into";
      choice.gpu = true;
      if (!(presenter_ = MakeSdlTexturePresenter(window_, 0))) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
      }
    }
    SDL_DisplayMode display;
    const int hz = SDL_GetWindowDisplayMode(window_, &display) == 0 ? display.refresh_rate : 0;
    refreshMicros_ = 1000000 / uint64_t(hz > 0 ? hz : 60);
    presenting_ = std::string(choice.gpu ? "gpu" : "software") + " (" + choice.why + "), " +
                  std::to_string(hz > 0 ? hz : 60) + " Hz" + (hz > 0 ? "" : " (assumed)") +
                  (zoomNote.empty() ? ""
                                    : "; " + zoomNote + " (" + std::to_string(w) + " x " +
                                          std::to_string(h) + ")");
    SetIcon();
    SDL_ShowWindow(window_);
    ShowPointer();
    return true;
  }

  // The program's own icon, the essay's spinner, rather than the window manager's generic one.
  // Set on the window as it will be shown (an OpenGL renderer may have replaced the first).
  void SetIcon() {
    static_assert(sizeof window_icon::kRgba == size_t(window_icon::kSize) * window_icon::kSize * 4);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(window_icon::kRgba), window_icon::kSize, window_icon::kSize, 32,
        window_icon::kSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);  // SDL keeps a copy
    SDL_FreeSurface(icon);
  }

  // Full screen is asked of the window manager. With none (a bare X server) nobody acts on the
  // request: the window keeps its place and size while SDL takes it for the desktop's size, and
  // still does after leaving full screen, so the picture was laid out for the desktop in the
  // smaller window: low, its bottom cut off. Leaving therefore sets the window's place and size
  // from before again; a window manager has restored them already, and this changes nothing.
  // (In full screen itself, with no window manager, the picture stays laid out so.)
  void ToggleFullscreen() {
    if (!window_) return;
    fullscreen_ = !fullscreen_;
    if (fullscreen_) {
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    }
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullscreen_) {
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
    ShowPointer();
    Render();
  }

  // The zoom the window's size comes to, out of full screen, before the window goes.
  void KeepLeftSize() {
    int w = windowed_.w, h = windowed_.h;
    if (!fullscreen_) SDL_GetWindowSize(window_, &w, &h);
    int dw, dh;
    DisplaySize(modeW_, dw, dh);
    leftZoom_ = LeftZoom(w, h, openW_, openH_, dw, dh, options_.zoom);
    shownOnce_ = true;
  }

  // The PC showed no mouse pointer in graphics mode; in full screen neither do we.
  void ShowPointer() { SDL_ShowCursor(fullscreen_ ? SDL_DISABLE : SDL_ENABLE); }

  // Handles one event; true when it put a key into the buffer or brought a control.
  bool Handle(const SDL_Event& ev, KeyBuffer& keys) {
    switch (ev.type) {
      case SDL_QUIT: quit_ = true; return false;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED: Render(); break;
          default: break;
        }
        return false;
      case SDL_KEYDOWN: {
        const SDL_Keysym& k = ev.key.keysym;
        MappedKey m = MapSdlKey(k.sym, k.scancode, k.mod);
        switch (m.action) {
          case MappedKey::kKey: keys.Push(m.key); return true;
          case MappedKey::kControl:
            if (ev.key.repeat) return false;
            if (m.control == Control::kFullScreen) {
              ToggleFullscreen();
              return false;
            }
            controls_.Push(m.control);  // the machine saves the screen and applies the rest
            return true;
          case MappedKey::kNone: return false;
        }
        return false;
      }
      default: return false;
    }
  }

  SDL_Window* window_ = nullptr;
  SDL_Rect windowed_{};  // the window's place and size out of full screen
  GlProbe probe_;
};

}  // namespace

std::unique_ptr<Backend> plat::MakeSdlBackend(const PlatformOptions& options) {
  return std::make_unique<SdlBackend>(options);
}
