// Synthesises every sound the game plays into DIR/NAME.wav (16-bit PCM,
// 44100 Hz, mono). Seeded, so every build writes the same bytes:
//   make_sounds OUT/sound
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int RATE = 44100;
constexpr double PI = 3.14159265358979323846;

class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  double unit() {  // [-1, 1)
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) / 4503599627370496.0 - 1.0;
  }

 private:
  uint64_t s_;
};

enum class Wave { sine, square, saw, triangle };

double wave(Wave w, double phase) {
  double p = phase - std::floor(phase);
  switch (w) {
    case Wave::sine: return std::sin(2 * PI * p);
    case Wave::square: return p < 0.5 ? 1.0 : -1.0;
    case Wave::saw: return 2 * p - 1;
    default: return 4 * std::abs(p - 0.5) - 1;
  }
}

// Exponential glide from a to b over t in 0..1.
double glide(double a, double b, double t) { return a * std::pow(b / a, std::clamp(t, 0.0, 1.0)); }

struct Sound {
  std::vector<double> s;
  Rng rng;
  explicit Sound(double seconds, uint64_t seed) : s(static_cast<size_t>(seconds * RATE), 0.0), rng(seed) {}

  // Envelope: linear attack, exponential decay with time constant tau.
  static double env(double t, double attack, double tau) {
    double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
    return a * std::exp(-t / tau);
  }

  // A tone gliding f0 -> f1 over dur, with vibrato (depth as a frequency ratio).
  void tone(double t0, double dur, double f0, double f1, Wave w, double amp, double attack, double tau,
            double vib_rate = 0, double vib_depth = 0) {
    double phase = 0;
    size_t start = static_cast<size_t>(t0 * RATE), n = static_cast<size_t>(dur * RATE);
    for (size_t i = 0; i < n && start + i < s.size(); ++i) {
      double t = static_cast<double>(i) / RATE;
      double f = glide(f0, f1, t / dur) * (1 + vib_depth * std::sin(2 * PI * vib_rate * t));
      phase += f / RATE;
      s[start + i] += amp * env(t, attack, tau) * wave(w, phase);
    }
  }

  // Noise through a band-pass (state-variable filter) whose centre glides
  // c0 -> c1; q below 1 is wide. lp_only takes the filter's low-pass output.
  void noise(double t0, double dur, double c0, double c1, double q, double amp, double attack, double tau,
             bool lp_only = false) {
    double low = 0, band = 0;
    size_t start = static_cast<size_t>(t0 * RATE), n = static_cast<size_t>(dur * RATE);
    for (size_t i = 0; i < n && start + i < s.size(); ++i) {
      double t = static_cast<double>(i) / RATE;
      double fc = std::min(glide(c0, c1, t / dur), RATE / 6.0);
      double f = 2 * std::sin(PI * fc / RATE);
      double x = rng.unit();
      low += f * band;
      double high = x - low - band / q;
      band += f * high;
      s[start + i] += amp * env(t, attack, tau) * (lp_only ? low : band);
    }
  }

  // Mechanical clicks: n short ticks from t0, every `every` seconds.
  void clicks(double t0, int n, double every, double amp, double freq) {
    for (int k = 0; k < n; ++k) noise(t0 + k * every, 0.015, freq, freq, 2.0, amp, 0.0005, 0.004);
  }
};

// Tidy the end product: no DC, a fade at both ends so it never clicks, the
// peak normalised a little below full scale.
std::vector<int16_t> finish(std::vector<double> s) {
  // A gentle high-pass (about 20 Hz) to remove slow drift as well.
  double prev_x = 0, prev_y = 0, r = 1 - 2 * PI * 20.0 / RATE;
  for (double& v : s) {
    double y = v - prev_x + r * prev_y;
    prev_x = v;
    prev_y = y;
    v = y;
  }
  const size_t fade_in = std::min(s.size() / 4, static_cast<size_t>(0.002 * RATE));
  const size_t fade_out = std::min(s.size() / 3, static_cast<size_t>(0.015 * RATE));
  for (size_t i = 0; i < fade_in; ++i) s[i] *= static_cast<double>(i) / fade_in;
  for (size_t i = 0; i < fade_out; ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / fade_out;
  // What offset is left comes out under a window that is zero at both ends,
  // so the correction cannot bring a click back.
  double sum = 0, wsum = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    double w = std::sin(PI * (i + 0.5) / s.size());
    sum += s[i];
    wsum += w * w;
  }
  for (size_t i = 0; i < s.size(); ++i) {
    double w = std::sin(PI * (i + 0.5) / s.size());
    s[i] -= sum / wsum * w * w;
  }
  double peak = 0;
  for (double v : s) peak = std::max(peak, std::abs(v));
  const double gain = peak > 0 ? 0.89 / peak : 0;
  std::vector<int16_t> out(s.size());
  for (size_t i = 0; i < s.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(std::clamp(s[i] * gain, -1.0, 1.0) * 32767));
  return out;
}

