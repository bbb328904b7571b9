// Sounds: voice lines (espeak-ng, fitted to their step length), effects (sox synth recipes)
// and the two looping music tracks (synthesised here, encoded with lame).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "common.h"

namespace fs = std::filesystem;

namespace assetgen {
namespace {

// Length in seconds of a PCM WAV file, or -1.
double wavSeconds(const std::string& path) {
  // Walks the RIFF chunks by hand instead of assuming a 44-byte header, since other chunks may
  // stand between "fmt " and "data". The sizes are copied straight into integers, so the host must
  // be little-endian like the format.
  std::string d;
  if (!readFile(path, d) || d.size() < 12 || d.compare(0, 4, "RIFF") != 0) return -1;
  size_t p = 12;
  uint32_t byteRate = 0;
  while (p + 8 <= d.size()) {
    uint32_t sz;
    std::memcpy(&sz, d.data() + p + 4, 4);
    std::string id = d.substr(p, 4);
    // The byte rate sits 8 bytes into the fmt body, after format, channel count and sample rate.
    // It must be read before "data" is met; otherwise the result is -1.
    if (id == "fmt " && p + 16 <= d.size()) std::memcpy(&byteRate, d.data() + p + 8 + 8, 4);
    if (id == "data") {
      // A size of 0xffffffff, or one running past the end of the file, is replaced by the bytes
      // really there. At 44100 bytes per second, 37044 bytes give 0.84 s.
      uint64_t dataSize = sz;
      if (dataSize == 0xffffffffu || p + 8 + dataSize > d.size()) dataSize = d.size() - p - 8;
      return byteRate ? static_cast<double>(dataSize) / byteRate : -1;
    }
    // Chunks are padded to even length, and the pad byte is not counted in sz: a chunk of 7 moves
    // p on by 8 + 7 + 1 = 16.
    p += 8 + sz + (sz & 1);
  }
  return -1;
}

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> w;
  std::istringstream in(s);
  for (std::string t; in >> t;) w.push_back(t);
  return w;
}

bool finishMp3(const std::string& tmpMp3, const std::string& outPath, std::string& err) {
  std::error_code ec;
  // Anything under 200 bytes counts as a failed encode, so an empty or stub mp3 doesn't replace a
  // good output.
  if (!fs::exists(tmpMp3) || fs::file_size(tmpMp3, ec) < 200) {
    err = "encoder produced no file";
    return false;
  }
  // The encoder works in the temp directory and the result is renamed at the end, so a failed run
  // leaves outPath untouched. A rename can't cross filesystems, so both paths must be on the same
  // one.
  fs::rename(tmpMp3, outPath, ec);
  if (ec) {
    err = "cannot move into place: " + ec.message();
    return false;
  }
  return true;
}

// lame writes the encoder delay and padding into the file's first frame, so a gapless decoder
// gives back exactly the samples it was given; sox's own mp3 writer drops the last frame.
bool encodeMp3(const std::string& wav, const std::string& mp3) {
  return runProgram({"lame", "--silent", "-V", "4", wav, mp3}) == 0;
}

}  // namespace

