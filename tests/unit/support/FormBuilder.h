/*
 * Serialises WindowSpec and RecordSpec lists into form description bytes for tests, with every
 * integer little-endian. Build writes a table length, the window ids, one zero word per window,
 * then each window. Window writes four header words, the record count, the area length and the
 * area: record ids, one offset per record, then each body from Record behind its length. A
 * Corruption reaches only the first window, where it overwrites one stored count, length or offset
 * while the bytes after it stay as the specs give them.
 */
#pragma once
// Builds form descriptions for tests, with knobs that corrupt single fields.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RecordSpec {
  uint32_t id;
  uint16_t classNumber, libraryNumber;
  std::string name;
  int32_t left, top, width, height;
  uint32_t flags;
  std::vector<std::pair<uint32_t, int32_t>> events;
  uint32_t sharedBindings = 0;
  std::vector<uint8_t> classData = {};
};

struct WindowSpec {
  uint32_t id;
  std::vector<RecordSpec> records;
};

// Each set knob replaces the stored value of that field (first window / first record only).
struct Corruption {
  std::optional<uint32_t> tableLength, text1Length, recordCount, areaLength, secondOffset;
  std::optional<uint32_t> recordLength, childCount, pointerLength, eventCount;
  bool trailingByte = false;
};

class FormBuilder {
 public:
  static std::vector<uint8_t> Build(const std::vector<WindowSpec>& windows, const Corruption& c = {}) {
    FormBuilder b;
    // Defaults to 8 bytes per window, one id word and one zero word each, so two windows give 16.
    b.U32(c.tableLength.value_or(8u * windows.size()));
    for (const auto& w : windows) b.U32(w.id);
    for (size_t i = 0; i < windows.size(); ++i) b.U32(0);
    bool first = true;
    for (const auto& w : windows) {
      b.Window(w, first ? c : Corruption{});
      first = false;
    }
    // One extra zero byte past the last window, which nothing in the stream accounts for.
    if (c.trailingByte) b.out_.push_back(0);
    return b.out_;
  }

 private:
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U16(uint16_t v) {
    out_.push_back(static_cast<uint8_t>(v));
    out_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void Str(const std::string& s) {
    out_.insert(out_.end(), s.begin(), s.end());
    out_.push_back(0);
  }
  void Bytes(const std::vector<uint8_t>& b) { out_.insert(out_.end(), b.begin(), b.end()); }

  static std::vector<uint8_t> Record(const RecordSpec& r, const Corruption& c) {
    FormBuilder b;
    b.U16(r.classNumber);
    b.U16(r.libraryNumber);
    b.U32(r.sharedBindings);
    b.Bytes(std::vector<uint8_t>(16, 0));
    b.Str(r.name);
    b.Str("");
    b.U32(0);
    b.U32(static_cast<uint32_t>(r.left));
    b.U32(static_cast<uint32_t>(r.top));
    b.U32(static_cast<uint32_t>(r.width));
    b.U32(static_cast<uint32_t>(r.height));
    b.U32(0);
    b.U32(0);
    b.U32(c.childCount.value_or(0));
    b.U32(c.pointerLength.value_or(4));
    b.U32(0);
    b.Str("");
    b.U32(0);
    b.U32(r.flags);
    b.U32(0);
    // A corrupted count disagrees with the pairs below, which always come from r.events.
    b.U32(c.eventCount.value_or(static_cast<uint32_t>(r.events.size())));
    for (auto [event, handler] : r.events) {
      b.U32(event);
      b.U32(static_cast<uint32_t>(handler));
    }
    b.Bytes(std::vector<uint8_t>(20, 0));
    b.Bytes(r.classData);
    return b.out_;
  }

  void Window(const WindowSpec& w, const Corruption& c) {
    U32(0x02824600);
    U32(0x19010007);
    U32(c.text1Length.value_or(0));
    U32(0);
    FormBuilder area;
    for (const auto& r : w.records) area.U32(r.id);
    std::vector<std::vector<uint8_t>> bodies;
    for (size_t i = 0; i < w.records.size(); ++i) {
      bodies.push_back(Record(w.records[i], i == 0 ? c : Corruption{}));
    }
    // Offsets count from the first length word, and each record takes 4 bytes of length plus its
    // body: bodies of 100 and 120 bytes give offsets 0 and 104.
    uint32_t offset = 0;
    for (size_t i = 0; i < bodies.size(); ++i) {
      area.U32(i == 1 && c.secondOffset ? *c.secondOffset : offset);
      offset += 4 + static_cast<uint32_t>(bodies[i].size());
    }
    for (size_t i = 0; i < bodies.size(); ++i) {
      // Only the stated length of the first record changes; its body is still written in full.
      area.U32(i == 0 && c.recordLength ? *c.recordLength : static_cast<uint32_t>(bodies[i].size()));
      area.Bytes(bodies[i]);
    }
    U32(c.recordCount.value_or(static_cast<uint32_t>(w.records.size())));
    // By default this is the area's own size: one record with a 100-byte body gives 4 + 4 + 4 +
    // 100 = 112.
    U32(c.areaLength.value_or(static_cast<uint32_t>(area.out_.size())));
    Bytes(area.out_);
  }

  std::vector<uint8_t> out_;
};
