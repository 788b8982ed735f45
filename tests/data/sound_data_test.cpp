// Every sound the game plays, checked as a file: a short 44100 Hz 16-bit mono
// PCM wave that is audible, does not clip, has no offset and no click.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

const std::string sound_dir = std::string(GAME_DIR) + "/sound";

// The names the game plays.
const std::set<std::string> expected_names = {
    "wpick", "bpick", "tammo", "med5", "med12", "iliveagain", "yvdead2", "yvdead", "w0",    "w1",     "w2",    "w3",
    "w4",    "w5",    "w6",    "w7",   "w8",    "w9",         "w51",     "w81e",   "w52",   "noammo", "quade", "quadb",
    "quad",  "god",   "w82",   "w0d",  "w61",   "w6b",        "bum",     "jumper", "takep", "faar",   "ttop"};

std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// WAV numbers have the low byte first. The cast keeps the top byte's shift out of signed int.
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

struct Wav {
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::vector<int16_t> samples;
};

// Walks the RIFF chunks; "" or what is wrong.
std::string parse_wav(const std::vector<uint8_t>& b, Wav& w) {
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
    return "not a RIFF WAVE file";
  // The size field does not count the 8 bytes of the RIFF id and of the field itself.
  if (le32(&b[4]) + 8 != b.size()) return "RIFF size does not match the file";
  bool fmt = false, data = false;
  // Starts behind the 12-byte RIFF header and goes on while a chunk's 8-byte id and length still
  // fit.
  for (size_t at = 12; at + 8 <= b.size();) {
    std::string id(b.begin() + at, b.begin() + at + 4);
    uint32_t len = le32(&b[at + 4]);
    // Must come before the chunk's contents are read, since len is taken from the file as it
    // stands.
    if (at + 8 + len > b.size()) return "chunk " + id + " runs past the end";
    const uint8_t* p = &b[at + 8];
    if (id == "fmt ") {
      // The fields used below reach up to byte 15, so 16 bytes must be present.
      if (len < 16) return "short fmt chunk";
      w.format = le16(p);
      w.channels = le16(p + 2);
      w.rate = static_cast<int>(le32(p + 4));
      w.bits = le16(p + 14);
      // For the format expected here this is 44100 * 1 * 16 / 8 = 88200.
      if (le32(p + 8) != uint32_t(w.rate * w.channels * w.bits / 8)) return "bad byte rate";
      fmt = true;
    } else if (id == "data") {
      // An odd byte at the end is left out: a length of 5 gives the samples at offsets 0 and 2.
      for (uint32_t i = 0; i + 1 < len; i += 2) w.samples.push_back(static_cast<int16_t>(le16(p + i)));
      data = true;
    }
    // Chunks start at even offsets. The pad byte after an odd length is not counted in len, so it
    // is added here.
    at += 8 + len + (len & 1);
  }
  if (!fmt || !data) return "fmt or data chunk missing";
  return "";
}

}  // namespace

TEST(SoundData, TheFolderHoldsExactlyTheNamesTheGamePlays) {
  std::set<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(sound_dir))
    if (e.path().extension() == ".wav") found.insert(e.path().stem().string());
  // Comparing whole sets makes both a missing file and an extra wave file fail.
  EXPECT_EQ(found, expected_names);
}

TEST(SoundData, EverySampleIsAShortCleanMonoWave) {
  for (const std::string& name : expected_names) {
    SCOPED_TRACE(name);
    Wav w;
    std::string problem = parse_wav(read_bytes(sound_dir + "/" + name + ".wav"), w);
    // Ends the whole test at the first file that cannot be parsed; the values in w mean nothing
    // after an error.
    ASSERT_EQ(problem, "");
    EXPECT_EQ(w.format, 1);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.rate, 44100);
    EXPECT_EQ(w.bits, 16);
    // More than 882 samples; this also guarantees that n is not zero and that front() and back()
    // exist below.
    ASSERT_GT(w.samples.size(), 44100u / 50);     // at least 20 ms
    EXPECT_LT(w.samples.size(), 44100u * 3 / 2);  // short: under 1.5 s
    double sum = 0, energy = 0;
    int peak = 0;
    for (int16_t s : w.samples) {
      sum += s;
      energy += double(s) * s;
      // Widening to int first lets -32768 become 32768, which the clipping check then rejects just
      // like 32767.
      peak = std::max(peak, std::abs(int(s)));
    }
    const double n = static_cast<double>(w.samples.size());
    EXPECT_GT(peak, 16000) << "too quiet";
    // The root mean square catches what the peak misses: one sample of 20000 among 10000 samples,
    // the rest zero, passes the peak check but gives only 200 here.
    EXPECT_GT(std::sqrt(energy / n), 1000) << "nearly silent";
    EXPECT_LT(peak, 32767) << "clips";
    // The mean of a wave centred on zero is close to zero.
    EXPECT_LT(std::abs(sum / n), 50) << "DC offset";
    // A sound starts from silence and falls back to it, so a large first or last sample would be
    // heard as a jump.
    EXPECT_LT(std::abs(int(w.samples.front())), 300) << "starts with a click";
    EXPECT_LT(std::abs(int(w.samples.back())), 300) << "ends with a click";
  }
}

TEST(SoundData, SynthesisIsDeterministic) {
  // A folder of this run's own: two runs at once must not share one.
  std::string tmpl = (std::filesystem::temp_directory_path() / "sound_again_XXXXXX").string();
  // mkdtemp creates the folder and writes its real name over the X characters, so tmpl has to be a
  // writable string and is read only afterwards.
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const std::filesystem::path again = tmpl;
  const std::string cmd = std::string(TOOLS_DIR) + "/make_sounds " + again.string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  // The files are compared byte for byte, header included, and a mismatch prints just the sound's
  // name.
  for (const std::string& name : expected_names)
    EXPECT_TRUE(read_bytes((again / (name + ".wav")).string()) == read_bytes(sound_dir + "/" + name + ".wav")) << name;
  std::filesystem::remove_all(again);
}
