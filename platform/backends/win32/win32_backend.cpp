// The Win32 window: the SDL window's peer on Windows, written on the Windows API alone (Debian
// has no SDL for mingw-w64). It shows the screen as a 4:3 monitor showed it and turns key
// presses into the PC's keyboard codes (win32_keymap.h).
//
// The picture is converted, only where it changed, through a 16-entry table straight into a DIB
// section of the window's size (frame_scaler.h: sharp pixels at 1x and above, as in the SDL
// window's surface path), and copied to the window with BitBlt at most once per refresh of the
// display: a GdiPresenter (win32_gdi_presenter.h) that the base drives (window_backend.h).
// Waiting blocks on the window's message queue with a timeout, so a program waiting for a key
// costs next to nothing.
//
// Closing the window ends the run with exit code 0; the console's Ctrl+C and Ctrl+Break end it
// with 130 and its closing with 129, the run's files finished (win32_quit.h). Alt+Enter fills
// the monitor with a borderless window and back. A program started without a console of its
// own (from Explorer) shows what it had to say at its end in a message box.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/backends.h"
#include "platform/backends/win32/win32_gdi_presenter.h"
#include "platform/backends/win32/win32_keymap.h"
#include "platform/backends/win32/win32_quit.h"
#include "platform/backends/window/window_backend.h"
#include "platform/backends/window/window_size.h"
#include "platform/host.h"

// The window's icon, drawn at build time by tools/icongen (cmake/windows.cmake).
#include "generated/window_icon.h"

namespace {

// ----------------------------------------------------------------- no console of its own
// Started from Explorer, the program is alone on a console Windows made for it: the console
// is let go (it would stand empty beside the window) and what the program writes on standard
// output and error is kept in a file of its own, shown in a message box at the end. Started
// from a console (cmd, PowerShell), with its output redirected, or under Wine from a terminal,
// it writes there as on any other system.
class LoneConsole {
 public:
  LoneConsole() {
    // Windows' C library buffers standard error when it goes to a file or a pipe; a plain line
    // is to be there when said, as on other systems.
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    if (!Alone()) return;
    if (GetConsoleWindow()) FreeConsole();
    char folder[MAX_PATH], name[MAX_PATH];
    if (!GetTempPathA(MAX_PATH, folder) || !GetTempFileNameA(folder, "rtx", 0, name)) return;
    path_ = name;
    // Both streams into one file through one descriptor, so that their lines keep their order.
    if (!std::freopen(name, "w+", stdout)) return;
    _dup2(_fileno(stdout), 2);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    std::atexit(ShowAtEnd);
    active_ = this;
  }

 private:
  static bool Alone() {
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err && err != INVALID_HANDLE_VALUE) {
      const DWORD type = GetFileType(err);
      if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE) return false;  // redirected
    }
    if (!GetConsoleWindow()) return true;  // nowhere to write at all
    // Wine gives a program started from a terminal a console of its own too.
    if (GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version")) return false;
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
  }

  static void ShowAtEnd() {
    LoneConsole* self = active_;
    if (!self) return;
    std::fflush(stdout);
    std::string text;
    if (std::FILE* f = std::fopen(self->path_.c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
      std::fclose(f);
    }
    std::fclose(stdout);
    DeleteFileA(self->path_.c_str());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!text.empty()) MessageBoxA(nullptr, text.c_str(), "ROTAVEX", MB_OK | MB_ICONINFORMATION);
  }

  std::string path_;
  static LoneConsole* active_;
};
LoneConsole* LoneConsole::active_ = nullptr;
LoneConsole loneConsole;

// ----------------------------------------------------------------- the window
constexpr char kClassName[] = "ROTAVEX";

// The 48 x 48 icon (RGBA) as a Windows icon.
HICON MakeIcon() {
  const int n = window_icon::kSize;
  BITMAPV5HEADER h{};
  h.bV5Size = sizeof h;
  h.bV5Width = n;
  h.bV5Height = -n;
  h.bV5Planes = 1;
  h.bV5BitCount = 32;
  h.bV5Compression = BI_BITFIELDS;
  h.bV5RedMask = 0x00ff0000;
  h.bV5GreenMask = 0x0000ff00;
  h.bV5BlueMask = 0x000000ff;
  h.bV5AlphaMask = 0xff000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!colour) return nullptr;
  auto* out = static_cast<uint8_t*>(bits);
  for (int i = 0; i < n * n; ++i) {
    out[i * 4 + 0] = window_icon::kRgba[i * 4 + 2];
    out[i * 4 + 1] = window_icon::kRgba[i * 4 + 1];
    out[i * 4 + 2] = window_icon::kRgba[i * 4 + 0];
    out[i * 4 + 3] = window_icon::kRgba[i * 4 + 3];
  }
  HBITMAP mask = CreateBitmap(n, n, 1, 1, nullptr);
  ICONINFO info{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(colour);
  return icon;
}

