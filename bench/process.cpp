// The running game as a player meets it, under an X display (run through
// scripts/bench-window, which starts Xvfb at 1024 x 768): the time from the
// start of the program to its first menu frame on the screen, the CPU time
// of the whole process (all threads) in the idle menu and in a match of
// seven bots on the biggest map in full screen, and its resident memory,
// each printed beside its goal. The game runs from a copy of the game
// folder, so its settings and replays stay untouched.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFirstFrameGoalMs = 120;
constexpr double kMenuGoalPct = 3, kMatchGoalPct = 10, kRssGoalMb = 60;
constexpr int kMenuSeconds = 20, kMatchSeconds = 60;

struct XDisplay {
  Display* d = XOpenDisplay(nullptr);
  ~XDisplay() {
    if (d) XCloseDisplay(d);
  }
};

// A copy of the game folder with seven bots set.
std::string game_folder() {
  char tmpl[] = "/tmp/shooter-bench-XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (!dir) return {};
  fs::copy(GAME_DIR, dir, fs::copy_options::recursive);
  std::ifstream in(std::string(dir) + "/yvsetup.ini");
  std::stringstream out;
  std::string line;
  while (std::getline(in, line)) out << (line.rfind("numofbots=", 0) == 0 ? "numofbots=7" : line) << "\n";
  in.close();
  std::ofstream(std::string(dir) + "/yvsetup.ini") << out.str();
  return dir;
}

// The game started in its folder, as ./play starts it.
pid_t launch(const std::string& dir) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    std::freopen("game.log", "w", stdout);
    std::freopen("game.log", "a", stderr);
    execl("./shooter", "shooter", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

void stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// A picture in the middle of the screen, where the window lies windowed and
// in full screen: more than a few colours once the menu is drawn.
bool menu_on_screen(Display* d) {
  const int w = 200, h = 100;
  XImage* img = XGetImage(d, DefaultRootWindow(d), 412, 334, w, h, AllPlanes, ZPixmap);
  if (!img) return false;
  std::set<unsigned long> colours;
  for (int y = 0; y < h && colours.size() < 16; y += 2)
    for (int x = 0; x < w && colours.size() < 16; x += 2) colours.insert(XGetPixel(img, x, y));
  XDestroyImage(img);
  return colours.size() >= 16;
}

// Milliseconds from the start of the program to the menu on the screen; -1
// when it does not come within 10 s.
double time_to_menu(Display* d, pid_t pid, Clock::time_point start) {
  while (Clock::now() - start < std::chrono::seconds(10)) {
    if (menu_on_screen(d)) return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (waitpid(pid, nullptr, WNOHANG) == pid) return -1;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return -1;
}

// User + system CPU seconds of the process, all its threads.
double cpu_seconds(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::istringstream rest(s.substr(s.rfind(')') + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stod(field);
    if (i == 15) stime = std::stod(field);
  }
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A line of /proc/pid/status in megabytes ("VmRSS", "VmHWM").
double status_mb(pid_t pid, const std::string& key) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind(key + ":", 0) == 0) return std::stod(line.substr(key.size() + 1)) / 1024;
  return 0;
}

// Share of one core over the next `seconds`.
double core_pct(pid_t pid, int seconds) {
  const double c0 = cpu_seconds(pid);
  const auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  return 100 * (cpu_seconds(pid) - c0) / wall;
}

// A held click at a point of the game's 640 x 480 screen, scaled to the
// full-screen window as SDL scales the picture.
void click(Display* d, int x, int y) {
  const Screen* s = DefaultScreenOfDisplay(d);
  const double k = std::min(s->width / 640.0, s->height / 480.0);
  const int sx = static_cast<int>((s->width - 640 * k) / 2 + x * k);
  const int sy = static_cast<int>((s->height - 480 * k) / 2 + y * k);
  const std::string cmd = "xdotool mousemove " + std::to_string(sx) + " " + std::to_string(sy) +
                          " sleep 0.2 mousedown 1 sleep 0.15 mouseup 1 sleep 0.4";
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "bench: xdotool failed\n");
}

struct Run {
  XDisplay x;
  std::string dir;
  pid_t pid = -1;
  double first_ms = -1;
  bool start(benchmark::State& state) {
    if (!x.d) {
      state.SkipWithError("no X display: run under scripts/bench-window");
      return false;
    }
    dir = game_folder();
    if (dir.empty()) {
      state.SkipWithError("cannot make a game folder");
      return false;
    }
    const auto t0 = Clock::now();
    pid = launch(dir);
    first_ms = time_to_menu(x.d, pid, t0);
    if (first_ms < 0) {
      state.SkipWithError("the menu did not show within 10 s");
      return false;
    }
    return true;
  }
  ~Run() {
    stop(pid);
    if (!dir.empty()) fs::remove_all(dir);
  }
};

void BM_FirstMenuFrame(benchmark::State& state) {
  std::vector<double> ms;
  for (auto _ : state) {
    Run run;
    if (!run.start(state)) return;
    ms.push_back(run.first_ms);
  }
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["max_ms"] = ms.back();
  state.counters["goal_ms"] = kFirstFrameGoalMs;
}
BENCHMARK(BM_FirstMenuFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_IdleMenu(benchmark::State& state) {
  for (auto _ : state) {
    Run run;
    if (!run.start(state)) return;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    state.counters["core_pct"] = core_pct(run.pid, kMenuSeconds);
    state.counters["rss_mb"] = status_mb(run.pid, "VmRSS");
    state.counters["goal_core_pct"] = kMenuGoalPct;
  }
}
BENCHMARK(BM_IdleMenu)->Iterations(1)->Unit(benchmark::kSecond);

// "One player game", the frag limit up to 250 so that no bot ends the match,
// "GO!!!" on the default map (the biggest), then player 1 holds fire.
void BM_MatchSevenBots(benchmark::State& state) {
  for (auto _ : state) {
    Run run;
    if (!run.start(state)) return;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    click(run.x.d, 380, 115);
    for (int i = 0; i < 5; ++i) click(run.x.d, 350, 142);
    click(run.x.d, 480, 443);
    if (std::system("xdotool mousemove 900 300 mousedown 1") != 0) std::fprintf(stderr, "bench: xdotool failed\n");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    state.counters["core_pct"] = core_pct(run.pid, kMatchSeconds);
    state.counters["rss_mb"] = status_mb(run.pid, "VmRSS");
    state.counters["peak_rss_mb"] = status_mb(run.pid, "VmHWM");
    state.counters["goal_core_pct"] = kMatchGoalPct;
    state.counters["goal_rss_mb"] = kRssGoalMb;
    if (std::system("xdotool mouseup 1") != 0) std::fprintf(stderr, "bench: xdotool failed\n");
    // Every match records its replay: a short one means no match ran.
    std::error_code ec;
    const auto replay = fs::file_size(run.dir + "/replays/last.yvr", ec);
    state.counters["replay_kb"] = ec ? 0 : static_cast<double>(replay) / 1024;
    if (ec || replay < 50 * 1024) state.SkipWithError("no match was played (the clicks missed?)");
  }
}
BENCHMARK(BM_MatchSevenBots)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
