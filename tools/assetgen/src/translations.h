// The other languages of the game: the translation table (translations.tsv, one row per
// English sentence) and how an English asset becomes the same asset in another language.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common.h"

namespace assetgen {

struct Translations {
  std::vector<std::string> languages;  // column codes after "english": es, fr, de, pt-br, hi
  // Rows keyed by the English sentence in lower case; cell i belongs to languages[i] and is
  // empty where that language keeps the English.
  std::map<std::string, std::vector<std::string>> rows;
  // Who last read each column through (the "reviewed by" row); empty where nobody has said.
  std::vector<std::string> reviewers;

  // The sentence in language `lang` (an index into languages), or nothing.
  std::optional<std::string> find(const std::string& english, size_t lang) const;
  // "english<TAB>translation" lines of one language, read by the game for its labels.
  std::string textsFile(size_t lang) const;
};

bool loadTranslations(const std::string& path, Translations& out, std::string& err);

// espeak-ng voice of a language code of the table (the English voice for an unknown one).
std::string espeakVoice(const std::string& lang);

// The English asset in language `lang`: its texts (`text=`, `label=`) or its spoken sentence
// translated, the voice chosen, and the line that its recipe hash is made of extended by both.
// Nothing when the asset carries no text, or none of its texts has a translation.
std::optional<Entry> localizedEntry(const Entry& english, const Translations& table, size_t lang);

}  // namespace assetgen
