/*
 * Reads the asset manifest into entries and gives the tool its helpers for numeric parameters,
 * hashing, files and child programs. loadManifest splits each recipe into the key and value pairs
 * that Params::num later reads as numbers. Failures come back as false or -1, and loadManifest
 * also explains them in err.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "common.h"

extern char** environ;

namespace assetgen {

double Params::num(const std::string& k, double def) const {
  auto it = kv.find(k);
  if (it == kv.end() || it->second.empty()) return def;
  char* end = nullptr;
  double v = std::strtod(it->second.c_str(), &end);
  // strtod leaves end at the start when it finds no number, which selects def. Text after a number
  // is ignored: "12px" gives 12.
  return end == it->second.c_str() ? def : v;
}

// h is the running state, so passing one result as the next start value hashes the two strings as
// if joined. The multiplication wraps modulo 2^64.
uint64_t fnv1a(const std::string& s, uint64_t h) {
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

static std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> f;
  std::string cur;
  for (char c : line) {
    if (c == '\t') {
      f.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  f.push_back(cur);
  return f;
}

bool loadManifest(const std::string& path, std::vector<Entry>& out, std::string& err) {
  std::ifstream in(path);
  if (!in) {
    err = "cannot open manifest " + path;
    return false;
  }
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    // Skipped lines are counted too, so that messages give the real position in the file.
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    auto f = splitTabs(line);
    if (f.size() != 7) {
      err = path + ":" + std::to_string(lineNo) + ": expected 7 tab-separated fields, got " + std::to_string(f.size());
      return false;
    }
    Entry e;
    e.name = f[0];
    e.kind = f[1];
    e.width = std::atoi(f[2].c_str());
    e.height = std::atoi(f[3].c_str());
    e.maxSeconds = f[4] == "-" ? 0 : std::atof(f[4].c_str());
    e.description = f[6];
    e.recipe = f[5];
    // The carriage return is already gone, so both line-ending styles give the same text here.
    e.line = line;
    // The ".." test looks at characters, not path parts, so "a..b.png" is refused too.
    if (e.name.empty() || e.name.find("..") != std::string::npos || e.name[0] == '/') {
      err = path + ":" + std::to_string(lineNo) + ": bad file name '" + e.name + "'";
      return false;
    }
    std::stringstream rs(f[5]);
    std::string part;
    bool first = true;
    while (std::getline(rs, part, '|')) {
      if (first) {
        e.renderer = part;
        first = false;
        continue;
      }
      // Only the first "=" splits, so "text=a=b" stores "a=b". A bare word becomes "1", and a
      // repeated key keeps its last value.
      auto eq = part.find('=');
      if (eq == std::string::npos)
        e.params.kv[part] = "1";
      else
        e.params.kv[part.substr(0, eq)] = part.substr(eq + 1);
    }
    if (e.kind == "png" && (e.width <= 0 || e.height <= 0 || e.width > 4096 || e.height > 4096)) {
      err = path + ":" + std::to_string(lineNo) + ": picture '" + e.name + "' needs a size between 1 and 4096";
      return false;
    }
    // Entries are appended: out is not cleared first, and a bad line leaves the earlier ones in
    // it.
    out.push_back(std::move(e));
  }
  return true;
}

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

bool writeFileAtomic(const std::string& path, const std::string& data) {
  // The temporary file lies beside the target because rename replaces a file in one step only
  // within a file system. Process and thread ids keep parallel writers apart.
  std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "_" +
                    std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()));
  {
    // The inner block closes the stream, and so flushes it, before the rename.
    std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
    if (!o) return false;
    o.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!o) {
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

int runProgram(const std::vector<std::string>& argv, bool quiet) {
  std::vector<char*> args;
  // The pointers refer to the strings in argv, which must hold at least the program name.
  for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (quiet) {
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  // A child that hangs (say, sox with a null input and no length) is stopped after a minute.
  int status = 0;
  // Polls every 5 ms, counting only the sleeps. After the kill, a blocking waitpid collects the
  // child so that no zombie remains.
  for (int waited = 0;; waited += 5) {
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0) return -1;
    if (waited > 60000) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    usleep(5000);
  }
  // Death by a signal gives -1, the same as a failed start.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace assetgen
