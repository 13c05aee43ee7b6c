/* Starts a program and reports, on stdout, the milliseconds until its first
 * top-level window is mapped and the program's peak resident memory in KiB:
 *
 *   mapwait [-s settle_ms] [-t timeout_ms] -- program [args...]
 *
 * It listens for MapNotify on the root window (SubstructureNotify) before it
 * forks, so no map is missed. After the map it lets the program run settle_ms
 * more (default 300, so the first paint is counted in the memory figure),
 * then ends it with SIGTERM and reads its maximum RSS from wait4(), the same
 * figure /usr/bin/time -f %M prints. Exit status 1 when no window mapped. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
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

int main(int argc, char** argv) {
  int settle = 300, timeout = 30000, i = 1;
  for (; i < argc && strcmp(argv[i], "--") != 0; ++i) {
    if (!strcmp(argv[i], "-s") && i + 1 < argc)
      settle = atoi(argv[++i]);
    else if (!strcmp(argv[i], "-t") && i + 1 < argc)
      timeout = atoi(argv[++i]);
    else {
      fprintf(stderr, "usage: mapwait [-s ms] [-t ms] -- program [args]\n");
      return 2;
    }
  }
  if (i + 1 >= argc) {
    fprintf(stderr, "usage: mapwait [-s ms] [-t ms] -- program [args]\n");
    return 2;
  }
  char** cmd = argv + i + 1;

  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "mapwait: cannot open display\n");
    return 2;
  }
  Window root = DefaultRootWindow(dpy);
  XSelectInput(dpy, root, SubstructureNotifyMask);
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

  double mapped = -1;
  int status = 0, exited = 0;
  struct rusage ru;
  memset(&ru, 0, sizeof ru);
  struct pollfd pfd = {ConnectionNumber(dpy), POLLIN, 0};
  while (mapped < 0) {
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      if (ev.type == MapNotify && ev.xmap.event == root && !ev.xmap.override_redirect) {
        mapped = now_ms() - t0;
        break;
      }
    }
    if (mapped >= 0) break;
    if (wait4(pid, &status, WNOHANG, &ru) == pid) {
      exited = 1;
      break;
    }
    if (now_ms() - t0 > timeout) break;
    poll(&pfd, 1, 20);
  }
  if (!exited) {
    if (mapped >= 0 && settle > 0) usleep((useconds_t)settle * 1000);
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
  printf("%.1f %ld\n", mapped, ru.ru_maxrss);
  return 0;
}