class Win32Backend final : public WindowBackend {
 public:
  explicit Win32Backend(const PlatformOptions& options) : WindowBackend(options) {
    // Pixels are the display's own, never scaled up (and blurred) by Windows.
    SetProcessDPIAware();
    instance_ = GetModuleHandleA(nullptr);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance_;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kClassName;
    icon_ = MakeIcon();
    wc.hIcon = icon_;
    wc.hIconSm = icon_;
    ready_ = RegisterClassExA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    if (!ready_) error_ = "cannot register the window's class (" + LastError() + ")";
    fullscreen_ = options.fullscreen;
    speed_ = options.speed;
    WatchConsoleQuit();
  }

  ~Win32Backend() override {
    CloseMode();
    UnwatchConsoleQuit();
    if (icon_) DestroyIcon(icon_);
  }

  bool OpenMode(int width, int height) override {
    if (!Available()) return false;
    modeW_ = width;
    modeH_ = height;
    if (!window_ && !CreateTheWindow()) {
      ready_ = false;
      Available();
      return false;
    }
    return OpenPicture();
  }

  void CloseMode() override {
    if (window_) {
      KeepLeftSize();
      SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
      DestroyWindow(window_);
    }
    window_ = nullptr;
    presenter_.reset();
    gdi_ = nullptr;
    pending_ = false;
  }

  bool Pump(KeyBuffer& keys) override {
    FlipIfDue();
    Drain(keys);
    return !Quitting();
  }

  bool Wait(KeyBuffer& keys, int timeoutMs) override {
    if (Quitting()) return false;
    bool gotKey = Drain(keys);
    const uint64_t deadline = NowMicros() + uint64_t(timeoutMs > 0 ? timeoutMs : 0) * 1000;
    while (!gotKey && !Quitting()) {
      FlipIfDue();
      const uint64_t now = NowMicros();
      if (now >= deadline) break;
      // A picture waiting for the next refresh is shown when it comes; the console's Ctrl+C
      // comes on a thread of its own, so the queue is left at least every tenth of a second.
      uint64_t until = pending_ ? std::min(deadline, lastFlip_ + refreshMicros_) : deadline;
      until = std::min(WakeBy(until), now + 100000);
      const DWORD ms = until > now ? DWORD((until - now + 999) / 1000) : 0;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
      gotKey |= Drain(keys);
    }
    return !Quitting();
  }

  int QuitCode() const override { return ConsoleQuitSignal() ? 128 + ConsoleQuitSignal() : 0; }
  bool QuitAsked() const override { return ConsoleQuitSignal() != 0; }

  void ShowTitle(const std::string& title) override {
    if (window_) SetWindowTextA(window_, title.c_str());
  }

  // The text goes onto the clipboard as CF_TEXT (it is ASCII: the options of a place).
  bool CopyText(const std::string& text) override {
    if (!window_ || !OpenClipboard(window_)) return false;
    bool copied = false;
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
      if (void* bytes = GlobalLock(block)) {
        std::memcpy(bytes, text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        copied = EmptyClipboard() && SetClipboardData(CF_TEXT, block);
      }
      if (!copied) GlobalFree(block);  // once set, the clipboard owns it
    }
    CloseClipboard();
    return copied;
  }

 private:
  // The window was closed or the console asked to quit.
  bool Quitting() const { return quit_ || ConsoleQuitSignal() != 0; }

  static std::string LastError() { return "error " + std::to_string(GetLastError()); }

