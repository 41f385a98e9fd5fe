// Starts a program and reports how long it took to paint its first frame in its first top-level
// window on the X display, its resident memory at that moment, and when that window was mapped:
// "<milliseconds to the first frame> <resident KiB> <milliseconds to the map>" on standard
// output. A window is painted once any of its pixels is not black: run under a server whose root
// is black (Xvfb -br), a mapped window shows black until the program draws into it. The program
// is stopped then. Exit status 1 when it never paints a window within the time limit or cannot
// be started.
//
//   firstwindow <seconds allowed> <program> [arguments...]
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

double nowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

long residentKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// Returns true iff some pixel of the window is not black.
bool painted(xcb_connection_t* x, xcb_window_t window) {
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
  if (!geometry) return false;
  const uint16_t width = geometry->width;
  const uint16_t height = geometry->height;
  std::free(geometry);
  xcb_get_image_reply_t* image = xcb_get_image_reply(
      x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u), nullptr);
  if (!image) return false;
  const uint8_t* data = xcb_get_image_data(image);
  const int length = xcb_get_image_data_length(image);
  bool any = false;
  for (int i = 0; i < length && !any; ++i) any = data[i] != 0;
  std::free(image);
  return any;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: firstwindow <seconds allowed> <program> [arguments...]\n");
    return 2;
  }
  const double allowedMs = std::atof(argv[1]) * 1e3;
  xcb_connection_t* x = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(x)) {
    std::fprintf(stderr, "firstwindow: no X display\n");
    return 1;
  }
  // Every window mapped as a child of the root is a top-level window of the program.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(x);

  const double start = nowMs();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  if (child < 0) return 1;
  int result = 1;
  const int fd = xcb_get_file_descriptor(x);
  xcb_window_t window = XCB_NONE;
  double mappedMs = 0;
  while (nowMs() - start < allowedMs) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) {
      std::fprintf(stderr, "firstwindow: the program ended before it showed a window\n");
      return 1;
    }
    fd_set read;
    FD_ZERO(&read);
    FD_SET(fd, &read);
    // Once a window is mapped its pixels are looked at every 2 ms.
    timeval wait{0, window == XCB_NONE ? 20000 : 2000};
    select(fd + 1, &read, nullptr, nullptr, &wait);
    while (xcb_generic_event_t* e = xcb_poll_for_event(x)) {
      if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY && window == XCB_NONE) {
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
        if (!map->override_redirect) {
          window = map->window;
          mappedMs = nowMs() - start;
        }
      }
      std::free(e);
    }
    if (window != XCB_NONE && painted(x, window)) {
      const double elapsed = nowMs() - start;
      std::printf("%.1f %ld %.1f\n", elapsed, residentKib(child), mappedMs);
      result = 0;
      break;
    }
  }
  if (result != 0) std::fprintf(stderr, "firstwindow: no window within the time allowed\n");
  kill(child, SIGTERM);
  for (int k = 0; k < 50; ++k) {
    if (waitpid(child, nullptr, WNOHANG) == child) break;
    usleep(100000);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  xcb_disconnect(x);
  return result;
}