// An explicit "text" parameter wins; otherwise the entry name is spoken without its ".mp3" ending
// and the spaces before it. "SOAP IT .mp3" becomes "soap it".
std::string spokenSentence(const Entry& e) {
  std::string s = e.params.get("text");
  if (s.empty()) {
    s = e.name;
    if (s.size() > 4 && s.compare(s.size() - 4, 4, ".mp3") == 0) s.resize(s.size() - 4);
    while (!s.empty() && s.back() == ' ') s.pop_back();
  }
  // Lower case, so that "IT" is not spelled out and "POLISH" is not read as the nationality.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool makeVoice(const Entry& e, const std::string& outPath, const std::string& tmp, std::string& err) {
  const std::string text = spokenSentence(e);
  const std::string voice = e.params.get("voice", "en-us") + "+f3";
  const std::string raw = tmp + "/voice_raw.wav", cut = tmp + "/voice_cut.wav", mp3 = tmp + "/voice.mp3";
  // The mp3 adds a little padding; keep the speech well inside the step the game gives it.
  const double limit = e.maxSeconds > 0 ? e.maxSeconds : 2.0;
  const double target = std::max(0.4, limit * 0.92 - 0.08);
  int rate = 150;
  double secs = 0;
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (runProgram({"espeak-ng", "-v", voice, "-p", "90", "-s", std::to_string(rate), "-w", raw, text}) != 0) {
      err = "espeak-ng failed";
      return false;
    }
    if (runProgram({"sox", "-R", raw, cut, "silence", "1", "0.02", "0.5%", "reverse", "silence", "1", "0.02", "0.5%",
                    "reverse"}) != 0) {
      err = "sox could not trim the speech";
      return false;
    }
    secs = wavSeconds(cut);
    if (secs < 0) {
      err = "unreadable speech wav";
      return false;
    }
    if (secs <= target || rate >= 400) break;
    rate = std::min(400, static_cast<int>(std::ceil(rate * secs / target * 1.04)));
  }
  // -R: sox's random numbers (dither) the same on every run, so every build speaks alike.
  const std::string fitted = tmp + "/voice_fit.wav";
  std::vector<std::string> cmd = {"sox", "-R", cut, "-r", "44100", fitted};
  if (secs > target) {  // the fastest voice is still too long: squeeze the tempo
    char f[32];
    std::snprintf(f, sizeof f, "%.3f", secs / target * 1.02);
    cmd.insert(cmd.end(), {"tempo", "-s", f});
  }
  // The fades need the true length, which sox knows only of a finished file, not after tempo:
  // fit first, then fade in over 5 ms and out over 30 ms so the line never stops on a click.
  const std::string faded = tmp + "/voice_faded.wav";
  if (runProgram(cmd) != 0 ||
      runProgram(
          {"sox", "-R", fitted, faded, "fade", "h", "0.005", "-0", "0.03", "norm", "-1", "pad", "0.02", "0.02"}) != 0 ||
      !encodeMp3(faded, mp3)) {
    err = "sox could not encode the voice";
    return false;
  }
  return finishMp3(mp3, outPath, err);
}

bool makeEffect(const Entry& e, const std::string& outPath, const std::string& tmp, std::string& err) {
  // The recipe is one or more sox synth chains separated by " : ", played one after the other.
  std::string tail = e.recipe.substr(e.recipe.find('|') + 1);
  if (e.renderer != "sox" || e.recipe.find('|') == std::string::npos || tail.find("synth") == std::string::npos) {
    err = "an effect recipe is sox|synth ...";
    return false;
  }
  std::vector<std::string> parts;
  for (size_t pos = 0;;) {
    size_t c = tail.find(" : ", pos);
    parts.push_back(tail.substr(pos, c == std::string::npos ? std::string::npos : c - pos));
    if (c == std::string::npos) break;
    pos = c + 3;
  }
  std::vector<std::string> cat = {"sox"};
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string wav = tmp + "/fx" + std::to_string(i) + ".wav";
    std::vector<std::string> cmd = {"sox", "-R", "-n", "-r", "44100", "-c", "1", "-b", "16", wav};
    for (auto& w : words(parts[i])) cmd.push_back(w);
    if (runProgram(cmd) != 0) {
      err = "sox synth failed: " + parts[i];
      return false;
    }
    cat.push_back(wav);
  }
  const std::string mp3 = tmp + "/fx.mp3", wav = tmp + "/fx.wav";
  cat.insert(cat.end(), {"-R", "-r", "44100", "-c", "1", "-b", "16", wav});
  if (e.maxSeconds > 0) {
    char t[32];
    std::snprintf(t, sizeof t, "%.3f", std::max(0.05, e.maxSeconds - 0.06));
    cat.insert(cat.end(), {"trim", "0", t});
  }
  // Whatever the recipe and the trim leave at the end, the effect fades out over its last 20 ms
  // (and in over 2 ms), so no sound stops on a loud sample and clicks.
  cat.insert(cat.end(), {"fade", "h", "0.002", "-0", "0.02", "norm", "-3", "pad", "0", "0.02"});
  if (runProgram(cat) != 0 || !encodeMp3(wav, mp3)) {
    err = "sox could not encode the effect";
    return false;
  }
  return finishMp3(mp3, outPath, err);
}

// ---------------------------------------------------------------- music
namespace {

constexpr int kRate = 44100;

// The sequence depends on the seed alone, which keeps the music the same on each run. Bits 8 to 23
// are scaled to the range from -1 up to just under 1.
struct Lcg {
  uint32_t s;
  float next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>((s >> 8) & 0xffff) / 32768.0f - 1.0f;
  }
};

