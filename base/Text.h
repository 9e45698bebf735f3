#pragma once
// Text: the run time's one value type for GBK texts. Owns its bytes; null and empty are one text.

#include <cstddef>
#include <cstdint>

class Text {
 public:
  Text() = default;
  Text(const char* s);  // NOLINT(google-explicit-constructor): texts are built from literals everywhere
  Text(const char* bytes, size_t length);
  Text(const Text& other);
  Text(Text&& other) noexcept;
  Text& operator=(const Text& other);
  Text& operator=(Text&& other) noexcept;
  ~Text();

  // The bytes with their NUL; never null ("" for the empty text).
  const char* c_str() const { return bytes_ ? bytes_ : ""; }
  // The text as held: null for the empty text. Declared Windows functions get this.
  const char* Get() const { return bytes_; }
  size_t Length() const;
  bool IsEmpty() const { return bytes_ == nullptr; }

  // A writable text of `length` bytes (plus NUL), each set to `fill`.
  static Text Filled(size_t length, char fill);
  // Writable access for Windows functions that fill a buffer; null for the empty text.
  char* Buffer() { return bytes_; }
  // Cuts the text at its first NUL, after a Windows function wrote into Buffer().
  void TrimAtNul();

  friend bool operator==(const Text& a, const Text& b);
  friend Text operator+(const Text& a, const Text& b);

 private:
  char* bytes_ = nullptr;  // null when empty; otherwise NUL-terminated and non-empty
};
