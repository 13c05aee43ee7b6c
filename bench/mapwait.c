/* Starts a program and reports, on stdout, three figures: the milliseconds
 * until its first top-level window is mapped, the milliseconds until that
 * window first shows its complete first frame, and the program's peak
 * resident memory in KiB:
 *
 *   mapwait [-s settle_ms] [-t timeout_ms] [-T] -- program [args...]
 *
 * It listens on the root window (SubstructureNotify) before it forks, so no
 * map is missed, and puts an X Damage monitor on every top-level window as
 * it is created, so no drawing is missed either. After the map it watches
 * the window for settle_ms more (default 300): at every batch of damage it
 * reads the window's pixels back and keeps their hash with the time of the
 * damage. The settled contents are read at the end; the first complete
 * frame is the damage from which on the window always held them. (A
 * window drawn in several steps, or drawn twice with a change, counts from
 * the step that finished its settled look.) Then it ends the program with
 * SIGTERM and reads its maximum RSS from wait4(), the same figure
 * /usr/bin/time -f %M prints. -T also prints, on stderr, "t0 MS": the
 * CLOCK_MONOTONIC time of the fork, to line up a program's own time marks.
 * Exit status 1 when no window mapped; the frame time is -1 when the window
 * never showed its settled contents while watched. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

/* A window that goes away while it is read back is no error of ours. */
static int ignore_x_error(Display* dpy, XErrorEvent* error) {
  (void)dpy;
  (void)error;
  return 0;
}

/* FNV-1a over the window's pixels; 0 when they cannot be read. */
static uint64_t contents_hash(Display* dpy, Window w) {
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(dpy, w, &attrs) || attrs.map_state != IsViewable) return 0;
  XImage* image = XGetImage(dpy, w, 0, 0, (unsigned)attrs.width, (unsigned)attrs.height, AllPlanes, ZPixmap);
  if (!image) return 0;
  uint64_t hash = 1469598103934665603ull;
  for (int y = 0; y < image->height; ++y) {
    const unsigned char* row = (const unsigned char*)image->data + (size_t)y * (size_t)image->bytes_per_line;
    const size_t n = (size_t)image->width * (size_t)(image->bits_per_pixel / 8);
    for (size_t i = 0; i < n; ++i) hash = (hash ^ row[i]) * 1099511628211ull;
  }
  hash ^= (uint64_t)attrs.width << 32 | (uint64_t)attrs.height;
  XDestroyImage(image);
  return hash ? hash : 1;
}

enum { kMaxSnapshots = 4096 };
static double snap_time[kMaxSnapshots];
static uint64_t snap_hash[kMaxSnapshots];
static int snaps;

int main(int argc, char** argv) {
  int settle = 300, timeout = 30000, print_t0 = 0, i = 1;
  for (; i < argc && strcmp(argv[i], "--") != 0; ++i) {
    if (!strcmp(argv[i], "-s") && i + 1 < argc)
      settle = atoi(argv[++i]);
    else if (!strcmp(argv[i], "-t") && i + 1 < argc)
      timeout = atoi(argv[++i]);
    else if (!strcmp(argv[i], "-T"))
      print_t0 = 1;
    else {
      fprintf(stderr, "usage: mapwait [-s ms] [-t ms] [-T] -- program [args]\n");
      return 2;
    }
  }
  if (i + 1 >= argc) {
    fprintf(stderr, "usage: mapwait [-s ms] [-t ms] [-T] -- program [args]\n");
    return 2;
  }
  char** cmd = argv + i + 1;

  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "mapwait: cannot open display\n");
    return 2;
  }
  int damage_event, damage_error;
  if (!XDamageQueryExtension(dpy, &damage_event, &damage_error)) {
    fprintf(stderr, "mapwait: the X server has no DAMAGE extension\n");
    return 2;
  }
  XSetErrorHandler(ignore_x_error);
  Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, SubstructureNotifyMask);
  /* The pointer away from where windows open: a widget under it would be
   * drawn hovered, a change after the first frame. */
  XWarpPointer(dpy, None, root, 0, 0, 0, 0, 0, 0);
  XSync(dpy, False);

  double t0 = now_ms();
  pid_t pid = fork();
  if (pid < 0) {
    perror("fork");
    return 2;
  }
  if (pid == 0) {
    close(ConnectionNumber(dpy));
    execvp(cmd[0], cmd);
    perror(cmd[0]);
    _exit(127);
  }
  if (print_t0) fprintf(stderr, "t0 %.3f\n", t0);

  double mapped = -1, last_damage = -1, end = t0 + timeout;
  Window window = None;
  int dirty = 0;
  int status = 0, exited = 0;
  struct rusage ru;
  memset(&ru, 0, sizeof ru);
  struct pollfd pfd = {ConnectionNumber(dpy), POLLIN, 0};
  for (;;) {
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      if (ev.type == CreateNotify && ev.xcreatewindow.parent == root && !ev.xcreatewindow.override_redirect) {
        XDamageCreate(dpy, ev.xcreatewindow.window, XDamageReportRawRectangles);
      } else if (ev.type == MapNotify && ev.xmap.event == root && !ev.xmap.override_redirect && mapped < 0) {
        mapped = now_ms() - t0;
        window = ev.xmap.window;
        end = now_ms() + settle;
        /* Drawn before the map could not be seen: look once now. */
        dirty = 1;
        last_damage = mapped;
      } else if (ev.type == damage_event + XDamageNotify) {
        const XDamageNotifyEvent* damage = (const XDamageNotifyEvent*)&ev;
        if (window != None && damage->drawable == window) {
          dirty = 1;
          last_damage = now_ms() - t0;
        }
      }
    }
    if (dirty && snaps < kMaxSnapshots) {
      snap_time[snaps] = last_damage;
      snap_hash[snaps++] = contents_hash(dpy, window);
      dirty = 0;
      continue;
    }
    if (wait4(pid, &status, WNOHANG, &ru) == pid) {
      exited = 1;
      break;
    }
    const double left = end - now_ms();
    if (left <= 0) break;
    poll(&pfd, 1, left < 20 ? (int)left + 1 : 20);
  }

  double frame = -1;
  if (mapped >= 0 && !exited) {
    const uint64_t settled = contents_hash(dpy, window);
    int first = snaps;
    while (first > 0 && snap_hash[first - 1] == settled) --first;
    if (settled && first < snaps) frame = snap_time[first];
  }
  if (!exited) {
    kill(pid, SIGTERM);
    /* A program that ignores SIGTERM gets SIGKILL after a second. */
    for (int k = 0; k < 100; ++k) {
      if (wait4(pid, &status, WNOHANG, &ru) == pid) {
        exited = 1;
        break;
      }
      usleep(10000);
    }
    if (!exited) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &ru);
    }
  }
  XCloseDisplay(dpy);
  if (mapped < 0) {
    fprintf(stderr, "mapwait: %s mapped no window\n", cmd[0]);
    return 1;
  }
  printf("%.1f %.1f %ld\n", mapped, frame, ru.ru_maxrss);
  return 0;
}
