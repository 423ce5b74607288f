// The page's fields for the run's settings, made from the program's table of
// settings as the build has it: one field for each setting with a label,
// in the table's order, its first value the built-in one. Printed as HTML
// for index.html; run by Node.js when the page is built.
#include <cstdio>
#include <string>
#include <string_view>

#include "program/settings_table.h"

namespace {

std::string Escaped(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\n':
        escaped += ' ';
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// The keyboard a phone shows: digits for a whole number, digits and the
// point for a decimal above zero; any other decimal may need its minus sign,
// which those keyboards lack.
std::string_view InputMode(rose::SettingRule rule) {
  switch (rule) {
    case rose::SettingRule::kWholeNumber:
      return " inputmode=\"numeric\"";
    case rose::SettingRule::kPositiveDecimal:
      return " inputmode=\"decimal\"";
    default:
      return "";
  }
}

}  // namespace

int main() {
  for (const rose::Setting& setting : rose::SettingTable()) {
    if (setting.label.empty()) continue;
    const std::string name(setting.name);
    std::string note(setting.help);
    note += " (default " + std::string(setting.built_in) + ")";
    std::printf(
        "      <div class=\"field\">\n"
        "        <label for=\"%s\">%s</label>\n"
        "        <input id=\"%s\" name=\"%s\" value=\"%s\"%s data-setting enterkeyhint=\"go\"\n"
        "               spellcheck=\"false\" autocapitalize=\"off\" aria-describedby=\"%s-note\">\n"
        "        <span class=\"unit\" id=\"%s-note\">%s</span>\n"
        "      </div>\n",
        name.c_str(), Escaped(setting.label).c_str(), name.c_str(), name.c_str(),
        Escaped(setting.built_in).c_str(), std::string(InputMode(setting.rule)).c_str(),
        name.c_str(), name.c_str(), Escaped(note).c_str());
  }
  return 0;
}
