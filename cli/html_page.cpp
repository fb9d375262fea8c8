/*
 * Finds the browser page on disk and makes a copy of it that carries one tree. LoadPage works from
 * the running program's directory and hands back the page's bytes; PutTreeIntoPage replaces the
 * start mark in them with a script element holding a JSON object, then passes the result to a
 * LineList line by line. They share no state, so the caller carries the page from one to the
 * other.
 */
#include "cli/html_page.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "cli/json_writer.h"

namespace lab7::cli {
namespace {

// Where the page's script looks for the tree it opens with.
constexpr std::string_view kStartMark = "<!--lab7-start-->";

std::string ProgramDir() {
  char path[PATH_MAX];
  // readlink writes no terminating null, so the string below is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  const std::string program(path, static_cast<std::size_t>(n));
  const std::size_t slash = program.rfind('/');
  return slash == std::string::npos ? "." : program.substr(0, slash);
}

bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  if (in.bad()) return false;
  bytes = std::move(all).str();
  return true;
}

}  // namespace

bool LoadPage(std::string& page, std::string& error) {
  const std::string dir = ProgramDir();
  const std::string places[] = {dir + "/web/lab7.html", dir + "/../share/lab7/lab7.html"};
  for (const std::string& place : places) {
    // The first readable place wins: a page in the build tree goes before an installed one.
    if (ReadFile(place, page)) return true;
  }
  error = "--html: the page lab7.html was not built with this lab7-list (it needs "
          "emscripten at build time); looked for " + places[0] + " and " + places[1];
  return false;
}

bool PutTreeIntoPage(std::string_view page, std::string_view utf8,
                     std::optional<std::uint64_t> step, LineList& out, std::string& error) {
  const std::size_t at = page.find(kStartMark);
  if (at == std::string_view::npos) {
    error = "--html: the page lab7.html has no place for a tree (" + std::string(kStartMark) + ")";
    return false;
  }
  JsonBuffer buffer;
  JsonWriterTo<JsonBuffer> json(buffer);
  json.StartObject();
  json.Key("t");
  json.String(utf8.data(), static_cast<rapidjson::SizeType>(utf8.size()));
  if (step) {
    json.Key("step");
    json.Uint64(*step);
  }
  json.EndObject();
  std::string start = "<script id=\"lab7-start\" type=\"application/json\">";
  // Inside a script element, "</script" would end it: every < is escaped.
  for (const char c : std::string_view(buffer.GetString(), buffer.GetSize())) {
    // In JSON this character can stand only inside a string, where the escape reads back as the
    // same character, so the tree text is unchanged.
    if (c == '<') {
      start += "\\u003c";
    } else {
      start += c;
    }
  }
  start += "</script>";
  std::string whole;
  whole.reserve(page.size() + start.size());
  whole.append(page.substr(0, at)).append(start).append(page.substr(at + kStartMark.size()));
  // The page as lines, each line break as it was.
  std::string_view rest = whole;
  // The loop also gives what follows the last break: without this, "a\nb\n" would yield "a", "b"
  // and an empty third line.
  if (rest.ends_with('\n')) rest.remove_suffix(1);
  for (;;) {
    const std::size_t end = rest.find('\n');
    out.Add(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return true;
}

}  // namespace lab7::cli
