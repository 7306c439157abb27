// Reading and writing recordings: the text format described in replay.hpp.

#include "app/replay.hpp"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <set>

#include "app/scenario.hpp"
#include "engine/core/time.hpp"
#include "engine/scene_io/scene_file.hpp"

namespace app {

namespace fs = std::filesystem;
using engine::input::InputFrame;
using engine::input::PointerEvent;
using ValueKind = engine::SettingsStore::ValueKind;

namespace {

// --- Words of a line ---------------------------------------------------------------------------

std::string quote(std::string_view text) {
  // Works byte by byte, so the result holds printable ASCII only and a quoted string can never
  // break a line: "é" in UTF-8 (bytes C3 A9) comes out as \xc3\xa9.
  std::string out = "\"";
  for (const char c : text) {
    // Plain char may be signed; without the cast, byte C3 would be negative, pass as a control
    // character and print as ffffffc3.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (byte < 0x20 || byte >= 0x7f) {
          // A backslash, an x, two digits and the closing zero.
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02x", byte);
          out += hex;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// Shortest text that reads back as the same float.
std::string floatText(float value) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  // to_chars adds no closing zero, so the string is cut at `end`. It also ignores the locale,
  // which keeps the decimal point a point.
  return ec == std::errc() ? std::string(text, end) : "0";
}

// `quoted` keeps "3" apart from 3: number() refuses quoted words and is() takes no quoted word for
// a keyword.
struct Word {
  std::string text;
  bool quoted = false;
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits a line into words; false with `problem` set on a broken quote.
bool splitWords(std::string_view line, std::vector<Word>& words, std::string& problem) {
  // Runs of spaces count as one separator, and an empty line gives no words and still returns
  // true; the callers refuse it themselves.
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    Word word;
    if (line[i] != '"') {
      // A bare word ends only at a space, so a tab stays inside it. No escapes are read here.
      while (i < line.size() && line[i] != ' ') {
        if (line[i] == '"') return problem = "a quote inside a word", false;
        word.text += line[i++];
      }
      words.push_back(std::move(word));
      continue;
    }
    word.quoted = true;
    ++i;
    bool closed = false;
    // This loop ends at the closing quote or at the end of the line, and `closed` tells the two
    // apart.
    while (i < line.size()) {
      const char c = line[i++];
      if (c == '"') {
        closed = true;
        break;
      }
      if (c != '\\') {
        word.text += c;
        continue;
      }
      // The line ends in a backslash. Leaving the loop with `closed` still false reports it as a
      // string that is not closed.
      if (i >= line.size()) break;
      const char e = line[i++];
      switch (e) {
        case '"': word.text += '"'; break;
        case '\\': word.text += '\\'; break;
        case 'n': word.text += '\n'; break;
        case 't': word.text += '\t'; break;
        case 'r': word.text += '\r'; break;
        case 'x': {
          // Both digits are checked against the end of the line before they are read. \x41 gives 4
          // * 16 + 1 = 65, the letter A.
          const int hi = i < line.size() ? hexDigit(line[i]) : -1;
          const int lo = i + 1 < line.size() ? hexDigit(line[i + 1]) : -1;
          if (hi < 0 || lo < 0) return problem = "a \\x escape needs two hex digits", false;
          word.text += static_cast<char>(hi * 16 + lo);
          i += 2;
          break;
        }
        default: return problem = std::string("unknown escape \\") + e, false;
      }
    }
    if (!closed) return problem = "a string is not closed", false;
    // After the closing quote only a space or the end of the line may follow, so "a"b is refused
    // instead of read as two words.
    if (i < line.size() && line[i] != ' ') return problem = "a string runs into the next word", false;
    words.push_back(std::move(word));
  }
  return true;
}

// Takes a word only when the whole of it is the number: 12x stops early, and a value too large for
// T sets an error code. from_chars accepts no leading plus sign, and no minus sign for unsigned
// types. For floats it does accept inf and nan, so callers that cannot use those test for them.
template <class T>
bool number(const Word& word, T& out, int base = 10) {
  if (word.quoted || word.text.empty()) return false;
  const char* begin = word.text.data();
  const char* end = begin + word.text.size();
  std::from_chars_result result;
  // The floating-point overload of from_chars has a format where the integer one has a base, so
  // `base` applies to whole numbers alone.
  if constexpr (std::is_floating_point_v<T>) {
    result = std::from_chars(begin, end, out);
  } else {
    result = std::from_chars(begin, end, out, base);
  }
  return result.ec == std::errc() && result.ptr == end;
}

// --- Reading -----------------------------------------------------------------------------------

class Reader {
 public:
  // Holds on to the text, the name and the result without copying them, so all three must outlive
  // the Reader.
  Reader(std::string_view text, const std::string& name, Replay& out) : text_(text), name_(name), out_(out) {}

  bool read(std::string& error) {
    if (!header() || !body()) {
      error = name_ + ":" + std::to_string(std::max(line_, 1)) + ": " + (inBody_ ? "frame " + std::to_string(frameOfLine_) + ": " : "") +
              problem_;
      return false;
    }
    return true;
  }

 private:
  // The next line into words_; false at the end of the text.
  bool next() {
    if (pos_ >= text_.size()) {
      // With no line left, the message that the recording was cut short names the last frame read
      // in full.
      frameOfLine_ = out_.frames;
      return false;
    }
    // A line belongs to the frame it comes before, unless it checks or ends the one before.
    frameOfLine_ = out_.frames + 1;
    // The last line may lack its line feed. When it has one, pos_ lands on the size of the text
    // and no empty line follows.
    const size_t end = text_.find('\n', pos_);
    std::string_view line = text_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
    pos_ = end == std::string_view::npos ? text_.size() : end + 1;
    ++line_;
    words_.clear();
    if (line.find('\0') != std::string_view::npos) {
      fail("a zero byte in the line");
    } else if (!splitWords(line, words_, problem_)) {
      // splitWords has already put its message into problem_, so only the flag is missing.
      failed_ = true;
    }
    // True means that there was a line, not that it is sound: callers must test failed_ before
    // they use words_.
    return true;
  }
  // Returns false so that a caller can report and leave in one statement. The text is taken by
  // value, which lets header() pass problem_ itself back in.
  bool fail(std::string problem) {
    problem_ = std::move(problem);
    failed_ = true;
    return false;
  }
  bool is(const char* keyword) const { return !words_.empty() && !words_[0].quoted && words_[0].text == keyword; }
  // `n` counts the keyword too, while the message counts only the values: a bare seed line with n
  // = 2 gives "seed takes 1 value, got 0". words_ must not be empty.
  bool count(size_t n) {
    if (words_.size() == n) return true;
    return fail(words_[0].text + " takes " + std::to_string(n - 1) + " value" + (n == 2 ? "" : "s") + ", got " +
                std::to_string(words_.size() - 1));
  }

  bool header() {
    // A first line with a broken quote or a zero byte keeps its own message; anything else that
    // does not fit is called not a recording.
    if (!next() || failed_ || words_.empty() || !is("talon-replay"))
      return fail(failed_ ? problem_ : "not a Talon recording (it starts with \"talon-replay\")");
    int version = 0;
    if (words_.size() != 2 || !number(words_[1], version)) return fail("the first line needs a format version");
    // Checked before any other line is read, so a recording of another version is refused for its
    // version and not for some line that it writes differently.
    if (version != kReplayFormatVersion)
      return fail("format version " + words_[1].text + " is not the one this talon reads (" +
                  std::to_string(kReplayFormatVersion) + ")");
    // The seed may stand anywhere before the begin line, but it must be there. If it is repeated,
    // the last one counts.
    bool seeded = false;
    while (true) {
      if (!next()) return fail("the recording ends in its header (cut short?)");
      if (failed_) return false;
      if (words_.empty()) return fail("an empty line");
      if (is("begin")) {
        if (!count(1)) return false;
        if (!seeded) return fail("the header has no seed line");
        return true;
      }
      if (is("seed")) {
        if (!count(2)) return false;
        if (!number(words_[1], out_.seed)) return fail("the seed needs a whole number, got \"" + words_[1].text + "\"");
        seeded = true;
      } else if (is("option")) {
        if (!count(2)) return false;
        if (!words_[1].quoted) return fail("an option needs a quoted string");
        out_.options.push_back(words_[1].text);
      } else if (is("setting")) {
        if (!setting()) return false;
      } else {
        return fail("unknown header line \"" + words_[0].text + "\"");
      }
    }
  }

  // Expects the keyword, a kind, a quoted key and a value. The kind decides which field of the
  // setting is filled; the others keep their defaults.
  bool setting() {
    if (!count(4)) return false;
    RecordedSetting s;
    if (!words_[2].quoted) return fail("a setting's key needs a quoted string");
    s.key = words_[2].text;
    const std::string& kind = words_[1].text;
    if (kind == "int") {
      s.kind = ValueKind::Int;
      if (!number(words_[3], s.intValue)) return fail("setting \"" + s.key + "\" needs a whole number");
    } else if (kind == "float") {
      s.kind = ValueKind::Float;
      // Not-a-number is refused, but an infinite value passes, as floatText can write one.
      if (!number(words_[3], s.floatValue) || std::isnan(s.floatValue))
        return fail("setting \"" + s.key + "\" needs a number");
    } else if (kind == "string") {
      s.kind = ValueKind::String;
      if (!words_[3].quoted) return fail("setting \"" + s.key + "\" needs a quoted string");
      s.text = words_[3].text;
    } else {
      return fail("a setting is int, float or string, got \"" + kind + "\"");
    }
    out_.settings.push_back(std::move(s));
    return true;
  }

  bool body() {
    inBody_ = true;
    // Points into out_.records, where a push_back may move the elements. That holds because object
    // and gone lines append no record, and any other line clears the pointer before it appends
    // one.
    ReplayRecord* openCheck = nullptr;
    std::set<uint64_t> checkedIds;  // the objects the checks so far leave standing
    while (next()) {
      if (failed_) return false;
      if (words_.empty()) return fail("an empty line");
      const bool objectLine = is("object") || is("gone");
      // next() assumed the coming frame. After 60 frames, a check line is therefore reported under
      // frame 60, but a pointer line in the same place under frame 61.
      if (is("check") || is("end") || (objectLine && openCheck)) frameOfLine_ = out_.frames;
      if (objectLine && !openCheck) return fail(words_[0].text + " outside a check");
      // The first line that is neither object nor gone closes the check, and only then is its
      // count known to be complete. With 5 objects standing, 2 new ones and 1 gone must give a
      // count of 6. The end line passes here too, so the last check is also verified.
      if (!objectLine && openCheck) {
        if (static_cast<int>(checkedIds.size()) != openCheck->objectCount)
          return fail("the check of frame " + std::to_string(openCheck->frame) + " counts " +
                      std::to_string(openCheck->objectCount) + " objects, its lines leave " +
                      std::to_string(checkedIds.size()));
        openCheck = nullptr;
      }
      ReplayRecord record;
      record.line = line_;
      if (is("end")) {
        if (!count(2)) return false;
        int frames = 0;
        // Frame lines carry no number, so this count is what shows that a frame line was lost or
        // added.
        if (!number(words_[1], frames) || frames != out_.frames)
          return fail("the end line counts " + words_[1].text + " frames, the recording holds " +
                      std::to_string(out_.frames));
        if (pos_ < text_.size()) {
          // Reads the extra line only to move line_ on, so that the message points at it and not
          // at the end line.
          next();
          return fail("a line after the end line");
        }
        return true;
      } else if (is("frame")) {
        if (!frame(record)) return false;
      } else if (is("check")) {
        if (!count(4)) return false;
        record.kind = ReplayRecord::Kind::Check;
        if (!number(words_[1], record.frame) || record.frame != out_.frames)
          return fail("a check of frame " + words_[1].text + " follows frame " + std::to_string(out_.frames));
        // The digits stand without a 0x prefix: with one, from_chars would stop at the x and the
        // word would be refused.
        if (!number(words_[2], record.hash, 16)) return fail("a check needs a hex hash, got \"" + words_[2].text + "\"");
        if (!number(words_[3], record.objectCount) || record.objectCount < 0)
          return fail("a check needs a count of objects, got \"" + words_[3].text + "\"");
        // Stored before its object and gone lines are read, because those are added to it through
        // openCheck. The continue then skips the push at the bottom of the loop, which would
        // append the emptied record again.
        out_.records.push_back(std::move(record));
        openCheck = &out_.records.back();
        continue;
      } else if (is("object")) {
        if (words_.size() < 4) return fail("an object line needs a number, a hash and a path");
        CheckedObject object;
        if (!number(words_[1], object.digest.id)) return fail("an object needs a whole number, got \"" + words_[1].text + "\"");
        if (!number(words_[2], object.digest.hash, 16)) return fail("an object needs a hex hash, got \"" + words_[2].text + "\"");
        if (!words_[3].quoted) return fail("an object's path needs a quoted string");
        object.path = words_[3].text;
        for (size_t i = 4; i < words_.size(); ++i) {
          // Sixteen bits wide, so a slot such as 10000 is out of range and refused.
          uint16_t slot = 0;
          if (!number(words_[i], slot, 16)) return fail("an object's slot needs a hex hash, got \"" + words_[i].text + "\"");
          object.digest.slots.push_back(slot);
        }
        // Inserting an id that is already there changes nothing, so a changed object does not
        // raise the count and a new one does.
        checkedIds.insert(object.digest.id);
        openCheck->changed.push_back(std::move(object));
        continue;
      } else if (is("gone")) {
        if (!count(2)) return false;
        uint64_t id = 0;
        if (!number(words_[1], id)) return fail("gone needs a whole number, got \"" + words_[1].text + "\"");
        // erase returns how many ids it removed. Zero means the object was never listed or is
        // already gone.
        if (!checkedIds.erase(id)) return fail("gone names object " + words_[1].text + ", which no check holds");
        openCheck->gone.push_back(id);
        continue;
      } else if (is("screen")) {
        if (!count(3)) return false;
        record.kind = ReplayRecord::Kind::Screen;
        // Written as !(x > 0) so that not-a-number fails as well; x <= 0 would let it through.
        if (!number(words_[1], record.screen.x) || !number(words_[2], record.screen.y) || !(record.screen.x > 0) ||
            !(record.screen.y > 0) || !std::isfinite(record.screen.x) || !std::isfinite(record.screen.y))
          return fail("a screen needs a width and a height above 0");
      } else if (is("touch-controls")) {
        if (!count(1)) return false;
        record.kind = ReplayRecord::Kind::TouchControls;
      } else if (is("pointer")) {
        if (!pointer(record)) return false;
      } else if (is("command")) {
        if (!count(2)) return false;
        if (!words_[1].quoted) return fail("a command needs a quoted string");
        record.kind = ReplayRecord::Kind::Command;
        record.command = words_[1].text;
        // The name is the text before the first space or tab: "click Play" gives click, and a
        // command without either is its own name. The quoted form could bring in a line feed
        // through \n, which is refused here.
        const std::string name = record.command.substr(0, record.command.find_first_of(" \t"));
        if (record.command.find('\n') != std::string::npos || !recordedCommand(name))
          return fail("\"" + record.command + "\" is not a command a recording holds");
      } else {
        return fail("unknown line \"" + words_[0].text + "\"");
      }
      // Reached by frame, screen, touch-controls, pointer and command lines, which keeps them in
      // file order for the playback.
      out_.records.push_back(std::move(record));
    }
    return fail("the recording stops after frame " + std::to_string(out_.frames) + " without its end line (cut short?)");
  }

  bool frame(ReplayRecord& record) {
    if (words_.size() < 2) return fail("a frame needs its step");
    record.kind = ReplayRecord::Kind::Frame;
    // No frame loop steps more than a second; a longer step would carry the clock past its range.
    if (!number(words_[1], record.stepNs) || record.stepNs < 0 || record.stepNs > engine::kNanosPerSecond)
      return fail("a frame's step needs a whole number of nanoseconds from 0 to 1000000000, got \"" + words_[1].text +
                  "\"");
    // Starts from the input of the frame before, as a line lists changes only. After a frame with
    // b "Fire" 1, a frame line without changes still has Fire held.
    record.input = input_;
    // Changes come in threes (kind, name, value), and a remainder of one or two words is refused
    // before it is read.
    for (size_t i = 2; i < words_.size(); i += 3) {
      if (i + 3 > words_.size()) return fail("an input change needs a kind, a name and a value");
      const Word& kind = words_[i];
      const Word& name = words_[i + 1];
      if (!name.quoted) return fail("an input's name needs a quoted string");
      if (!kind.quoted && kind.text == "b") {
        int held = 0;
        if (!number(words_[i + 2], held) || (held != 0 && held != 1))
          return fail("button \"" + name.text + "\" needs 0 or 1, got \"" + words_[i + 2].text + "\"");
        // A button that is let go is removed, not stored as false, because ReplayWriter::frame
        // tells held buttons by their presence in the map.
        if (held) record.input.buttons[name.text] = true;
        else record.input.buttons.erase(name.text);
      } else if (!kind.quoted && kind.text == "a") {
        float value = 0.0f;
        if (!number(words_[i + 2], value) || std::isnan(value))
          return fail("axis \"" + name.text + "\" needs a number, got \"" + words_[i + 2].text + "\"");
        // An axis at rest is removed in the same way, so a missing axis means 0.
        if (value != 0.0f) record.input.axes[name.text] = value;
        else record.input.axes.erase(name.text);
      } else {
        return fail("an input change is b (a button) or a (an axis), got \"" + kind.text + "\"");
      }
    }
    input_ = record.input;
    // Frames are numbered by counting, the first being 1. Checks and the end line are compared
    // with this count.
    record.frame = ++out_.frames;
    return true;
  }

  bool pointer(ReplayRecord& record) {
    if (words_.size() < 2) return fail("a pointer line needs an action");
    record.kind = ReplayRecord::Kind::Pointer;
    const std::string& action = words_[1].text;
    // The action is looked at before the words are counted, as release-all takes no further values
    // while the others take four.
    if (action == "release-all") {
      if (!count(2)) return false;
      record.pointer.action = PointerEvent::Action::ReleaseAll;
      return true;
    }
    if (action == "down") record.pointer.action = PointerEvent::Action::Down;
    else if (action == "move") record.pointer.action = PointerEvent::Action::Move;
    else if (action == "up") record.pointer.action = PointerEvent::Action::Up;
    else return fail("a pointer action is down, move, up or release-all, got \"" + action + "\"");
    if (!count(6)) return false;
    if (!number(words_[2], record.pointer.pointer.device) || !number(words_[3], record.pointer.pointer.finger))
      return fail("a pointer needs a device and a finger number");
    // Infinite and not-a-number coordinates are refused; negative ones pass, so a point may lie
    // off the screen.
    if (!number(words_[4], record.pointer.point.x) || !number(words_[5], record.pointer.point.y) ||
        !std::isfinite(record.pointer.point.x) || !std::isfinite(record.pointer.point.y))
      return fail("a pointer needs a point (x y)");
    return true;
  }

  std::string_view text_;
  const std::string& name_;
  Replay& out_;
  // Where the next line starts in text_.
  size_t pos_ = 0;
  // The line last read, from 1; 0 before the first.
  int line_ = 0;
  std::vector<Word> words_;
  std::string problem_;
  bool failed_ = false;
  bool inBody_ = false;
  int frameOfLine_ = 1;  // the frame the line being read belongs to
  // The whole input of the last frame read, which the next frame line changes. Empty before the
  // first frame, as in writeReplay.
  InputFrame input_;
};

// Gives the words that Reader::pointer reads back, so the two must change together.
const char* pointerActionName(PointerEvent::Action action) {
  switch (action) {
    case PointerEvent::Action::Down: return "down";
    case PointerEvent::Action::Move: return "move";
    case PointerEvent::Action::Up: return "up";
    case PointerEvent::Action::ReleaseAll: return "release-all";
  }
  return "move";
}

// Pads with zeros to at least `digits` and never cuts a longer value: 2a with 4 digits gives 002a.
// The buffer has room for the 16 digits of a full 64-bit value.
std::string hex(uint64_t value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*" PRIx64, digits, value);
  return text;
}

}  // namespace

// Empties `out` first, so nothing of an earlier recording stays in it. After a failure it holds
// whatever was read up to the bad line and should not be played.
bool parseReplay(std::string_view text, const std::string& name, Replay& out, std::string& error) {
  out = Replay{};
  return Reader(text, name, out).read(error);
}

bool readReplay(const fs::path& file, Replay& out, std::string& error) {
  std::string text;
  // When the file cannot be read, the message is readFile's own and `out` is left as it was.
  if (!engine::scene_io::readFile(file, text, error)) return false;
  return parseReplay(text, file.string(), out, error);
}

// --- Writing -----------------------------------------------------------------------------------

void ReplayWriter::header(uint64_t seed, const std::vector<std::string>& options,
                          const std::vector<RecordedSetting>& settings) {
  out_ << "talon-replay " << kReplayFormatVersion << "\n";
  out_ << "seed " << seed << "\n";
  for (const std::string& option : options) out_ << "option " << quote(option) << "\n";
  for (const RecordedSetting& s : settings) {
    switch (s.kind) {
      case ValueKind::Int: out_ << "setting int " << quote(s.key) << " " << s.intValue << "\n"; break;
      case ValueKind::Float: out_ << "setting float " << quote(s.key) << " " << floatText(s.floatValue) << "\n"; break;
      case ValueKind::String: out_ << "setting string " << quote(s.key) << " " << quote(s.text) << "\n"; break;
      // A setting without a value has no line in the format and is left out.
      case ValueKind::Absent: break;
    }
  }
  out_ << "begin\n";
}

void ReplayWriter::screen(engine::Vec2 size) { out_ << "screen " << floatText(size.x) << " " << floatText(size.y) << "\n"; }

void ReplayWriter::touchControls() { out_ << "touch-controls\n"; }

void ReplayWriter::pointer(const PointerEvent& event) {
  out_ << "pointer " << pointerActionName(event.action);
  // release-all concerns no single pointer, and the reader refuses any values after it.
  if (event.action != PointerEvent::Action::ReleaseAll)
    out_ << " " << event.pointer.device << " " << event.pointer.finger << " " << floatText(event.point.x) << " "
         << floatText(event.point.y);
  out_ << "\n";
}

void ReplayWriter::command(const std::string& line) { out_ << "command " << quote(line) << "\n"; }

void ReplayWriter::frame(int64_t stepNs, const InputFrame& input, const InputFrame& previous) {
  // Writes differences only. If Fire was held before and Jump is held now, the line gets b "Jump"
  // 1 and then b "Fire" 0. Being in the map is what counts as held; the stored value is not looked
  // at.
  out_ << "frame " << stepNs;
  // Buttons held now and not before, then those let go; the same for the axes.
  for (const auto& [name, held] : input.buttons)
    if (!previous.buttons.count(name)) out_ << " b " << quote(name) << " 1";
  for (const auto& [name, held] : previous.buttons)
    if (!input.buttons.count(name)) out_ << " b " << quote(name) << " 0";
  for (const auto& [name, value] : input.axes) {
    const auto was = previous.axes.find(name);
    // An exact comparison is right here: floatText keeps every bit that matters, so even the
    // smallest change reaches the playback.
    if (was == previous.axes.end() || was->second != value) out_ << " a " << quote(name) << " " << floatText(value);
  }
  // An axis that dropped out of the map is written as 0, which the reader turns back into a
  // missing entry.
  for (const auto& [name, value] : previous.axes)
    if (!input.axes.count(name)) out_ << " a " << quote(name) << " 0";
  out_ << "\n";
}

void ReplayWriter::check(int frame, uint64_t hash, int objectCount, const std::vector<CheckedObject>& changed,
                         const std::vector<uint64_t>& gone) {
  // The object and gone lines must follow directly, since the reader closes the check at the first
  // other line. `objectCount` is the number standing after these changes, not the number of lines.
  out_ << "check " << frame << " " << hex(hash, 16) << " " << objectCount << "\n";
  for (const CheckedObject& object : changed) {
    out_ << "object " << object.digest.id << " " << hex(object.digest.hash, 8) << " " << quote(object.path);
    for (const uint16_t slot : object.digest.slots) out_ << " " << hex(slot, 4);
    out_ << "\n";
  }
  for (const uint64_t id : gone) out_ << "gone " << id << "\n";
}

void ReplayWriter::end(int frames) { out_ << "end " << frames << "\n"; }

void writeReplay(const Replay& replay, std::ostream& out) {
  ReplayWriter writer(out);
  writer.header(replay.seed, replay.options, replay.settings);
  // Records hold the whole input of each frame, so the changes are worked out again here. Starting
  // empty makes the first frame list everything held in it.
  InputFrame previous;
  for (const ReplayRecord& r : replay.records) {
    switch (r.kind) {
      case ReplayRecord::Kind::Screen: writer.screen(r.screen); break;
      case ReplayRecord::Kind::TouchControls: writer.touchControls(); break;
      case ReplayRecord::Kind::Pointer: writer.pointer(r.pointer); break;
      case ReplayRecord::Kind::Command: writer.command(r.command); break;
      case ReplayRecord::Kind::Frame:
        writer.frame(r.stepNs, r.input, previous);
        // Moves on at frames only; the records between them carry no input of this kind.
        previous = r.input;
        break;
      case ReplayRecord::Kind::Check: writer.check(r.frame, r.hash, r.objectCount, r.changed, r.gone); break;
    }
  }
  // Must equal the number of frame records written, or parseReplay refuses the result.
  writer.end(replay.frames);
}

std::vector<RecordedSetting> settingsOf(const engine::SettingsStore& store) {
  std::vector<RecordedSetting> settings;
  for (const std::string& key : store.keys()) {
    RecordedSetting s;
    s.key = key;
    // The kind is asked first so that each value is read with the getter of its own type; the
    // other fields keep their defaults.
    s.kind = store.kindOf(key);
    if (s.kind == ValueKind::Int) s.intValue = store.getInt(key);
    if (s.kind == ValueKind::Float) s.floatValue = store.getFloat(key);
    if (s.kind == ValueKind::String) s.text = store.getString(key);
    if (s.kind != ValueKind::Absent) settings.push_back(std::move(s));
  }
  return settings;
}

void restoreSettings(engine::SettingsStore& store, const std::vector<RecordedSetting>& settings) {
  // Cleared first so that a key missing from the recording does not survive and make the playback
  // start from other settings than the run did.
  store.deleteAll();
  for (const RecordedSetting& s : settings) {
    if (s.kind == ValueKind::Int) store.setInt(s.key, s.intValue);
    if (s.kind == ValueKind::Float) store.setFloat(s.key, s.floatValue);
    if (s.kind == ValueKind::String) store.setString(s.key, s.text);
  }
}

}  // namespace app