bool write_wav(const std::string& path, const std::vector<int16_t>& pcm) {
  auto u32 = [](std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [](std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  std::vector<uint8_t> b;
  const uint32_t data = static_cast<uint32_t>(pcm.size() * 2);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  u32(b, 36 + data);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(b, 16);
  u16(b, 1);  // PCM
  u16(b, 1);  // mono
  u32(b, RATE);
  u32(b, RATE * 2);
  u16(b, 2);
  u16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  u32(b, data);
  for (int16_t v : pcm) u16(b, static_cast<uint16_t>(v));
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}

using Maker = std::function<void(Sound&)>;
struct Recipe {
  const char* name;
  double seconds;
  Maker make;
};

// Shot of a gun: a noise crack falling in pitch over a low thump.
void gunshot(Sound& s, double bright, double dur, double thump) {
  s.noise(0, dur, bright, bright * 0.15, 0.7, 1.0, 0.001, dur * 0.3);
  s.tone(0, dur, thump, thump * 0.4, Wave::sine, 0.8, 0.001, dur * 0.25);
}

// Explosion: low rumble of filtered noise under a falling sine.
void explosion(Sound& s, double dur, double depth) {
  s.noise(0, dur, 900 * depth, 60, 0.6, 1.0, 0.003, dur * 0.3, true);
  s.noise(0, 0.12, 3000, 800, 0.8, 0.4, 0.001, 0.04);
  s.tone(0, dur, 90 * depth, 28, Wave::sine, 0.7, 0.002, dur * 0.35);
}

// Notes one after another, each a short bright tone.
void arpeggio(Sound& s, std::initializer_list<double> freqs, double step, double amp, Wave w) {
  double t = 0;
  for (double f : freqs) {
    s.tone(t, step * 3, f, f, w, amp, 0.003, step * 0.9);
    s.tone(t, step * 3, f * 2, f * 2, Wave::sine, amp * 0.3, 0.003, step * 0.6);
    t += step;
  }
}

const std::vector<Recipe>& recipes() {
  static const std::vector<Recipe> r = {
      // Shots, weapons 0..9.
      {"w0", 0.9,
       [](Sound& s) {  // BFG: charge up and a heavy discharge
         s.tone(0, 0.35, 80, 600, Wave::saw, 0.5, 0.02, 1.0);
         s.noise(0.3, 0.6, 2500, 200, 0.5, 0.9, 0.005, 0.2);
         s.tone(0.3, 0.6, 160, 40, Wave::sine, 0.9, 0.005, 0.2);
       }},
      {"w1", 0.22,
       [](Sound& s) {  // blaster: a falling zap
         s.tone(0, 0.22, 1800, 260, Wave::square, 0.6, 0.001, 0.08);
         s.tone(0, 0.22, 2700, 400, Wave::sine, 0.3, 0.001, 0.05);
       }},
      {"w2", 0.4, [](Sound& s) { gunshot(s, 3500, 0.4, 120); }},
      {"w3", 0.55,
       [](Sound& s) {  // super shotgun: two barrels at once, deeper
         gunshot(s, 2800, 0.55, 90);
         s.noise(0.018, 0.4, 2000, 300, 0.7, 0.8, 0.001, 0.12);
       }},
      {"w4", 0.12, [](Sound& s) { gunshot(s, 5000, 0.12, 200); }},
      {"w5", 0.09, [](Sound& s) { gunshot(s, 6500, 0.09, 260); }},
      {"w6", 0.35,
       [](Sound& s) {  // grenade launcher: a hollow thoonk
         s.tone(0, 0.35, 220, 60, Wave::sine, 1.0, 0.001, 0.09);
         s.noise(0, 0.08, 1200, 400, 1.0, 0.5, 0.001, 0.02);
       }},
      {"w7", 0.6,
       [](Sound& s) {  // rocket launcher: launch thump and a rushing whoosh
         s.tone(0, 0.2, 140, 50, Wave::sine, 0.9, 0.001, 0.06);
         s.noise(0, 0.6, 600, 3000, 1.2, 0.9, 0.05, 0.25);
       }},
      {"w8", 0.12,
       [](Sound& s) {  // hyperblaster: a quick electric pew
         s.tone(0, 0.12, 1300, 650, Wave::square, 0.5, 0.001, 0.05, 60, 0.05);
         s.tone(0, 0.12, 2600, 1300, Wave::sine, 0.25, 0.001, 0.03);
       }},
      {"w9", 0.8,
       [](Sound& s) {  // rail gun: a ringing zing
         s.tone(0, 0.8, 3200, 180, Wave::sine, 0.7, 0.001, 0.25);
         s.tone(0, 0.8, 1500, 1480, Wave::sine, 0.4, 0.002, 0.3, 7, 0.01);
         s.noise(0, 0.15, 6000, 2000, 0.9, 0.6, 0.001, 0.04);
       }},
      // Spin-ups, spin-downs and impacts.
      {"w51", 0.55,
       [](Sound& s) {  // chaingun spin-up
         s.tone(0, 0.55, 180, 900, Wave::saw, 0.5, 0.05, 2.0);
         s.clicks(0.02, 10, 0.05, 0.4, 3000);
       }},
      {"w52", 0.6,
       [](Sound& s) {  // chaingun spin-down
         s.tone(0, 0.6, 900, 140, Wave::saw, 0.5, 0.005, 0.3);
         s.clicks(0.02, 8, 0.07, 0.3, 2500);
       }},
      {"w81e", 0.45,
       [](Sound& s) {  // hyperblaster winding down
         s.tone(0, 0.45, 700, 110, Wave::square, 0.35, 0.005, 0.2, 30, 0.04);
       }},
      {"w82", 0.14,
       [](Sound& s) {  // sparks off a wall: a dry crackle
         s.noise(0, 0.14, 7000, 3000, 1.5, 1.0, 0.0005, 0.03);
         s.clicks(0.03, 3, 0.025, 0.5, 5000);
       }},
      {"w0d", 0.7,
       [](Sound& s) {  // BFG ball bursting on a wall: electric crackling boom
         s.noise(0, 0.7, 1500, 150, 0.6, 0.9, 0.002, 0.2);
         s.tone(0, 0.7, 110, 55, Wave::square, 0.4, 0.002, 0.2, 25, 0.2);
       }},
      {"w61", 0.15,
       [](Sound& s) {  // grenade bounce: metallic clink
         s.tone(0, 0.15, 1250, 1250, Wave::sine, 0.6, 0.0005, 0.03);
         s.tone(0, 0.15, 1870, 1870, Wave::sine, 0.4, 0.0005, 0.025);
         s.tone(0, 0.15, 2650, 2650, Wave::sine, 0.3, 0.0005, 0.02);
       }},
      {"w6b", 0.9, [](Sound& s) { explosion(s, 0.9, 1.2); }},
      {"bum", 1.3, [](Sound& s) { explosion(s, 1.3, 1.0); }},
      // Pick-ups.
      {"wpick", 0.35,
       [](Sound& s) {  // weapon: a cocking clack and a rising tone
         s.clicks(0, 2, 0.06, 0.9, 1800);
         s.tone(0.12, 0.23, 420, 840, Wave::triangle, 0.6, 0.005, 0.12);
       }},
      {"bpick", 0.4,
       [](Sound& s) {  // armour: a metallic rising shimmer
         s.tone(0, 0.4, 500, 1000, Wave::sine, 0.6, 0.005, 0.18);
         s.tone(0, 0.4, 1340, 2680, Wave::sine, 0.3, 0.005, 0.12);
         s.tone(0, 0.4, 2010, 4020, Wave::sine, 0.15, 0.005, 0.08);
       }},
      {"tammo", 0.22,
       [](Sound& s) {  // ammunition: two clicks and a blip
         s.clicks(0, 2, 0.04, 0.8, 2200);
         s.tone(0.08, 0.14, 700, 1050, Wave::square, 0.35, 0.003, 0.05);
       }},
      {"med5", 0.3,
       [](Sound& s) {
         arpeggio(s, {1047, 1319, 1568}, 0.06, 0.5, Wave::triangle);
       }},
      {"med12", 0.6,
       [](Sound& s) {
         arpeggio(s, {784, 1047, 1319, 1568, 2093}, 0.07, 0.5, Wave::triangle);
         s.tone(0.3, 0.3, 2093, 2093, Wave::sine, 0.2, 0.01, 0.1, 9, 0.01);
       }},
      {"quadb", 0.9,
       [](Sound& s) {  // quad pick-up: a powerful rising chord with tremolo
         for (double f : {200.0, 300.0, 400.0}) s.tone(0, 0.9, f, f * 4, Wave::saw, 0.3, 0.02, 0.5, 12, 0.02);
       }},
      {"quade", 0.6,
       [](Sound& s) {  // quad running out: three falling warning beeps
         s.tone(0, 0.15, 880, 880, Wave::square, 0.4, 0.002, 0.08);
         s.tone(0.2, 0.15, 660, 660, Wave::square, 0.4, 0.002, 0.08);
         s.tone(0.4, 0.2, 440, 440, Wave::square, 0.4, 0.002, 0.1);
       }},
      {"quad", 0.45,
       [](Sound& s) {  // a shot under the quad: a deep resonant wom
         s.tone(0, 0.45, 95, 80, Wave::sine, 0.9, 0.002, 0.15);
         s.tone(0, 0.45, 190, 160, Wave::triangle, 0.4, 0.002, 0.1, 8, 0.03);
       }},
      {"god", 1.0,
       [](Sound& s) {  // god: a soft shining chord
         for (double f : {440.0, 554.4, 659.3, 880.0})
           s.tone(0, 1.0, f, f * 1.003, Wave::sine, 0.3, 0.2, 0.5, 5, 0.004);
       }},
      // The fighter.
      {"iliveagain", 0.8,
       [](Sound& s) {  // respawn: a magic rising sweep
         s.tone(0, 0.8, 300, 1500, Wave::triangle, 0.5, 0.05, 0.5, 6, 0.01);
         s.noise(0, 0.8, 2000, 8000, 2.0, 0.2, 0.1, 0.3);
         arpeggio(s, {523, 659, 784}, 0.12, 0.3, Wave::sine);
       }},
      {"yvdead2", 0.28,
       [](Sound& s) {  // pain: a short grunt
         s.tone(0, 0.28, 190, 130, Wave::saw, 0.7, 0.01, 0.1, 18, 0.04);
         s.noise(0, 0.1, 700, 400, 1.5, 0.25, 0.005, 0.04);
       }},
      {"yvdead", 0.8,
       [](Sound& s) {  // death: a falling groan and a splat
         s.tone(0, 0.7, 230, 70, Wave::saw, 0.7, 0.01, 0.3, 7, 0.05);
         s.noise(0.05, 0.35, 900, 200, 0.8, 0.6, 0.002, 0.08, true);
       }},
      {"ttop", 0.08,
       [](Sound& s) {  // footstep: a soft thud
         s.noise(0, 0.08, 500, 150, 0.7, 1.0, 0.001, 0.02, true);
         s.tone(0, 0.08, 110, 70, Wave::sine, 0.6, 0.001, 0.02);
       }},
      {"jumper", 0.4,
       [](Sound& s) {  // jump pad: boing
         s.tone(0, 0.4, 150, 650, Wave::sine, 0.9, 0.002, 0.15, 14, 0.08);
       }},
      // Game and menu.
      {"noammo", 0.07,
       [](Sound& s) {  // dry click
         s.noise(0, 0.03, 3000, 3000, 1.2, 0.8, 0.0003, 0.006);
         s.tone(0, 0.07, 2000, 1800, Wave::sine, 0.3, 0.0005, 0.01);
       }},
      {"takep", 0.3,
       [](Sound& s) {  // chime
         s.tone(0, 0.3, 1319, 1319, Wave::sine, 0.5, 0.002, 0.08);
         s.tone(0.08, 0.22, 1760, 1760, Wave::sine, 0.5, 0.002, 0.1);
       }},
      {"faar", 0.65,
       [](Sound& s) {  // a sheep appears: baa
         s.tone(0, 0.65, 310, 280, Wave::saw, 0.6, 0.03, 0.35, 7, 0.05);
         s.tone(0, 0.65, 930, 840, Wave::sine, 0.2, 0.03, 0.3, 7, 0.05);
       }},
  };
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sounds OUTPUT_DIR\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(argv[1], ec);
  uint64_t seed = 0x5EED5EEDull;
  for (const Recipe& r : recipes()) {
    Sound s(r.seconds, seed++);
    r.make(s);
    std::string path = std::string(argv[1]) + "/" + r.name + ".wav";
    if (!write_wav(path, finish(std::move(s.s)))) {
      std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
