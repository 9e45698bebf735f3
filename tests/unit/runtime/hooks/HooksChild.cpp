// A program with the shipped allocation and error hooks. Each case ends on one of them; the
// run-time tests start it and read the message of the box it shows.

#include <cstring>
#include <vector>

#include "runtime/Program.h"

const ProgramDefinition& TheProgram() {
  static const ProgramDefinition program{nullptr, {nullptr, 0}, nullptr, 0, nullptr, 0};
  return program;
}

// Outside an unnamed namespace, so that the compiler cannot know every class that derives from
// Base and turn the call into a direct one.
struct Base {
  Base();
  virtual ~Base() = default;
  virtual void Act() = 0;
};

struct Derived : Base {
  void Act() override {}
};

// Reached through a pointer the compiler cannot see through, from the base's constructor: the
// object is still a Base then, so the call lands on the pure function.
void CallAct(Base* object) { object->Act(); }
void (*volatile callAct)(Base*) = &CallAct;

Base::Base() { callAct(this); }

namespace {

bool Is(const char* argument, const char* name) {
  return std::strncmp(argument, "--case=", 7) == 0 && std::strcmp(argument + 7, name) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* argument = argc >= 2 ? argv[1] : "";
  if (Is(argument, "pure-virtual")) {
    Derived object;
  }
  if (Is(argument, "out-of-range")) {
    std::vector<int> one(1);
    return one.at(2);
  }
  if (Is(argument, "out-of-memory")) {
    std::vector<int> none;
    none.reserve(none.max_size() + 1);
  }
  return 3;
}
