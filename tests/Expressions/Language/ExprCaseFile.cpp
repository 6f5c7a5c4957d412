/*
 * Turns the lines of a case table into runs with expectation strings, and later judges a finished
 * run by those strings. ReadCaseFile sends the bracketed part through ParseCaseOptions and the
 * text through DecodeCaseText, but keeps the expectations as raw strings that only CheckCase
 * interprets. The caller evaluates the case's run between the two steps. Trouble in the table
 * takes the same path: it becomes a case whose one expectation starts with "malformed:", which
 * CheckCase fails whatever the result is.
 */
#include "ExprCaseFile.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Carriage returns count as blanks because std::getline leaves them at the end of lines in files
// with CRLF endings.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Splits at ';' outside double quotes.
std::vector<std::string> SplitExpectations(const std::string& s) {
  std::vector<std::string> parts;
  std::string current;
  bool quoted = false;
  for (char c : s) {
    // The quotes stay in the part, since CheckCase looks for them. There is no escape for a quote:
    // console "a;b"; ok splits into two parts, the first still holding its semicolon.
    if (c == '"') quoted = !quoted;
    if (c == ';' && !quoted) {
      parts.push_back(Trim(current));
      current.clear();
    } else {
      current += c;
    }
  }
  // Only a blank tail is dropped, so a closing semicolon is harmless. A blank part between two
  // semicolons is kept and ends up in CheckCase as an unknown expectation.
  if (!Trim(current).empty()) parts.push_back(Trim(current));
  return parts;
}

// Reads "7", "1,2" or "(4, 5, 5)" into out. An empty list, an empty item or an item that is not a
// number gives false, and out may then hold the items read so far.
bool ParseNumbers(const std::string& s, std::vector<double>* out) {
  std::string t = Trim(s);
  if (!t.empty() && t.front() == '(' && t.back() == ')') t = t.substr(1, t.size() - 2);
  std::stringstream in(t);
  std::string item;
  out->clear();
  while (std::getline(in, item, ',')) {
    item = Trim(item);
    if (item.empty()) return false;
    char* end = nullptr;
    double d = std::strtod(item.c_str(), &end);
    // The number must use up the whole item, so "5x" is refused rather than read as 5.
    if (end == nullptr || *end != 0) {
      if (item == "inf") d = INFINITY;
      else if (item == "-inf") d = -INFINITY;
      else if (item == "nan") d = NAN;
      else return false;
    }
    out->push_back(d);
  }
  return !out->empty();
}

bool Near(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  // Equal infinities have to be settled here: their difference is NaN, which would fail the
  // comparison below.
  if (a == b) return true;
  // The tolerance scales with the larger operand, about 1e-6 at 1000. Next to an expected 0 it
  // leaves no room, so only 0 matches.
  return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b));
}

// Compares as numbers when both sides parse as such, so "(4,5,5)" matches a shown "(4, 5, 5)".
// Otherwise the texts must be identical. A shown string carries its quotes and therefore does not
// parse, which keeps the number 7 apart from the text "7".
bool ValueMatches(const DriverVariable& v, const std::string& expected) {
  std::vector<double> want, have;
  if (ParseNumbers(expected, &want) && ParseNumbers(v.shown, &have)) {
    if (want.size() != have.size()) return false;
    for (size_t i = 0; i < want.size(); ++i)
      if (!Near(want[i], have[i])) return false;
    return true;
  }
  return Trim(expected) == v.shown;
}

}  // namespace