// Note 69 is 440 Hz and 12 steps double it, so 81 is 880 Hz and 60 about 261.6 Hz.
double midiHz(int m) { return 440.0 * std::pow(2.0, (m - 69) / 12.0); }

// Adds one note into a looping buffer (the tail wraps round to the start, so the loop is seamless).
void addNote(std::vector<float>& buf, double start, double len, int midi, int voice, float gain, uint32_t seed) {
  const size_t n = buf.size();
  const size_t s0 = static_cast<size_t>(start * kRate);
  const double hz = midiHz(midi);
  if (voice == 0) {  // plucked string (Karplus-Strong)
    // One trip round the ring is one period of the note: midi 36, about 65.4 Hz, needs 674
    // samples. The minimum of 2 keeps the modulo below from dividing by zero.
    size_t period = static_cast<size_t>(kRate / hz);
    std::vector<float> ring(std::max<size_t>(2, period));
    Lcg r{seed};
    for (auto& v : ring) v = r.next();
    // The string rings for 0.8 s beyond len. That also keeps total far above 2000, so the unsigned
    // subtraction in the fade can't wrap.
    size_t total = static_cast<size_t>((len + 0.8) * kRate);
    size_t idx = 0;
    float prev = 0;
    for (size_t i = 0; i < total; ++i) {
      float v = ring[idx];
      // Averaging neighbouring samples dulls the noise into a string tone, high partials first.
      // The factors leave about 0.995 of the level per trip, so the note dies away.
      float nv = 0.498f * (v + prev) * 0.999f;
      prev = v;
      ring[idx] = nv;
      idx = (idx + 1) % ring.size();
      float env = i < total - 2000 ? 1.0f : static_cast<float>(total - i) / 2000.0f;
      buf[(s0 + i) % n] += gain * v * env;
    }
  } else {  // soft triangle with a bell-ish overtone, short attack and release
    size_t total = static_cast<size_t>(len * kRate);
    for (size_t i = 0; i < total; ++i) {
      double t = static_cast<double>(i) / kRate;
      double ph = std::fmod(t * hz, 1.0);
      // Phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1.
      double tri = 4.0 * std::fabs(ph - 0.5) - 1.0;
      double bell = std::sin(2 * M_PI * hz * 2 * t) * 0.25 * std::exp(-t * 6);
      // A 10 ms attack avoids a click. Voice 1, the melody, fades faster than voice 2, the held
      // arpeggio of the map track.
      double env = std::min(1.0, t / 0.01) * std::exp(-t * (voice == 1 ? 2.2 : 0.8));
      double rel = std::min(1.0, (len - t) / 0.05);
      buf[(s0 + i) % n] += static_cast<float>(gain * (tri + bell) * env * rel);
    }
  }
}

void addTick(std::vector<float>& buf, double start, float gain, uint32_t seed) {
  Lcg r{seed};
  size_t s0 = static_cast<size_t>(start * kRate), n = buf.size();
  float hp = 0, last = 0;
  for (size_t i = 0; i < 2200; ++i) {
    float x = r.next();
    // A one-pole high-pass removes the low part of the noise, leaving a hiss. After 2200 samples
    // (50 ms) the envelope is down to about 0.004, so the tick can stop without a fade.
    hp = 0.9f * (hp + x - last);
    last = x;
    buf[(s0 + i) % n] += gain * hp * std::exp(-static_cast<float>(i) / 400.0f);
  }
}

std::string wavBytes(const std::vector<float>& buf) {
  // The floor avoids dividing by zero on a silent buffer. Scaling by the peak lets the notes be
  // summed freely without clipping; the loudest sample ends near 27852.
  float peak = 1e-6f;
  for (float v : buf) peak = std::max(peak, std::fabs(v));
  const float k = 0.85f / peak;
  std::string d(44 + buf.size() * 2, '\0');
  auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&d[at], &v, 4); };
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&d[at], &v, 2); };
  std::memcpy(&d[0], "RIFF", 4);
  put32(4, static_cast<uint32_t>(36 + buf.size() * 2));
  std::memcpy(&d[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, 1);
  put32(24, kRate);
  put32(28, kRate * 2);
  put16(32, 2);
  put16(34, 16);
  std::memcpy(&d[36], "data", 4);
  put32(40, static_cast<uint32_t>(buf.size() * 2));
  for (size_t i = 0; i < buf.size(); ++i) {
    int16_t s = static_cast<int16_t>(std::lround(std::clamp(buf[i] * k, -1.0f, 1.0f) * 32767));
    std::memcpy(&d[44 + i * 2], &s, 2);
  }
  return d;
}

}  // namespace

