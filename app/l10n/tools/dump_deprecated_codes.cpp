// Prints the deprecated-code table of the locale canonicaliser (../deprecated_codes.cpp) from ICU's
// alias data: every language code of two or three letters that ICU marks "deprecated" with a
// single language code as its replacement, and the six country codes with a single preferred
// country code. Build and run as README.md beside this file says.
#include <unicode/ures.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string text(UResourceBundle* entry, const char* key) {
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  const UChar* chars = ures_getStringByKey(entry, key, &length, &status);
  if (U_FAILURE(status)) return {};
  std::string out;
  for (int32_t i = 0; i < length; ++i) out.push_back(static_cast<char>(chars[i]));
  return out;
}

std::vector<std::pair<std::string, std::string>> deprecated(const char* kind, const std::regex& code,
                                                            const std::regex& replacement) {
  UErrorCode status = U_ZERO_ERROR;
  UResourceBundle* metadata = ures_openDirect(nullptr, "metadata", &status);
  UResourceBundle* alias = ures_getByKey(metadata, "alias", nullptr, &status);
  UResourceBundle* table = ures_getByKey(alias, kind, nullptr, &status);
  std::vector<std::pair<std::string, std::string>> rows;
  if (U_FAILURE(status)) {
    std::fprintf(stderr, "ICU alias data: %s\n", u_errorName(status));
    return rows;
  }
  for (int32_t i = 0; i < ures_getSize(table); ++i) {
    UResourceBundle* entry = ures_getByIndex(table, i, nullptr, &status);
    const std::string key = ures_getKey(entry);
    const std::string to = text(entry, "replacement");
    if (text(entry, "reason") == "deprecated" && std::regex_match(key, code) &&
        std::regex_match(to, replacement)) {
      rows.emplace_back(key, to);
    }
    ures_close(entry);
  }
  ures_close(table);
  ures_close(alias);
  ures_close(metadata);
  std::sort(rows.begin(), rows.end());
  return rows;
}

void print(const char* name, const std::vector<std::pair<std::string, std::string>>& rows) {
  std::printf("const CodePair %s[] = {\n", name);
  for (const auto& [from, to] : rows) std::printf("    {u\"%s\", u\"%s\"},\n", from.c_str(), to.c_str());
  std::printf("};\n");
}

}  // namespace

int main() {
  const auto languages = deprecated("language", std::regex("[a-z]{2,3}"), std::regex("[a-z]{2,3}"));
  // ICU also flags codes that the language subtag registry retires without a preferred value (UK,
  // QU, NH...); the registry maps exactly these six, each confirmed against ICU here.
  const std::vector<std::string> registry = {"BU", "DD", "FX", "TP", "YD", "ZR"};
  std::vector<std::pair<std::string, std::string>> countries;
  for (const auto& row : deprecated("territory", std::regex("[A-Z]{2}"), std::regex("[A-Z]{2}"))) {
    if (std::find(registry.begin(), registry.end(), row.first) != registry.end()) countries.push_back(row);
  }
  if (languages.empty() || countries.size() != registry.size()) {
    std::fprintf(stderr, "ICU alias data incomplete (%zu languages, %zu countries)\n", languages.size(),
                 countries.size());
    return 1;
  }
  print("kLanguages", languages);
  print("kCountries", countries);
  return 0;
}
