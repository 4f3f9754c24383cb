// first_paint: starts a program and says how long it took until the middle of the X screen
// stops being black, i.e. until a window centred on a black screen shows its first picture.
//
//   first_paint -- PROGRAM [ARGS...]
//
// Prints "pid N" as soon as the program runs and "first_paint_ms T" once its picture is seen
// (or "first_paint_ms none" if it ends first), then waits for it and exits with its exit code.
// The X server should have a black root window (Xvfb -br). The middle is read every 0.5 ms.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

double NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[1], "--") != 0) {
    std::fputs("usage: first_paint -- PROGRAM [ARGS...]\n", stderr);
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fputs("first_paint: cannot open the X display\n", stderr);
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  const Window root = DefaultRootWindow(d);
  const int cx = DisplayWidth(d, DefaultScreen(d)) / 2, cy = DisplayHeight(d, DefaultScreen(d)) / 2;

  const double start = NowMs();
  const pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    execvp(argv[2], argv + 2);
    std::perror("first_paint: exec");
    _exit(127);
  }
  std::printf("pid %d\n", int(pid));
  std::fflush(stdout);

  int status = 0;
  bool seen = false;
  for (;;) {
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    if (!seen) {
      XImage* img = XGetImage(d, root, cx, cy, 1, 1, AllPlanes, ZPixmap);
      if (img) {
        const unsigned long p = XGetPixel(img, 0, 0);
        XDestroyImage(img);
        if (p != 0) {
          std::printf("first_paint_ms %.1f\n", NowMs() - start);
          std::fflush(stdout);
          seen = true;
        }
      }
      usleep(500);
    } else {
      if (waitpid(pid, &status, 0) == pid) break;
    }
  }
  if (!seen) std::puts("first_paint_ms none");
  XCloseDisplay(d);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
