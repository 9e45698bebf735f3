/*
 * Implements Text's owning storage. Every constructor copies through CopyBytes into a fresh
 * AllocateOrDie block, and a null or zero-length input leaves bytes_ null, so an empty text is
 * never allocated. Copy assignment builds a copy and moves it in, so the move assignment is the
 * one place that frees the old bytes.
 */
#include "base/Text.h"

#include <cstring>

#include "base/Memory.h"

namespace {

char* CopyBytes(const char* bytes, size_t length) {
  // Returning null here keeps the rule that an allocated text is never empty.
  if (bytes == nullptr || length == 0) return nullptr;
  auto* copy = static_cast<char*>(AllocateOrDie(length + 1));
  std::memcpy(copy, bytes, length);
  copy[length] = '\0';
  return copy;
}

}  // namespace

Text::Text(const char* s) : bytes_(s ? CopyBytes(s, std::strlen(s)) : nullptr) {}

Text::Text(const char* bytes, size_t length) : bytes_(CopyBytes(bytes, length)) {}

Text::Text(const Text& other) : Text(other.bytes_) {}

Text::Text(Text&& other) noexcept : bytes_(other.bytes_) { other.bytes_ = nullptr; }

Text& Text::operator=(const Text& other) {
  if (this != &other) *this = Text(other);
  return *this;
}

Text& Text::operator=(Text&& other) noexcept {
  if (this != &other) {
    FreeMemory(bytes_);
    bytes_ = other.bytes_;
    other.bytes_ = nullptr;
  }
  return *this;
}

Text::~Text() { FreeMemory(bytes_); }

// Counted to the first NUL on each call, so a buffer that a Windows function filled reports the
// written length, not the allocated one.
size_t Text::Length() const { return bytes_ ? std::strlen(bytes_) : 0; }

Text Text::Filled(size_t length, char fill) {
  Text t;
  if (length == 0) return t;
  t.bytes_ = static_cast<char*>(AllocateOrDie(length + 1));
  std::memset(t.bytes_, fill, length);
  t.bytes_[length] = '\0';
  return t;
}

// Only a buffer left entirely empty is freed. For example, Filled(260) holding "C:\" afterwards
// keeps its 261-byte block while Length gives 3.
void Text::TrimAtNul() {
  if (bytes_ && bytes_[0] == '\0') {
    FreeMemory(bytes_);
    bytes_ = nullptr;
  }
}

bool operator==(const Text& a, const Text& b) { return std::strcmp(a.c_str(), b.c_str()) == 0; }

Text operator+(const Text& a, const Text& b) {
  size_t la = a.Length(), lb = b.Length();
  // For la + lb == 0, Filled returns the empty text with null bytes_, and the copies are skipped.
  Text t = Text::Filled(la + lb, ' ');
  if (t.bytes_) {
    if (la) std::memcpy(t.bytes_, a.bytes_, la);
    if (lb) std::memcpy(t.bytes_ + la, b.bytes_, lb);
  }
  return t;
}
