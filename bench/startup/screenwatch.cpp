// Runs a command (the key press that starts something on screen) and then grabs the whole
// screen every few milliseconds until quote rows are painted: enough pixels in the rise or fall
// colour of the light theme. Reports "<milliseconds to the rows> <fully black grabs> <grabs>"
// on standard output; a fully black grab is a screen without any window drawn on it (run under
// a server whose root is black, Xvfb -br). Exit status 1 when no rows show within the limit.
//
//   screenwatch <seconds allowed> <command> [arguments...]
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

namespace {

double nowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The light theme's rise and fall colours as 32-bit pixels (0x00RRGGBB).
constexpr uint32_t kRise = 0xee2c2c;
constexpr uint32_t kFall = 0x1ca049;
// Rows of numbers paint far more than the few coloured pixels of a message line.
constexpr int kRowPixels = 400;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: screenwatch <seconds allowed> <command> [arguments...]\n");
    return 2;
  }
  const double allowedMs = std::atof(argv[1]) * 1e3;
  xcb_connection_t* x = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(x)) {
    std::fprintf(stderr, "screenwatch: no X display\n");
    return 1;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
  const double start = nowMs();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  if (child < 0) return 1;
  int black = 0;
  int grabs = 0;
  int result = 1;
  while (nowMs() - start < allowedMs) {
    xcb_get_image_reply_t* image =
        xcb_get_image_reply(x,
                            xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                          screen->width_in_pixels, screen->height_in_pixels, ~0u),
                            nullptr);
    if (!image) break;
    const double at = nowMs() - start;
    ++grabs;
    const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image));
    const int count = xcb_get_image_data_length(image) / 4;
    int coloured = 0;
    bool anyLit = false;
    for (int i = 0; i < count; ++i) {
      const uint32_t p = pixels[i] & 0xffffff;
      anyLit = anyLit || p != 0;
      coloured += p == kRise || p == kFall;
    }
    std::free(image);
    if (!anyLit) ++black;
    if (coloured >= kRowPixels) {
      std::printf("%.1f %d %d\n", at, black, grabs);
      result = 0;
      break;
    }
    usleep(2000);
  }
  if (result != 0) std::fprintf(stderr, "screenwatch: no quote rows within the time allowed\n");
  waitpid(child, nullptr, 0);
  xcb_disconnect(x);
  return result;
}
