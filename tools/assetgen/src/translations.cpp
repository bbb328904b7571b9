#include "translations.h"

#include <cctype>
#include <fstream>
#include <map>

namespace assetgen {
namespace {

std::string lowerAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> f(1);
  for (char c : line) {
    if (c == '\t')
      f.emplace_back();
    else
      f.back() += c;
  }
  return f;
}

}  // namespace

std::optional<std::string> Translations::find(const std::string& english, size_t lang) const {
  auto it = rows.find(lowerAscii(english));
  if (it == rows.end() || lang >= it->second.size() || it->second[lang].empty()) return std::nullopt;
  return it->second[lang];
}

std::string Translations::textsFile(size_t lang) const {
  std::string out;
  // Lines come out in key order with the key in lower case, so a reader has to lower its sentence
  // before the lookup.
  for (const auto& [english, cells] : rows)
    if (lang < cells.size() && !cells[lang].empty()) out += english + "\t" + cells[lang] + "\n";
  return out;
}

bool loadTranslations(const std::string& path, Translations& out, std::string& err) {
  std::ifstream in(path);
  if (!in) {
    err = "cannot open the translation table " + path;
    return false;
  }
  out = Translations();
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f = splitTabs(line);
    const std::string where = path + ":" + std::to_string(lineNo) + ": ";
    if (out.languages.empty()) {  // the header names the columns
      if (f.size() < 2 || f[0] != "english") {
        err = where + "the first row names the columns: english, then one language code each";
        return false;
      }
      out.languages.assign(f.begin() + 1, f.end());
      continue;
    }
    if (f.size() != out.languages.size() + 1) {
      err = where + "expected " + std::to_string(out.languages.size() + 1) + " tab-separated cells, got " +
            std::to_string(f.size());
      return false;
    }
    if (f[0] == "reviewed by") {  // a note about the columns, never a sentence to translate
      out.reviewers.assign(f.begin() + 1, f.end());
      continue;
    }
    if (!out.rows.emplace(lowerAscii(f[0]), std::vector<std::string>(f.begin() + 1, f.end())).second) {
      err = where + "'" + f[0] + "' has a row already";
      return false;
    }
  }
  if (out.languages.empty()) {
    err = path + ": no header row";
    return false;
  }
  return true;
}

std::string espeakVoice(const std::string& lang) {
  static const std::map<std::string, std::string> voices = {
      {"es", "es"}, {"fr", "fr-fr"}, {"de", "de"}, {"pt-br", "pt-br"}, {"hi", "hi"}};
  auto it = voices.find(lang);
  return it == voices.end() ? "en-us" : it->second;
}

std::optional<Entry> localizedEntry(const Entry& english, const Translations& table, size_t lang) {
  if (lang >= table.languages.size()) return std::nullopt;
  const std::string& code = table.languages[lang];
  Entry e = english;
  std::string changes;
  if (e.kind == "voice") {
    std::optional<std::string> said = table.find(spokenSentence(english), lang);
    if (!said) return std::nullopt;
    e.params.kv["text"] = *said;
    e.params.kv["voice"] = espeakVoice(code);
    changes = "|text=" + *said;
  } else if (e.kind == "png") {
    for (const char* key : {"text", "label"}) {
      if (!e.params.has(key)) continue;
      if (std::optional<std::string> t = table.find(e.params.get(key), lang)) {
        e.params.kv[key] = *t;
        changes += std::string("|") + key + "=" + *t;
      }
    }
    // One translated key is enough; the other keeps its English text.
    if (changes.empty()) return std::nullopt;
  } else {
    return std::nullopt;
  }
  // A png whose label has the es cell "Jugar" gets a tab and "language=es|label=Jugar" here.
  e.line += "\tlanguage=" + code + changes;
  return e;
}

}  // namespace assetgen
