// The kit's tests run without a program of their own; the run time still asks for one. Its
// form holds two plain form windows, for the message box's tests.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <vector>

#include "KitTestSupport.h"
#include "runtime/Controls.h"
#include "support/FormBuilder.h"
#include "runtime/Program.h"

namespace {

const std::vector<uint8_t>& Form() {
  static const std::vector<uint8_t> form = FormBuilder::Build({
      {kittest::kFirstFormWindow, {{0x06010000, 1, 1, "", 0, 0, 200, 100, 1, {}}}},
      {kittest::kSecondFormWindow, {{0x06010000, 1, 1, "", 0, 0, 200, 100, 1, {}}}},
  });
  return form;
}

}  // namespace

const ProgramDefinition& TheProgram() {
  static const ProgramDefinition program{
      nullptr, {nullptr, 0}, nullptr, 0, Form().data(), static_cast<uint32_t>(Form().size())};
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
