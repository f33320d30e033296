#pragma once
// Reads the layering table (the LAYERING file at the repository root) and
// judges `#include "folder/..."` lines against it.
//
// Table lines: `folder: other other ...` (the folders it may include besides
// itself, "*" for all), in build order; `from -> folder/header.h   # reason`
// is an exception, `from` being a folder or one file. `#` starts a comment.
#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace layering {

struct Exception {
  std::string from;    ///< a folder ("shell") or a file ("shell/load_level.cpp")
  std::string header;  ///< "economy/lives_system.h"
  std::string reason;
  int line = 0;        ///< in the table
};

struct Table {
  std::vector<std::string> order;                      ///< folders as listed
  std::map<std::string, std::set<std::string>> allowed;  ///< per folder
  std::set<std::string> everything;                    ///< folders marked "*"
  std::vector<Exception> exceptions;
  std::vector<std::string> problems;  ///< malformed or inconsistent lines, "line N: ..."
};

inline std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

inline bool listed(const Table& t, const std::string& folder) {
  return std::find(t.order.begin(), t.order.end(), folder) != t.order.end();
}

inline Table parse(const std::string& text) {
  Table t;
  std::istringstream in(text);
  std::string raw;
  int n = 0;
  const auto problem = [&t, &n](const std::string& what) {
    t.problems.push_back("line " + std::to_string(n) + ": " + what);
  };
  while (std::getline(in, raw)) {
    ++n;
    const auto hash = raw.find('#');
    const std::string body = trim(raw.substr(0, hash));
    const std::string comment = hash == std::string::npos ? std::string() : trim(raw.substr(hash + 1));
    if (body.empty()) continue;
    if (const auto arrow = body.find("->"); arrow != std::string::npos) {
      Exception e{trim(body.substr(0, arrow)), trim(body.substr(arrow + 2)), comment, n};
      const std::string target = e.header.substr(0, e.header.find('/'));
      if (e.from.empty() || e.header.find('/') == std::string::npos)
        problem("an exception needs `from -> folder/header`");
      else if (e.reason.empty()) problem("the exception " + e.from + " -> " + e.header + " gives no reason");
      else if (!listed(t, target) || !listed(t, e.from.substr(0, e.from.find('/'))))
        problem("the exception " + e.from + " -> " + e.header + " names an unlisted folder");
      t.exceptions.push_back(std::move(e));
      continue;
    }
    const auto colon = body.find(':');
    if (colon == std::string::npos) {
      problem("neither `folder: ...` nor an exception");
      continue;
    }
    const std::string folder = trim(body.substr(0, colon));
    if (listed(t, folder)) problem(folder + " is listed twice");
    std::istringstream names(body.substr(colon + 1));
    std::set<std::string>& may = t.allowed[folder];
    for (std::string other; names >> other;) {
      if (other == "*") t.everything.insert(folder);
      else if (!listed(t, other)) problem(folder + " may include " + other + ", which is not listed above it");
      else may.insert(other);
    }
    t.order.push_back(folder);
  }
  return t;
}

/// The folder an include line names, when it is `#include "folder/..."` of a listed folder.
inline std::optional<std::string> includedHeader(const Table& t, const std::string& line) {
  static const std::regex include(R"re(^\s*#\s*include\s*"(([A-Za-z0-9_]+)/[^"]+)")re");
  std::smatch m;
  if (!std::regex_search(line, m, include) || !listed(t, m[2].str())) return std::nullopt;
  return m[1].str();
}

/// The exception that allows `file` (a path from the root, "level/tower.cpp") to
/// include `header`, or null when the order alone decides.
inline const Exception* exceptionFor(const Table& t, const std::string& file, const std::string& header) {
  const std::string folder = file.substr(0, file.find('/'));
  for (const Exception& e : t.exceptions)
    if (e.header == header && (e.from == folder || e.from == file)) return &e;
  return nullptr;
}

/// Whether the order lets `file` include `header` (exceptions aside).
inline bool inOrder(const Table& t, const std::string& file, const std::string& header) {
  const std::string from = file.substr(0, file.find('/'));
  const std::string to = header.substr(0, header.find('/'));
  if (from == to || t.everything.count(from)) return true;
  const auto it = t.allowed.find(from);
  return it != t.allowed.end() && it->second.count(to) > 0;
}

struct Verdicts {
  std::vector<std::string> violations;  ///< "file:line: #include "...""
  std::set<int> usedExceptions;         ///< table lines of the exceptions some include needed
};

/// Judges one file's text; `file` is its path from the root.
inline void judge(const Table& t, const std::string& file, const std::string& text, Verdicts& out) {
  std::istringstream in(text);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    const std::optional<std::string> header = includedHeader(t, line);
    if (!header || inOrder(t, file, *header)) continue;
    if (const Exception* e = exceptionFor(t, file, *header)) out.usedExceptions.insert(e->line);
    else out.violations.push_back(file + ":" + std::to_string(n) + ": " + trim(line));
  }
}

}  // namespace layering
