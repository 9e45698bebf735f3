#pragma once
// Event delivery: the notice a raiser fills, the handler table the form description
// refers to, and the event hold.

#include <cstdint>
#include <type_traits>
#include <utility>

struct EventNotice {
  uint32_t windowId;
  uint32_t controlId;  // the raising control, or the window's own record
  uint32_t eventNumber;
  uint32_t argumentCount;  // 0 to 5
  uint32_t arguments[5];
  uint32_t hasResult;  // 0 when handed over; 1 once a handler returned a value
  uint32_t result;
};

// The events a form window raises once it is built, in this order: it is created, then it
// has its place and its size. No handler result is read for them.
inline constexpr uint32_t kWindowCreatedEvent = 0;
inline constexpr uint32_t kWindowMovedEvent = 3;
inline constexpr uint32_t kWindowResizedEvent = 4;

// What a handler gave back: a 32-bit value, or none.
struct HandlerResult {
  bool hasValue = false;
  uint32_t value = 0;
};

using EventHandler = HandlerResult (*)(const uint32_t* arguments, uint32_t count);

namespace handler_detail {
template <typename T> uint32_t ToWord(T v) { return static_cast<uint32_t>(v); }
template <auto F, typename Signature> struct Invoker;
template <auto F, typename R, typename... A> struct Invoker<F, R (*)(A...)> {
  template <uint32_t... I>
  static HandlerResult Call(const uint32_t* args, uint32_t count, std::integer_sequence<uint32_t, I...>) {
    auto arg = [&](uint32_t i) { return i < count ? args[i] : 0u; };
    (void)arg;
    if constexpr (std::is_void_v<R>) {
      F(static_cast<A>(arg(I))...);
      return {};
    } else {
      return {true, ToWord(F(static_cast<A>(arg(I))...))};
    }
  }
  static HandlerResult Invoke(const uint32_t* args, uint32_t count) {
    return Call(args, count, std::make_integer_sequence<uint32_t, sizeof...(A)>{});
  }
};
}  // namespace handler_detail

// Wraps a typed routine (void OnX(), void OnY(int32_t), bool OnZ(int32_t) ...) as an EventHandler;
// missing arguments arrive as 0.
template <auto F> constexpr EventHandler MakeHandler() {
  return &handler_detail::Invoker<F, decltype(F)>::Invoke;
}

// The program's handler table. A form description names a handler by its index here.
struct HandlerTable {
  const EventHandler* handlers;
  uint32_t count;
};

// Delivers one event. Returns true when a handler was found and called; false when the
// event was dropped (hold raised, no binding, binding to no handler). A window or control
// that cannot be found is the fatal error.
bool DispatchEvent(EventNotice& notice);

// The notification entry that support libraries raise events through.
bool RaiseEvent(EventNotice& notice);

// The event hold: while above 0, events are dropped, never queued.
void RaiseEventHold();
void LowerEventHold();  // never below 0
bool EventsHeld();