bool makeMusic(const Entry& e, const std::string& outPath, const std::string& tmp, std::string& err) {
  const bool title = e.params.get("name") == "title";
  const double bpm = title ? 120 : 90;
  const double beat = 60.0 / bpm;
  const int beats = static_cast<int>(std::lround((e.maxSeconds > 0 ? e.maxSeconds : 16) / beat));
  std::vector<float> buf(static_cast<size_t>(beats * beat * kRate), 0.0f);
  // Chords by bar (root midi note; major or minor triad), four beats a bar.
  const int progTitle[8][2] = {{60, 0}, {57, 1}, {65, 0}, {67, 0}, {60, 0}, {57, 1}, {62, 1}, {67, 0}};
  const int progMap[6][2] = {{65, 0}, {60, 0}, {62, 1}, {58, 0}, {65, 0}, {60, 0}};
  // Melody as scale steps over the chord (pentatonic), eight eighth-notes a bar; -1 is a rest.
  const int melTitle[8][8] = {{4, 2, 4, 7, 9, 7, 4, -1},  {2, 4, 2, 0, 2, -1, 4, 2},   {0, 2, 4, 2, 0, -1, 9, 7},
                              {7, -1, 9, 7, 4, 2, 4, -1}, {4, 2, 4, 7, 9, 12, 9, 7},   {9, 7, 4, 2, 4, -1, 2, 0},
                              {2, 4, 7, 9, 7, 4, 2, -1},  {7, 4, 2, -1, 0, -1, -1, -1}};
  const int melMap[6][8] = {{0, -1, 4, -1, 7, -1, 4, 2}, {4, -1, 2, -1, 0, -1, -1, -1}, {2, -1, 4, -1, 7, 4, 2, -1},
                            {0, -1, 2, 4, 2, -1, 0, -1}, {7, -1, 9, -1, 7, 4, 2, -1},   {4, 2, 0, -1, -1, -1, -1, -1}};
  const int pent[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21};
  auto scale = [&](int step) {  // map 0..12 style steps onto the pentatonic of C/F
    int idx = 0;
    while (idx < 9 && pent[idx] < step) ++idx;
    return pent[idx];
  };
  const int bars = beats / 4;
  uint32_t seed = 12345;
  for (int b = 0; b < bars; ++b) {
    const int* ch = title ? progTitle[b % 8] : progMap[b % 6];
    const int root = ch[0], third = ch[1] ? 3 : 4;
    const double t0 = b * 4 * beat;
    addNote(buf, t0, beat * 2, root - 24, 0, 0.55f, seed++);  // bass
    addNote(buf, t0 + beat * 2, beat * 2, root - 24 + 7, 0, 0.45f, seed++);
    for (int k = 0; k < 4; ++k) {  // arpeggio
      int nn = root + (k % 3 == 0 ? 0 : k % 3 == 1 ? third : 7);
      addNote(buf, t0 + k * beat, beat, nn, title ? 0 : 2, 0.18f, seed++);
    }
    const int* mel = title ? melTitle[b % 8] : melMap[b % 6];
    const int key = title ? 72 : 77;
    for (int k = 0; k < 8; ++k) {
      if (mel[k] < 0) continue;
      int len = 1;
      while (k + len < 8 && mel[k + len] < 0 && len < 3) ++len;
      addNote(buf, t0 + k * beat / 2, beat / 2 * len, key + scale(mel[k]) - (title ? 0 : 12), 1, 0.32f, seed++);
    }
    if (title)
      for (int k = 0; k < 8; ++k) addTick(buf, t0 + k * beat / 2, k % 2 ? 0.05f : 0.09f, seed++);
  }
  const std::string wav = tmp + "/music.wav", mp3 = tmp + "/music.mp3";
  if (!writeFileAtomic(wav, wavBytes(buf))) {
    err = "cannot write " + wav;
    return false;
  }
  if (runProgram({"lame", "--silent", "-V", "2", wav, mp3}) != 0) {
    err = "lame failed";
    return false;
  }
  return finishMp3(mp3, outPath, err);
}

}  // namespace assetgen
