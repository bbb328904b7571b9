// The language the child hears and reads: English, Spanish, French, German, Brazilian
// Portuguese or Hindi. Each language but English has a folder beside the English assets
// ("es", "fr", "de", "pt-br", "hi") holding its voice lines, its text pictures and the texts of
// its labels, under the English file names; the game looks there first, then in the English
// folder, so whatever has no text exists once.
//
// Hosts say what the device speaks before launch; the desktop's --language overrides it. The
// host's own language index (`LanguageID`, "MyMultiLanguageID") keeps its meaning; where the
// host's list has one of our languages, a choice stored there is followed.
#pragma once
#include <optional>
#include <string>
#include <vector>

// Our language codes, English first.
const std::vector<std::string>& shippedLanguages();
// The shipped language of a locale or code ("es_ES.UTF-8", "pt-BR", "hi_IN", "fr"), if any.
std::optional<std::string> languageOfLocale(const std::string& locale);
// The code of the host's language index, where the host's list gives one.
std::optional<std::string> languageOfHostIndex(int index);

// Hosts call this with the device's locale (the desktop's LANG / LC_MESSAGES, the browser's
// navigator.language, Android's locale) before launch; an unknown locale means English.
void gameOnDeviceLocale(const std::string& locale);
// The desktop's --language: wins over everything else. False for a code we do not ship.
bool gameForceLanguage(const std::string& code);

// Launch: picks the language (forced, else the host's stored choice when it is one of ours,
// else the device's) and puts its folder first on the asset path.
void restoreGameLanguage(std::optional<int> hostStoredIndex);
const std::string& gameLanguage();  // "en" until launch
// Forgets the device's and the forced language and plays English again (tests).
void resetGameLanguageForTests();

// A label's text in the game's language (from the language folder's "texts.tsv"); the
// English text itself where there is no translation.
std::string localizedText(const std::string& english);
