#include "app/Language.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <map>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

struct LanguageRow {
    const char* code;
    // Empty where the host's list has no index for the language.
    std::optional<int> hostIndex;  // the host's list gives 13 as the default, English
};
// The one table from our codes to the host's language indices.
const std::array<LanguageRow, 6> kLanguages = {{
    {"en", 13},
    {"es", std::nullopt},
    {"fr", std::nullopt},
    {"de", std::nullopt},
    {"pt-br", std::nullopt},
    {"hi", std::nullopt},
}};

struct LanguageState {
    std::string device = "en", forced, current = "en";
    std::vector<std::string> languageFolders;  // put first on the asset path by the last choice
    std::map<std::string, std::string> texts;
    bool textsLoaded = false;
};

LanguageState& state() {
    static LanguageState s;
    return s;
}

std::string lower(std::string s) {
    // The cast matters: tolower is undefined for negative values, which the bytes of accented
    // UTF-8 letters can be where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void useLanguage(const std::string& code) {
    LanguageState& s = state();
    eng::FileUtils& files = eng::FileUtils::instance();
    std::vector<std::string> english;
    // Takes out the folders the previous choice added, so repeated calls do not pile them up:
    // {"assets/fr", "assets"} goes back to {"assets"}.
    for (const std::string& folder : files.getAssetPaths())
        if (std::find(s.languageFolders.begin(), s.languageFolders.end(), folder) == s.languageFolders.end())
            english.push_back(folder);
    std::vector<std::string> paths;
    if (code != "en") {
        for (const std::string& folder : english) {
            std::filesystem::path own = std::filesystem::path(folder) / code;
            std::error_code ec;
            // With the error_code form a folder that is missing or cannot be read counts as absent
            // instead of throwing.
            if (std::filesystem::is_directory(own, ec)) paths.push_back(own.string());
        }
        if (paths.empty()) eng::log("Language %s has no folder of its own; playing in English", code.c_str());
        else eng::log("Language %s: pictures and voice lines from its own folder first", code.c_str());
    }
    s.languageFolders = paths;
    // The order is the fallback rule: for "fr", "assets/fr" is searched before "assets".
    paths.insert(paths.end(), english.begin(), english.end());
    files.setAssetPaths(paths);
    s.current = code;
    // The old texts belong to the previous path; clearing the flag makes localizedText read the
    // new ones.
    s.texts.clear();
    s.textsLoaded = false;
}

}  // namespace

const std::vector<std::string>& shippedLanguages() {
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> v;
        for (const LanguageRow& row : kLanguages) v.push_back(row.code);
        return v;
    }();
    return codes;
}

std::optional<std::string> languageOfLocale(const std::string& locale) {
    // "pt_BR.UTF-8@euro" -> language "pt", region "br"
    std::string s = lower(locale.substr(0, locale.find_first_of(".@")));
    std::replace(s.begin(), s.end(), '_', '-');
    // "es_MX" has become "es-mx" by now and gives "es"; a locale without a region is taken whole.
    const std::string language = s.substr(0, s.find('-'));
    if (language == "pt") return "pt-br";  // the only Portuguese we speak
    for (const LanguageRow& row : kLanguages)
        if (language == row.code) return row.code;
    return std::nullopt;
}

std::optional<std::string> languageOfHostIndex(int index) {
    // An empty hostIndex never equals an int, so rows without an index cannot match.
    for (const LanguageRow& row : kLanguages)
        if (row.hostIndex == index) return row.code;
    return std::nullopt;
}

void gameOnDeviceLocale(const std::string& locale) {
    const std::optional<std::string> ours = languageOfLocale(locale);
    state().device = ours.value_or("en");
    // "C" and "POSIX" name no language at all; anything else we do not speak is worth a note.
    const std::string name = locale.substr(0, locale.find_first_of(".@"));
    if (!ours && !name.empty() && name != "C" && name != "POSIX")
        eng::logWarning("the device's language %s is not one the game speaks; it plays in English (en)",
                        locale.size() > 60 ? (locale.substr(0, 60) + "...").c_str() : locale.c_str());
}

bool gameForceLanguage(const std::string& code) {
    // Going through the locale rules lets "fr_CA" force French. An unknown code leaves an earlier
    // forced language in place.
    std::optional<std::string> c = languageOfLocale(code);
    if (!c) return false;
    state().forced = *c;
    return true;
}

void restoreGameLanguage(std::optional<int> hostStoredIndex) {
    LanguageState& s = state();
    std::optional<std::string> stored = hostStoredIndex ? languageOfHostIndex(*hostStoredIndex) : std::nullopt;
    // A stored 13 gives English even on a Spanish device; a stored index that no row has falls
    // through to the device's language.
    useLanguage(!s.forced.empty() ? s.forced : stored ? *stored : s.device);
}

const std::string& gameLanguage() { return state().current; }

void resetGameLanguageForTests() {
    state().device = "en";
    state().forced.clear();
    useLanguage("en");
}

std::string localizedText(const std::string& english) {
    LanguageState& s = state();
    if (!s.textsLoaded) {
        // Set before reading, so a missing file is looked for once and not at every label.
        s.textsLoaded = true;
        // Only a language folder has this file; English finds none and keeps its own words.
        std::istringstream in(eng::FileUtils::instance().getStringFromFile("texts.tsv"));
        for (std::string line; std::getline(in, line);) {
            size_t tab = line.find('\t');
            // The first tab splits the line and later ones stay in the translation. Keys are
            // lowercased here and in the lookup, so "Play" and "PLAY" share an entry; of duplicate
            // keys the last wins.
            if (tab != std::string::npos) s.texts[lower(line.substr(0, tab))] = line.substr(tab + 1);
        }
    }
    auto it = s.texts.find(lower(english));
    return it == s.texts.end() ? english : it->second;
}
