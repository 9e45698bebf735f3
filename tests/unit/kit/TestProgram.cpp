// The kit's tests run without a program of their own; the run time still asks for one.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include "runtime/Controls.h"
#include "runtime/Program.h"

const ProgramDefinition& TheProgram() {
  static const ProgramDefinition program{nullptr, {nullptr, 0}, nullptr, 0, nullptr, 0};
  return program;
}

namespace {
// WIC needs COM, which the run time's start-up initialises in the real program.
class OleEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { OleInitialize(nullptr); }
  void TearDown() override { OleUninitialize(); }
};
const auto* const kOle = ::testing::AddGlobalTestEnvironment(new OleEnvironment);
}  // namespace
