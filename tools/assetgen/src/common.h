// Content generator: shared types. Every asset is one manifest line; a recipe is
// "renderer|key=value|key=value". Pictures are drawn with cairo, sounds come from
// espeak-ng, sox and lame, particles and the fish skeleton are written as text.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace assetgen {

struct Params {
  std::map<std::string, std::string> kv;
  std::string get(const std::string& k, const std::string& def = "") const {
    auto it = kv.find(k);
    return it == kv.end() ? def : it->second;
  }
  double num(const std::string& k, double def = 0) const;
  int integer(const std::string& k, int def = 0) const { return static_cast<int>(num(k, def)); }
  bool has(const std::string& k) const { return kv.count(k) != 0; }
};

struct Entry {
  std::string name;  // file name inside the asset folder, exactly as the game asks for it
  std::string kind;  // png, voice, sfx, music, plist, skeleton, atlas, font, licence, runtime
  int width = 0, height = 0;
  double maxSeconds = 0;  // sounds: the longest the file may play
  std::string renderer;   // first field of the recipe
  std::string recipe;     // the whole recipe field
  Params params;
  std::string description;
  std::string line;  // the whole manifest line, part of the recipe hash
};

// Parses the manifest; on a malformed line sets err and returns false.
bool loadManifest(const std::string& path, std::vector<Entry>& out, std::string& err);

uint64_t fnv1a(const std::string& s, uint64_t h = 1469598103934665603ull);

// Writes data to path through a temporary file and a rename, so a crash never leaves half a file.
bool writeFileAtomic(const std::string& path, const std::string& data);
bool readFile(const std::string& path, std::string& out);

// Runs a program (no shell) and waits; returns its exit status or -1.
int runProgram(const std::vector<std::string>& argv, bool quiet = true);

// The sentence a voice line speaks: its `text=`, else its file name without ".mp3", lower-cased.
std::string spokenSentence(const Entry& e);

// Producers: each writes the file at outPath (through a temporary name) and returns false with a message on failure.
bool renderPicture(const Entry& e, const std::string& outPath, std::string& err);
bool makeVoice(const Entry& e, const std::string& outPath, const std::string& tmpDir, std::string& err);
bool makeEffect(const Entry& e, const std::string& outPath, const std::string& tmpDir, std::string& err);
bool makeMusic(const Entry& e, const std::string& outPath, const std::string& tmpDir, std::string& err);
bool makeParticles(const Entry& e, const std::string& outPath, std::string& err);
bool makeSkeleton(const Entry& e, const std::string& outPath, bool atlas, std::string& err);

// Versions of the producers that do not live in the manifest: bump one to regenerate its kind.
constexpr const char* kSoundVersion = "sound-7";
constexpr const char* kMusicVersion = "music-2";
constexpr const char* kTextVersion = "text-2";

}  // namespace assetgen
