/*
 * Drives the event dispatcher against the test window and controls of the test program. Each test
 * first calls EnsureTestWindow, Log() collects what the handlers saw, and Notice builds an
 * EventNotice for a control and event number with up to two arguments. The checks cover the order
 * of window events at load, holds that drop events instead of queueing them, shared bindings, and
 * when a handler's result is written back into the notice.
 */
#include "runtime/Events.h"

#include <gtest/gtest.h>

#include "runtime/Controls.h"
#include "runtime/Lifecycle.h"
#include "runtime/TestProgram.h"

namespace {

EventNotice Notice(uint32_t control, uint32_t event, uint32_t a = 0, uint32_t b = 0) {
  // Each notice comes from kTestWindow. Only the first two argument slots can be set, and the
  // remaining fields start at 0.
  return {kTestWindow, control, event, 2, {a, b, 0, 0, 0}, 0, 0};
}

TEST(WindowEvents, CreatedThenThreeThenFourAllBeforeTheWindowIsShown) {
  EnsureTestWindow();
  // Events 0, 3 and 4 are logged in that order, and the flag shows the window was still hidden
  // when the first of them ran.
  EXPECT_EQ(Log().windowEvents, "0 3 4 ");
  EXPECT_TRUE(Log().createdWhileHidden);
  EXPECT_TRUE(IsWindowVisible(TestFormWindow()));
}

TEST(WindowEvents, ThreeAndFourAreRaisedOnlyWhileTheWindowStillExists) {
  EnsureTestWindow();
  struct Row {
    uint32_t window;
    uint32_t closeOn;
    const char* raised;
  } rows[] = {{kClosedOnCreation, 0, "0 "}, {kClosedOnEvent3, 3, "0 3 "}};
  for (const Row& row : rows) {
    // Each row closes its own window on a different event; the log shows which events were raised
    // before the close stopped the rest.
    Log().closingEvents.clear();
    Log().closingWindow = row.window;
    Log().closeOnEvent = row.closeOn;
    LoadStartWindow(row.window);
    EXPECT_EQ(Log().closingEvents, row.raised) << row.closeOn;
    EXPECT_FALSE(IsFormWindowAlive(row.window)) << row.closeOn;
  }
}

TEST(EventDelivery, EventsRaisedWhileBuildingOrHeldAreDroppedAndNeverReplayed) {
  EnsureTestWindow();
  PumpMessages();
  // Clicks raised while the controls were built were not delivered, even after the pump.
  EXPECT_EQ(Log().clicksRaisedWhileBuilding, 0);  // every test control raised one from its Create

  int before = Log().clicks;
  RaiseEventHold();
  EventNotice held = Notice(kBox, 0);
  // During a hold, dispatch returns false and the later pump delivers nothing, so the click was
  // dropped, not queued.
  EXPECT_FALSE(DispatchEvent(held));
  LowerEventHold();
  PumpMessages();
  EXPECT_EQ(Log().clicks, before);

  LowerEventHold();  // never below 0, so one raise holds again
  RaiseEventHold();
  EventNotice again = Notice(kBox, 0);
  EXPECT_FALSE(DispatchEvent(again));
  LowerEventHold();
  EventNotice later = Notice(kBox, 0);
  EXPECT_TRUE(DispatchEvent(later));
  EXPECT_EQ(Log().clicks, before + 1);
}

TEST(EventDelivery, HandlerGetsArgumentsInOrderAndSharedBindingsAreFollowed) {
  EnsureTestWindow();
  EventNotice own = Notice(kBox, 0, 5, 6);
  EXPECT_TRUE(DispatchEvent(own));
  EXPECT_EQ(Log().lastArguments[0], 5u);
  EXPECT_EQ(Log().lastArguments[1], 6u);
  // The sharer's notice also reaches a handler that logs its arguments, so its shared binding is
  // followed.
  EventNotice shared = Notice(kSharer, 0, 7, 8);
  EXPECT_TRUE(DispatchEvent(shared));
  EXPECT_EQ(Log().lastArguments[0], 7u);
}

TEST(EventDelivery, ResultIsRecordedOnlyWhenTheHandlerReturnsAValue) {
  EnsureTestWindow();
  // Event 1's handler returns a value, 42 for the argument 21, which lands in result with
  // hasResult set to 1.
  EventNotice valued = Notice(kBox, 1, 21);
  EXPECT_TRUE(DispatchEvent(valued));
  EXPECT_EQ(valued.hasResult, 1u);
  EXPECT_EQ(valued.result, 42u);

  EventNotice none = Notice(kBox, 0);
  // A stale result is left as it was when the handler returns nothing.
  none.result = 99;
  EXPECT_TRUE(DispatchEvent(none));
  EXPECT_EQ(none.hasResult, 0u);
  EXPECT_EQ(none.result, 99u);
}

TEST(EventDelivery, EventWithoutBindingOrBoundToNoHandlerIsDropped) {
  EnsureTestWindow();
  // Event 9 has no binding and event 2 is bound to no handler; both dispatch false.
  EventNotice unbound = Notice(kBox, 9);
  EXPECT_FALSE(DispatchEvent(unbound));
  EventNotice noHandler = Notice(kBox, 2);
  EXPECT_FALSE(DispatchEvent(noHandler));
  EXPECT_EQ(noHandler.hasResult, 0u);
}

}  // namespace