// Options are split at white space, so no value can contain a blank. They apply in order, and the
// first one refused ends the parse with why set and the earlier ones already written to run.
bool ParseCaseOptions(const std::string& options, DriverRun* run, std::string* why) {
  std::stringstream in(options);
  std::string option;
  while (in >> option) {
    size_t eq = option.find('=');
    std::string key = option.substr(0, eq);
    std::string val = eq == std::string::npos ? "" : option.substr(eq + 1);
    if (key == "strict") run->strict = true;
    else if (key == "pixlor") run->pixlor = true;
    else if (key == "frame") run->frame = std::atoi(val.c_str());
    else if (key == "fps") run->fps = std::atof(val.c_str());
    else if (key == "host") run->hostChannels.push_back(val);
    else if (key == "me") run->myName = val;
    else if (key == "slope") {
      // How fast the last source changes per frame.
      if (run->sources.empty()) { *why = "slope before any src"; return false; }
      run->sources.back().slope = std::atof(val.c_str());
    }
    else if (key == "src") {
      // NAME:TYPE:CHANNEL:x,y,z,a
      std::stringstream parts(val);
      // Fields that are left out stay empty and keep the defaults of DriverSource: src=p:float
      // gives channel 200 and the value 0.
      std::string name, type, channel, values;
      std::getline(parts, name, ':');
      std::getline(parts, type, ':');
      std::getline(parts, channel, ':');
      std::getline(parts, values);
      DriverSource source;
      source.variableName = name;
      source.type = type == "float" ? 1 : type == "vec" ? 2 : type == "vec4" ? 3 : 0;
      if (source.type == 0) { *why = "unknown source type " + type; return false; }
      if (!channel.empty()) source.channelnum = std::atoi(channel.c_str());
      std::vector<double> numbers;
      if (!values.empty()) {
        // Four is the size of DriverSource::value. Fewer numbers are accepted for any type, and
        // the remaining components stay 0.
        if (!ParseNumbers(values, &numbers) || numbers.size() > 4) { *why = "bad source values"; return false; }
        for (size_t i = 0; i < numbers.size(); ++i) source.value[i] = numbers[i];
      }
      run->sources.push_back(source);
    } else {
      *why = "unknown option " + key;
      return false;
    }
  }
  return true;
}

std::string DecodeCaseText(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (c != '\\' || i + 1 >= text.size()) {
      out += c;
      continue;
    }
    char n = text[++i];
    switch (n) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      case 'x':
        // Here i stands on the x, so the two digits are at i + 1 and i + 2. For \x41 they give
        // 0x41, the letter A, and the loop's own increment then steps past the second digit.
        if (i + 2 < text.size()) {
          out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
          i += 2;
        }
        break;
      default: out += '\\'; out += n; break;
    }
  }
  return out;
}

std::vector<ExprCase> ReadCaseFile(const std::string& path) {
  std::vector<ExprCase> cases;
  std::ifstream in(path);
  if (!in) {
    ExprCase c;
    c.file = path;
    // A file that cannot be opened yields one failing case, so a wrong path cannot pass for an
    // empty table.
    c.expectations.push_back("malformed: cannot open the file");
    cases.push_back(c);
    return cases;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string t = Trim(line);
    // Skipped lines have already been counted, so c.line is the real line in the file. The empty
    // test must come first because t[0] is read next.
    if (t.empty() || t[0] == '#') continue;
    ExprCase c;
    c.file = path;
    c.line = number;
    std::string why;
    if (t[0] == '[') {
      size_t close = t.find(']');
      if (close == std::string::npos || !ParseCaseOptions(t.substr(1, close - 1), &c.run, &why)) {
        // ParseCaseOptions sets why whenever it returns false. An empty why therefore means that
        // it was not called because the bracket was missing.
        c.expectations.push_back("malformed: " + (why.empty() ? "unclosed options" : why));
        cases.push_back(c);
        continue;
      }
      t = Trim(t.substr(close + 1));
    }
    // Taking the last arrow lets the text contain " => " itself, while an expectation cannot. As t
    // is trimmed, there must be something on both sides of the arrow.
    size_t arrow = t.rfind(" => ");
    if (arrow == std::string::npos) {
      c.expectations.push_back("malformed: no \" => \"");
      cases.push_back(c);
      continue;
    }
    // Trimming comes before decoding, so blanks written as escapes, such as a leading \t, survive.
    c.run.text = DecodeCaseText(Trim(t.substr(0, arrow)));
    c.run.timeLimitSeconds = 10;
    c.expectations = SplitExpectations(t.substr(arrow + 4));
    cases.push_back(c);
  }
  return cases;
}