  // Handles the messages waiting; true when one put a key into the buffer or brought a control.
  bool Drain(KeyBuffer& keys) {
    keys_ = &keys;
    gotInput_ = false;
    MSG msg;
    while (!Quitting() && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit_ = true;
        break;
      }
      DispatchMessageA(&msg);  // no TranslateMessage: keys are read as key messages
    }
    keys_ = nullptr;
    return gotInput_;
  }

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<Win32Backend*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (msg == WM_NCCREATE) {
      self = static_cast<Win32Backend*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (self) return self->Handle(hwnd, msg, wp, lp);
    return DefWindowProcA(hwnd, msg, wp, lp);
  }

  LRESULT Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_CLOSE: quit_ = true; return 0;  // the window goes with the mode, at the end
      case WM_SIZE:
        if (wp != SIZE_MINIMIZED) Render();
        return 0;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (gdi_) gdi_->Paint(dc, ps.rcPaint);
        EndPaint(hwnd, &ps);
        return 0;
      }
      case WM_ERASEBKGND: return 1;  // the picture and its black bars cover the whole window
      case WM_GETMINMAXINFO: {
        int dw, dh;
        DisplaySize(modeW_ ? modeW_ : 640, dw, dh);
        RECT r{0, 0, dw / 2, dh / 2};
        AdjustWindowRectEx(&r, WindowStyle(), FALSE, 0);
        auto* info = reinterpret_cast<MINMAXINFO*>(lp);
        info->ptMinTrackSize = {r.right - r.left, r.bottom - r.top};
        return 0;
      }
      case WM_SETCURSOR:
        // The PC showed no mouse pointer in graphics mode; in full screen neither do we.
        if (fullscreen_ && LOWORD(lp) == HTCLIENT) {
          SetCursor(nullptr);
          return TRUE;
        }
        break;
      case WM_SYSCOMMAND:
        // Alt alone and F10 would open the window's menu and hold the program in it.
        if ((wp & 0xfff0) == SC_KEYMENU) return 0;
        break;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (msg == WM_SYSKEYDOWN && wp == VK_F4) break;  // Alt+F4 closes the window
        Key(wp, lp, false);
        return 0;
      case WM_KEYUP:
      case WM_SYSKEYUP:
        // Windows keeps PrintScreen's press for itself and tells only of its release.
        if (wp == VK_SNAPSHOT) Key(wp, lp, true);
        return msg == WM_SYSKEYUP ? 0 : DefWindowProcA(hwnd, msg, wp, lp);
      case WM_SYSCHAR:
      case WM_CHAR: return 0;  // not made (no TranslateMessage); kept from the beep
      default: break;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
  }

  void Key(WPARAM vk, LPARAM lp, bool release) {
    const bool repeat = (lp >> 30) & 1;
    if (vk == VK_SNAPSHOT) {
      // Pressed and released: one screenshot, whichever of the two Windows reports.
      if (release ? printDown_ : repeat) {
        printDown_ = false;
        return;
      }
      printDown_ = !release;
    }
    Win32Modifiers mods;
    mods.shift = GetKeyState(VK_SHIFT) & 0x8000;
    mods.ctrl = GetKeyState(VK_CONTROL) & 0x8000;
    mods.alt = GetKeyState(VK_MENU) & 0x8000;
    mods.caps = GetKeyState(VK_CAPITAL) & 1;
    mods.numLock = GetKeyState(VK_NUMLOCK) & 1;
    const uint8_t scan = uint8_t((lp >> 16) & 0xff);
    const bool extended = (lp >> 24) & 1;
    uint32_t layoutChar = MapVirtualKeyA(UINT(vk), MAPVK_VK_TO_CHAR);
    if (layoutChar & 0x80000000u) layoutChar = 0;  // a dead key
    if (layoutChar >= 'A' && layoutChar <= 'Z') layoutChar += 'a' - 'A';
    const Win32Key m = MapWin32Key(scan, extended, unsigned(vk), layoutChar, mods);
    switch (m.action) {
      case Win32Key::kKey:
        if (keys_) keys_->Push(m.key);
        gotInput_ = true;
        return;
      case Win32Key::kControl:
        if (repeat) return;
        if (m.control == Control::kFullScreen) {
          ToggleFullscreen();
          return;
        }
        controls_.Push(m.control);  // the machine saves the screen and applies the rest
        gotInput_ = true;
        return;
      case Win32Key::kNone: return;
    }
  }

  // The zoom the window's size comes to, out of full screen, before the window goes.
  void KeepLeftSize() {
    int w = 0, h = 0;
    if (fullscreen_) {
      // The place kept for leaving full screen holds the frame too.
      RECT frame{0, 0, 0, 0};
      AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
      const RECT& r = windowed_.rcNormalPosition;
      w = (r.right - r.left) - (frame.right - frame.left);
      h = (r.bottom - r.top) - (frame.bottom - frame.top);
    } else {
      RECT client{0, 0, 0, 0};
      GetClientRect(window_, &client);
      w = client.right - client.left;
      h = client.bottom - client.top;
    }
    int dw, dh;
    DisplaySize(modeW_, dw, dh);
    leftZoom_ = LeftZoom(w, h, openW_, openH_, dw, dh, options_.zoom);
    shownOnce_ = true;
  }

  DWORD WindowStyle() const { return fullscreen_ ? WS_POPUP : WS_OVERLAPPEDWINDOW; }

  bool CreateTheWindow() {
    int dw, dh;
    DisplaySize(modeW_, dw, dh);
    RECT work{0, 0, 0, 0};
    const bool known =
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) && work.right > work.left;
    // The room the work area leaves for the picture once the window's frame is around it.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    const int roomW = known ? (work.right - work.left) - (frame.right - frame.left) : 0;
    const int roomH = known ? (work.bottom - work.top) - (frame.bottom - frame.top) : 0;
    const WindowSize size = FitWindow(dw, dh, options_.zoom, known, roomW, roomH,
                                      work.right - work.left, work.bottom - work.top);
    const int w = size.w, h = size.h;
    const std::string& zoomNote = size.note;
    openW_ = w;
    openH_ = h;
    RECT r{0, 0, w, h};
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    const int ww = r.right - r.left, wh = r.bottom - r.top;
    const int x =
        known ? int(work.left) + std::max(0, int(work.right - work.left - ww) / 2) : CW_USEDEFAULT;
    const int y =
        known ? int(work.top) + std::max(0, int(work.bottom - work.top - wh) / 2) : CW_USEDEFAULT;
    const bool startFull = fullscreen_;
    fullscreen_ = false;
    window_ = CreateWindowExA(0, kClassName, PlayerTitle(speed_, paused_).c_str(),
                              WS_OVERLAPPEDWINDOW, x, y, ww, wh, nullptr, nullptr, instance_, this);
    if (!window_) {
      error_ = "cannot make the window (" + LastError() + ")";
      return false;
    }
    // Showing the window lays the picture out (WM_SIZE), so the presenter knows the mode first.
    auto gdi = std::make_unique<GdiPresenter>(window_);
    gdi_ = gdi.get();
    gdi_->Open(modeW_, modeH_);
    presenter_ = std::move(gdi);
    if (icon_) {
      SendMessageA(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
      SendMessageA(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    }
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    const int hz =
        EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1
            ? int(mode.dmDisplayFrequency)
            : 0;
    refreshMicros_ = 1000000 / uint64_t(hz > 0 ? hz : 60);
    const std::string asked =
        options_.renderer == "gpu" ? "; --renderer=gpu: this build has none" : "";
    presenting_ = "gdi (a DIB section copied with BitBlt" + asked + "), " +
                  std::to_string(hz > 0 ? hz : 60) + " Hz" + (hz > 0 ? "" : " (assumed)") +
                  (zoomNote.empty() ? ""
                                    : "; " + zoomNote + " (" + std::to_string(w) + " x " +
                                          std::to_string(h) + ")");
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
    if (startFull) ToggleFullscreen();
    return true;
  }

  // Full screen: the window without its frame over the whole monitor it is on; back, with the
  // frame, where and as big as it was.
  void ToggleFullscreen() {
    if (!window_) return;
    fullscreen_ = !fullscreen_;
    if (fullscreen_) {
      windowed_.length = sizeof windowed_;
      GetWindowPlacement(window_, &windowed_);
      MONITORINFO mi{};
      mi.cbSize = sizeof mi;
      GetMonitorInfoA(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &mi);
      SetWindowLongPtrA(window_, GWL_STYLE, WS_POPUP | WS_VISIBLE);
      const RECT& m = mi.rcMonitor;
      SetWindowPos(window_, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                   SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    } else {
      SetWindowLongPtrA(window_, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
      SetWindowPlacement(window_, &windowed_);
      SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
    }
    Render();
  }

  HINSTANCE instance_ = nullptr;
  HICON icon_ = nullptr;
  HWND window_ = nullptr;
  WINDOWPLACEMENT windowed_{};   // the window's place and size out of full screen
  GdiPresenter* gdi_ = nullptr;  // presenter_, for WM_PAINT
  bool printDown_ = false;       // PrintScreen's press was reported (its release then is not)
  KeyBuffer* keys_ = nullptr;    // where keys go while messages are handled
  bool gotInput_ = false;
};

}  // namespace

std::unique_ptr<Backend> plat::MakeWin32Backend(const PlatformOptions& options) {
  return std::make_unique<Win32Backend>(options);
}
