// A command line split into words, and a word quoted, by the rules of a POSIX
// shell and by those of the Windows C runtime; each system picks its own in
// locate_*.cpp.
#include <cstring>

#include "process.h"

namespace process {

// Quotes as sh takes them (no expansion, no operators): '...' literal, "..."
// with \ before $ ` " \ and a line end, \ outside quotes before any character.
bool split_posix(const std::string& command, std::vector<std::string>& words, std::string& why) {
  words.clear();
  std::string word;
  bool in_word = false;
  char quote = 0;
  for (std::size_t i = 0; i < command.size(); i++) {
    char c = command[i];
    bool escape = c == '\\' && i + 1 < command.size();
    if (quote == '\'') {
      if (c == '\'')
        quote = 0;
      else
        word += c;
    } else if (quote == '"') {
      if (c == '"')
        quote = 0;
      else if (escape && std::strchr("$`\"\\\n", command[i + 1]))
        i++, word += command[i];
      else
        word += c;
    } else if (escape && command[i + 1] == '\n') {
      i++;  // a line continued
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (in_word) words.push_back(word), word.clear();
      in_word = false;
    } else {
      in_word = true;
      if (c == '\'' || c == '"')
        quote = c;
      else if (escape)
        i++, word += command[i];
      else
        word += c;
    }
  }
  if (quote) {
    why = std::string("the quote ") + quote + " is not closed";
    return false;
  }
  if (in_word) words.push_back(word);
  return true;
}

// The C runtime's rules: the program's name ends at a blank outside quotes;
// then 2n backslashes and " give n backslashes and open or close a quote,
// 2n+1 give n and a ", other backslashes are themselves, "" inside quotes is a ".
bool split_windows(const std::string& command, std::vector<std::string>& words, std::string&) {
  words.clear();
  std::string word;
  bool in_word = false, quoted = false;
  for (std::size_t i = 0; i < command.size(); i++) {
    char c = command[i];
    if (words.empty() && c != ' ' && c != '\t') {  // the program's name: quotes only
      in_word = true;
      if (c == '"')
        quoted = !quoted;
      else
        word += c;
      if (i + 1 < command.size() && (command[i + 1] == ' ' || command[i + 1] == '\t') && !quoted)
        words.push_back(word), word.clear(), in_word = false;
      continue;
    }
    if (c == '\\') {
      std::size_t n = 0;
      while (i < command.size() && command[i] == '\\') n++, i++;
      bool quote = i < command.size() && command[i] == '"';
      word.append(quote ? n / 2 : n, '\\');
      if (quote && n % 2)
        word += '"';
      else
        i--;  // the quote, or what follows, next
      in_word = true;
    } else if (c == '"') {
      if (quoted && i + 1 < command.size() && command[i + 1] == '"')
        word += '"', i++;
      else
        quoted = !quoted;
      in_word = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (in_word) words.push_back(word), word.clear();
      in_word = false;
    } else {
      word += c, in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return true;
}

std::string quoted_posix(const std::string& word) {
  const char* plain = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_@%+=:,./-";
  if (!word.empty() && word.find_first_not_of(plain) == std::string::npos) return word;
  std::string q = "'";
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string quoted_windows(const std::string& word) {
  if (!word.empty() && word.find_first_of(" \t\"") == std::string::npos) return word;
  std::string q = "\"";
  std::size_t backslashes = 0;
  for (char c : word) {
    if (c == '"') q.append(backslashes + 1, '\\');
    backslashes = c == '\\' ? backslashes + 1 : 0;
    q += c;
  }
  return q.append(backslashes, '\\') + "\"";
}

}  // namespace process