// Goes through every expectation even after a failure, and one expectation can add several
// entries, such as a wrong code and a wrong range.
std::vector<std::string> CheckCase(const ExprCase& c, const DriverResult& result) {
  std::vector<std::string> failures;
  auto fail = [&](const std::string& expectation, const std::string& why) {
    failures.push_back(expectation + ": " + why);
  };
  // A failing run is acceptable only if some expectation starts with "error ". This needs a pass
  // of its own, because that expectation may stand anywhere in the list; "reported" does not
  // excuse a failure.
  bool expectsError = false;
  for (const std::string& e : c.expectations)
    if (e.rfind("error ", 0) == 0) expectsError = true;
  if (!expectsError && !result.ok)
    fail("(no error)", "failed with " + FormatResult(result));

  for (const std::string& e : c.expectations) {
    if (e.rfind("malformed:", 0) == 0) {
      fail(e, "the case line is malformed");
    } else if (e == "ok") {
      if (!result.ok) fail(e, "the run failed");
    } else if (e.rfind("error ", 0) == 0 || e.rfind("reported ", 0) == 0) {
      bool last = e[0] == 'e';
      // 6 and 9 are the lengths of "error " and "reported ". From error 60 "unknown member" @1..3
      // the steps below take the code 60, the quoted text, then start 1 and end 3.
      std::stringstream in(e.substr(last ? 6 : 9));
      int code = 0;
      in >> code;
      std::string rest;
      std::getline(in, rest);
      rest = Trim(rest);
      std::string text;
      bool haveText = false;
      if (!rest.empty() && rest[0] == '"') {
        size_t close = rest.find('"', 1);
        text = rest.substr(1, close - 1);
        haveText = true;
        rest = Trim(close == std::string::npos ? "" : rest.substr(close + 1));
      }
      // A start of -1 means that no range was given, and the range is then not compared.
      long start = -1, end = -1;
      if (!rest.empty() && rest[0] == '@') {
        size_t dots = rest.find("..");
        start = std::atol(rest.substr(1, dots - 1).c_str());
        end = std::atol(rest.substr(dots + 2).c_str());
      }
      if (last) {
        const DriverError* err = result.lastError();
        if (result.ok) fail(e, "the run succeeded");
        else if (err == nullptr) fail(e, "no error was reported");
        else {
          if (err->code != code) fail(e, "code " + std::to_string(err->code) + " \"" + err->text + "\"");
          if (haveText && err->text != text) fail(e, "text \"" + err->text + "\"");
          if (start >= 0 && (static_cast<long>(err->start) != start || static_cast<long>(err->end) != end))
            fail(e, "range " + std::to_string(err->start) + ".." + std::to_string(err->end));
        }
      } else {
        bool found = false;
        for (const DriverError& err : result.errors) found = found || err.code == code;
        if (!found) fail(e, "no such report");
      }
    } else if (e.rfind("console ", 0) == 0) {
      std::string want = Trim(e.substr(8));
      if (want.size() >= 2 && want.front() == '"') want = want.substr(1, want.size() - 2);
      bool found = false;
      for (const std::string& line : result.console) found = found || line == want;
      if (!found) fail(e, "console had " + std::to_string(result.console.size()) + " lines");
    } else if (e.rfind("linked ", 0) == 0) {
      std::string want = Trim(e.substr(7));
      bool found = false;
      for (const std::string& name : result.linked) found = found || name == want;
      if (!found) fail(e, "not linked");
    } else if (e.rfind("keys ", 0) == 0) {
      size_t want = static_cast<size_t>(std::atoi(e.c_str() + 5));
      if (result.keyWrites.size() != want)
        fail(e, std::to_string(result.keyWrites.size()) + " channel writes");
    } else if (e.rfind("frames ", 0) == 0) {
      std::vector<double> want;
      ParseNumbers(e.substr(7), &want);
      // Count and order both matter, and a frame asked for twice must be listed twice.
      bool same = want.size() == result.indexedFrames.size();
      for (size_t i = 0; same && i < want.size(); ++i) same = want[i] == result.indexedFrames[i];
      if (!same) {
        std::string have;
        for (int32_t f : result.indexedFrames) have += std::to_string(f) + " ";
        fail(e, "frames asked: " + have);
      }
    } else if (e.size() > 6 && e.compare(e.size() - 6, 6, " unset") == 0) {
      // RunExpression lists only variables marked as changed, so one that merely exists from an
      // earlier run can still count as unset.
      std::string name = Trim(e.substr(0, e.size() - 6));
      if (const DriverVariable* v = result.variable(name)) fail(e, "set to " + v->shown);
    } else {
      // The first " = " separates name and value, so a quoted value may contain another one.
      size_t eq = e.find(" = ");
      if (eq == std::string::npos) {
        fail(e, "unknown expectation");
        continue;
      }
      std::string name = Trim(e.substr(0, eq));
      std::string want = e.substr(eq + 3);
      // The name result is reserved for the value of the last statement; a variable of that name
      // in the text cannot be reached here.
      const DriverVariable* v = name == "result" ? &result.result : result.variable(name);
      if (v == nullptr) fail(e, "not set");
      else if (!ValueMatches(*v, want)) fail(e, "is " + v->shown);
    }
  }
  return failures;
}
