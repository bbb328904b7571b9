// assetgen: writes the game's whole asset folder from tools/assetgen/manifest.tsv.
//
//   assetgen --manifest manifest.tsv --out <build>/assets [--translations FILE] [--jobs N]
//            [--only NAME] [--force]
//
// With a translation table, every voice line and every picture with text is made once more
// in each of its languages, into <out>/<lang>/ under the English file name, with the
// language's texts file beside it; assets without text exist only in English.
// Each output has a stamp (.stamps/<hash of its name>) holding the hash of its recipe: the
// manifest line plus the version of the code that produces that kind. A file is produced
// again only when it is missing or its recipe changed, so an unchanged rebuild costs
// little more than reading the manifest. Work runs on a pool of threads; sounds call
// espeak-ng, sox and lame as child processes.
#include <cairo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "common.h"
#include "translations.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

std::string hex64(uint64_t v) {
  char b[17];
  std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
  return b;
}

// Pictures depend on the drawing code, so their recipe hash includes the generator itself.
uint64_t codeHash() {
  std::string exe;
  if (!readFile("/proc/self/exe", exe)) return 1;
  return fnv1a(exe);
}

int cost(const Entry& e) {  // run the slow ones first so the pool drains evenly
  if (e.kind == "music") return 100;
  if (e.kind == "voice") return 50;
  if (e.kind == "sfx") return 20;
  if (e.kind == "png") return 1 + e.width * e.height / 100000;
  return 0;
}

}  // namespace

