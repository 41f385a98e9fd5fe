// Runs a command (the key press that starts something on screen) and then grabs the whole
// screen every few milliseconds until quote rows are painted: enough pixels in the rise or fall
// colour of the light theme. The root window is painted grey first, so that a screen without
// any window (bare) and a window drawn black tell apart. Reports
// "<ms to the rows> <black grabs> <bare grabs> <grabs> <busy ms>" on standard output: a black
// grab has at least 2 % of the screen pure black, a bare grab shows no window at all, and busy
// ms is the CPU time that the process given with --busy (all its threads) used from the command
// to the rows (0 without --busy). Exit status 1 when no rows show within the limit.
//
//   screenwatch [--busy pid] [--trace] [--save folder] <seconds allowed> <command> [args...]
//
// --trace writes the start on the monotonic clock and one line per grab to standard error (ms,
// black and coloured pixels);
// --save writes every grab as <folder>/grab-<n>.ppm.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <dirent.h>

namespace {

double nowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The light theme's rise and fall colours as 32-bit pixels (0x00RRGGBB).
constexpr uint32_t kRise = 0xee2c2c;
constexpr uint32_t kFall = 0x1ca049;
// Neither theme nor any window of the program draws this grey: only the root shows it.
constexpr uint32_t kRoot = 0x7f7f81;
// Rows of numbers paint far more than the few coloured pixels of a message line.
constexpr int kRowPixels = 400;

// CPU time in ms that every thread of the process has run so far; 0 when it is gone.
double busyMs(const std::string& pid) {
  if (pid.empty()) return 0;
  const std::string tasks = "/proc/" + pid + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (!dir) return 0;
  double ns = 0;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
    double run = 0;
    if (stat >> run) ns += run;
  }
  closedir(dir);
  return ns / 1e6;
}

void save(const std::string& folder, int n, const uint32_t* pixels, int width, int height) {
  const std::string name = folder + "/grab-" + std::to_string(n) + ".ppm";
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return;
  std::fprintf(f, "P6\n%d %d\n255\n", width, height);
  for (int i = 0; i < width * height; ++i) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(pixels[i] >> 16),
                                  static_cast<unsigned char>(pixels[i] >> 8),
                                  static_cast<unsigned char>(pixels[i])};
    std::fwrite(rgb, 1, 3, f);
  }
  std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
  std::string busyPid, saveFolder;
  bool trace = false;
  int arg = 1;
  for (; arg < argc && std::strncmp(argv[arg], "--", 2) == 0; ++arg) {
    if (std::strcmp(argv[arg], "--busy") == 0 && arg + 1 < argc) {
      busyPid = argv[++arg];
    } else if (std::strcmp(argv[arg], "--save") == 0 && arg + 1 < argc) {
      saveFolder = argv[++arg];
    } else if (std::strcmp(argv[arg], "--trace") == 0) {
      trace = true;
    } else {
      break;
    }
  }
  if (argc - arg < 2) {
    std::fprintf(stderr,
                 "usage: screenwatch [--busy pid] [--trace] [--save folder] <seconds allowed> "
                 "<command> [arguments...]\n");
    return 2;
  }
  const double allowedMs = std::atof(argv[arg]) * 1e3;
  xcb_connection_t* x = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(x)) {
    std::fprintf(stderr, "screenwatch: no X display\n");
    return 1;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
  const int width = screen->width_in_pixels, height = screen->height_in_pixels;
  const uint32_t background = kRoot;
  xcb_change_window_attributes(x, screen->root, XCB_CW_BACK_PIXEL, &background);
  xcb_clear_area(x, 0, screen->root, 0, 0, 0, 0);
  // Round trip: the root is grey before the first grab.
  free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));

  const double busyStart = busyMs(busyPid);
  const double start = nowMs();
  if (trace) std::fprintf(stderr, "screenwatch: start at %.1f ms of the monotonic clock\n", start);
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[arg + 1], argv + arg + 1);
    _exit(127);
  }
  if (child < 0) return 1;
  int black = 0;
  int bare = 0;
  int grabs = 0;
  int result = 1;
  while (nowMs() - start < allowedMs) {
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, width, height, ~0u),
        nullptr);
    if (!image) break;
    const double at = nowMs() - start;
    ++grabs;
    const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image));
    const int count = xcb_get_image_data_length(image) / 4;
    int coloured = 0, dark = 0, root = 0;
    for (int i = 0; i < count; ++i) {
      const uint32_t p = pixels[i] & 0xffffff;
      dark += p == 0;
      root += p == kRoot;
      coloured += p == kRise || p == kFall;
    }
    if (!saveFolder.empty() && count == width * height)
      save(saveFolder, grabs, pixels, width, height);
    std::free(image);
    if (dark * 50 >= count) ++black;
    if (root == count) ++bare;
    if (trace)
      std::fprintf(stderr, "screenwatch: %.1f ms black %d coloured %d\n", at, dark, coloured);
    if (coloured >= kRowPixels) {
      std::printf("%.1f %d %d %d %.1f\n", at, black, bare, grabs, busyMs(busyPid) - busyStart);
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