// assetgen --probe FILE X Y [X Y ...]: prints the alpha (0-255) of a PNG at pixel points (x
// right, y down), or -1 outside the picture; used by the checks of the character layouts.
static int probe(int argc, char** argv) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(argv[2]);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "assetgen: cannot read %s\n", argv[2]);
    cairo_surface_destroy(s);
    return 1;
  }
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* d = cairo_image_surface_get_data(s);
  const bool hasAlpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
  for (int i = 3; i + 1 < argc; i += 2) {
    int x = std::atoi(argv[i]), y = std::atoi(argv[i + 1]);
    int a = (x < 0 || y < 0 || x >= w || y >= h) ? -1 : hasAlpha ? d[y * stride + x * 4 + 3] : 255;
    std::printf("%d%c", a, i + 3 < argc ? ' ' : '\n');
  }
  cairo_surface_destroy(s);
  return 0;
}

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--probe") return probe(argc, argv);
  std::string manifest, out, only, translationsPath;
  // One thread per core (at least two, as sounds wait on child processes), six at most: the
  // machine is shared with the rest of the build.
  unsigned jobs = std::min(6u, std::max(2u, std::thread::hardware_concurrency()));
  bool force = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--manifest")
      manifest = next();
    else if (a == "--out")
      out = next();
    else if (a == "--jobs")
      jobs = static_cast<unsigned>(std::max(1, std::atoi(next().c_str())));
    else if (a == "--only")
      only = next();
    else if (a == "--translations")
      translationsPath = next();
    else if (a == "--force")
      force = true;
    else {
      std::fprintf(stderr, "assetgen: unknown argument '%s'\n", a.c_str());
      return 2;
    }
  }
  if (manifest.empty() || out.empty()) {
    std::fprintf(
        stderr, "usage: assetgen --manifest FILE --out DIR [--translations FILE] [--jobs N] [--only NAME] [--force]\n");
    return 2;
  }
  std::vector<Entry> entries;
  std::string err;
  if (!loadManifest(manifest, entries, err)) {
    std::fprintf(stderr, "assetgen: %s\n", err.c_str());
    return 1;
  }
  Translations table;
  if (!translationsPath.empty() && !loadTranslations(translationsPath, table, err)) {
    std::fprintf(stderr, "assetgen: %s\n", err.c_str());
    return 1;
  }
  auto t0 = std::chrono::steady_clock::now();
  std::error_code ec;
  fs::create_directories(fs::path(out) / ".stamps", ec);
  // Scratch files of this run alone: two generators writing one folder at once (a build and a
  // test, say) must not read each other's half-made sounds.
  std::string tmpDir = (fs::temp_directory_path(ec) / "assetgen-XXXXXX").string();
  if (ec || !::mkdtemp(tmpDir.data())) {
    std::fprintf(stderr, "assetgen: cannot create a scratch folder %s\n", tmpDir.c_str());
    return 1;
  }
  const std::string pictureCode = hex64(codeHash());

  struct Job {
    const Entry* e;
    std::string path, stampPath, hash;
  };
  std::vector<Job> todo;
  // The folder's own files first (`folder` empty), then each language's: entries of
  // `localized` are the translated copies of the English ones (a deque keeps them in place).
  std::deque<Entry> localized;
  auto plan = [&](const Entry& e, const std::string& folder) {
    std::string version = e.kind == "png"                          ? pictureCode
                          : (e.kind == "voice" || e.kind == "sfx") ? kSoundVersion
                          : e.kind == "music"                      ? kMusicVersion
                                                                   : kTextVersion;
    const std::string relative = folder.empty() ? e.name : folder + "/" + e.name;
    Job j{&e, (fs::path(out) / relative).string(), (fs::path(out) / ".stamps" / hex64(fnv1a(relative))).string(),
          hex64(fnv1a(e.line + "\n" + version))};
    std::string old;
    if (!force && fs::exists(j.path) && readFile(j.stampPath, old) && old == j.hash) return;
    todo.push_back(std::move(j));
  };
  for (const Entry& e : entries) {
    if (e.kind == "runtime") continue;  // the game writes these itself
    if (!only.empty() && e.name != only) continue;
    plan(e, "");
  }
  for (size_t lang = 0; lang < table.languages.size(); ++lang) {
    const std::string& folder = table.languages[lang];
    for (const Entry& e : entries) {
      if (!only.empty() && e.name != only) continue;
      if (std::optional<Entry> l = localizedEntry(e, table, lang)) {
        localized.push_back(std::move(*l));
        plan(localized.back(), folder);
      }
    }
    if (only.empty()) {  // the labels' texts, read by the game at run time
      std::error_code lec;
      fs::create_directories(fs::path(out) / folder, lec);
      const std::string texts = table.textsFile(lang), path = (fs::path(out) / folder / "texts.tsv").string();
      std::string old;
      if ((!readFile(path, old) || old != texts) && !writeFileAtomic(path, texts)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return 1;
      }
    }
  }
  std::stable_sort(todo.begin(), todo.end(), [](const Job& a, const Job& b) { return cost(*a.e) > cost(*b.e); });

  std::atomic<size_t> next{0};
  std::atomic<int> failures{0};
  std::mutex logMutex;
  auto worker = [&](unsigned id) {
    std::string myTmp = tmpDir + "/w" + std::to_string(id);
    std::error_code wec;
    fs::create_directories(myTmp, wec);
    for (size_t i; (i = next++) < todo.size();) {
      const Job& j = todo[i];
      const Entry& e = *j.e;
      std::error_code dec;
      fs::create_directories(fs::path(j.path).parent_path(), dec);
      std::string msg;
      bool ok = false;
      if (e.kind == "png")
        ok = renderPicture(e, j.path, msg);
      else if (e.kind == "voice")
        ok = makeVoice(e, j.path, myTmp, msg);
      else if (e.kind == "sfx")
        ok = makeEffect(e, j.path, myTmp, msg);
      else if (e.kind == "music")
        ok = makeMusic(e, j.path, myTmp, msg);
      else if (e.kind == "plist")
        ok = makeParticles(e, j.path, msg);
      else if (e.kind == "skeleton" || e.kind == "atlas")
        ok = makeSkeleton(e, j.path, e.kind == "atlas", msg);
      else if (e.kind == "font" || e.kind == "licence") {
        // src may list several candidates separated by ':' (packages move their files between releases)
        std::string data, src, all = e.params.get("src");
        for (size_t a = 0; a <= all.size() && src.empty();) {
          size_t b = all.find(':', a);
          if (b == std::string::npos) b = all.size();
          std::string cand = all.substr(a, b - a);
          if (!cand.empty() && readFile(cand, data)) src = cand;
          a = b + 1;
        }
        ok = !src.empty() && writeFileAtomic(j.path, data);
        if (ok && e.params.has("licence")) {
          std::string lic;
          std::string stem = j.path.substr(0, j.path.rfind('.'));
          ok = readFile(e.params.get("licence"), lic) &&
               writeFileAtomic(stem + ".LICENSE.txt",
                               "This file is the font " + e.params.get("font", fs::path(src).filename().string()) +
                                   " (" + fs::path(src).filename().string() + " of the Debian package " +
                                   e.params.get("package", "that installed it") +
                                   "), copied under the name the game asks for. Its licence follows.\n\n" + lic);
        }
        if (!ok) msg = "cannot copy any of " + all;
      } else {
        msg = "unknown kind '" + e.kind + "'";
      }
      if (ok) ok = writeFileAtomic(j.stampPath, j.hash);
      if (!ok) {
        ++failures;
        std::lock_guard<std::mutex> lk(logMutex);
        std::fprintf(stderr, "assetgen: %s: %s\n", e.name.c_str(), msg.empty() ? "failed" : msg.c_str());
      }
    }
  };
  std::vector<std::thread> pool;
  unsigned n = std::min<unsigned>(jobs, static_cast<unsigned>(std::max<size_t>(1, todo.size())));
  for (unsigned t = 0; t < n; ++t) pool.emplace_back(worker, t);
  for (auto& t : pool) t.join();
  fs::remove_all(tmpDir, ec);
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("assetgen: %zu of %zu assets produced in %.2f s%s\n", todo.size() - static_cast<size_t>(failures.load()),
              entries.size() + localized.size(), secs, failures ? ", with failures" : "");
  return failures ? 1 : 0;
}
